#pragma once
// The reader's fixtures: the built-in Amharic text under the reading-state fixture, frames and delays
// run by hand, and a stand-in for a chapter list: an item whose rows sit at fixed heights and follow
// the controller's offset, built when the list is asked to position a verse.

#include "../readingstate/ReadingStateFixture.h"
#include "utils/FrameScheduler.h"
#include "utils/ScrollController.h"
#include "utils/VerseNavigation.h"

#include <QQuickItem>

namespace reader {

// The reading-state fixture with the built-in text in place of the small one.
class BuiltInText : public readingstate::Fixture
{
public:
    BuiltInText()
    {
        assets().write(ProtectedBibleAsset::assetName(),
                       testsupport::readFile(testsupport::buildDataDir() + QLatin1Char('/') + ProtectedBibleAsset::assetName()));
        FrameScheduler::setManualForTests(true);
    }
    ~BuiltInText() { FrameScheduler::setManualForTests(false); }
};

// A list of rows rowHeight high in a viewport; rows exist only once built.
class FakeChapterList
{
public:
    FakeChapterList(ScrollController *controller, QList<Verse> verses, double viewport, double rowHeight,
                    QString instance = QStringLiteral("chapter-instance-test"), QString pane = QStringLiteral("main"))
        : m_controller(controller), m_verses(std::move(verses)), m_rowHeight(rowHeight), m_instance(std::move(instance)),
          m_pane(std::move(pane))
    {
        m_view.setHeight(viewport);
        m_view.setWidth(400);
        m_content.setParentItem(&m_view);
        controller->setView(&m_view);
        controller->setAttached(true);
        controller->setExtents(0, std::max(0.0, m_verses.size() * rowHeight - viewport), viewport);
        QObject::connect(controller, &ScrollController::offsetChanged, &m_view, [this] { m_content.setY(-m_controller->offset()); });
        QObject::connect(controller, &ScrollController::positionAtVerseRequested, &m_view, [this](int index) {
            ++positionRequests;
            buildRow(index);
            m_controller->jumpTo(index * m_rowHeight);
        });
    }
    ~FakeChapterList() { qDeleteAll(m_content.childItems()); }

    QQuickItem *buildRow(int index)
    {
        auto *row = new QQuickItem(&m_content);
        row->setY(index * m_rowHeight);
        row->setHeight(m_rowHeight);
        row->setWidth(400);
        VerseNavigationUtil::registerRow(VerseNavigationUtil::verseKey(m_verses.at(index), m_instance, m_pane), row);
        return row;
    }
    QQuickItem &view() { return m_view; }
    int positionRequests = 0;

private:
    ScrollController *m_controller;
    QList<Verse> m_verses;
    double m_rowHeight;
    QString m_instance;
    QString m_pane;
    QQuickItem m_view;
    QQuickItem m_content;
};

} // namespace reader
