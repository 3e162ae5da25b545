#pragma once
// The records' views offscreen: a KJV reading state with the objects views read provided to QML, and
// the harness page (tests/data/records/RecordsHarness.qml) on the application's navigator.

#include "../readingstate/ReadingStateFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/marked/MarkedVersesPageState.h"
#include "platform/Clock.h"
#include "providers/ColorProvider.h"

#include <QQuickItem>
#include <QtTest/QtTest>

namespace recordsviews {
using namespace testsupport;

inline const QRgb recordsViewsBlue = 0xFF42A5F5;

// A KJV reading state and the objects the views read, provided.
struct RecordsViewsWorld
{
    readingstate::Fixture fixture;
    ViewWorld views;
    ColorProvider &colors = views.colors();
    MainProvider *provider = nullptr;

    RecordsViewsWorld()
    {
        fixture.assets().write(VersionService::manifestAssetName(), readFile(testDataPath("records/version_manifest.json")));
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        readingstate::Fixture::installKjv();
        provider = &views.loadReading(QStringLiteral("KJV"));
    }
    ~RecordsViewsWorld() { Clock::resetForTests(); }
};

// Three notes a minute apart: Genesis 1:1 in a folder with a tag and a title, Psalm 23:1 with two
// tags, John 3:16 bare.
inline void addSampleNotes(MainProvider &provider)
{
    provider.notes().add("Genesis-1-1", "God made the light first", "Study", {"faith"}, "Creation");
    Clock::advanceForTests(60'000);
    provider.notes().add("Psalms-23-1", "The shepherd provides", "Promises", {"comfort", "faith"});
    Clock::advanceForTests(60'000);
    provider.notes().add("John-3-16", "Love given");
}

class RecordsViewsHarness : public ViewWindow
{
public:
    RecordsViewsHarness() : ViewWindow(QStringLiteral("records/RecordsHarness.qml"), 1100, 800) {}

    void call(const char *function, const QVariant &argument = {})
    {
        ViewWindow::call(function, argument.isValid() ? QVariantList{argument} : QVariantList{});
    }
    using ViewWindow::click;
    using ViewWindow::inside;
    // The item is shown and lies inside the window (a sheet has finished sliding in).
    bool inside(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && inside(item);
    }
    bool clickWithin(QQuickItem *from, const QString &name)
    {
        QQuickItem *item = from ? findWithin(from, name) : nullptr;
        return item && click(item);
    }
    // Empties a text field and types `text` into it.
    void retype(const QString &name, const QString &text)
    {
        QQuickItem *field = find(name);
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Delete);
        typeKeys(name, text);
    }
    // Calls a function of the shown item named `name`.
    QVariant callOn(const QString &name, const char *function, const QVariant &argument = {})
    {
        QQuickItem *item = find(name);
        QVariant result;
        if (!item)
            return result;
        if (argument.isValid())
            QMetaObject::invokeMethod(item, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(item, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    QObject *navigator() const { return root()->property("navigator").value<QObject *>(); }
    MarkedVersesPageState *markedState() const
    {
        QQuickItem *page = find(QStringLiteral("markedVersesPage"));
        return page ? page->property("pageState").value<MarkedVersesPageState *>() : nullptr;
    }
    int listedEntries() const
    {
        MarkedVersesPageState *state = markedState();
        return state ? state->entries()->rowCount() : -1;
    }
    // Types key by key (Latin letters only).
    void typeKeys(const QString &name, const QString &text)
    {
        QQuickItem *field = find(name);
        QVERIFY(field);
        field->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }
};
} // namespace recordsviews
