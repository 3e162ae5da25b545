#pragma once
// The records' views offscreen: a KJV reading state with the appearance objects provided to QML, and
// the harness page (tests/data/records/RecordsHarness.qml) on the application's navigator.

#include "../readingstate/ReadingStateFixture.h"
#include "ItemFinder.h"
#include "TestSupport.h"
#include "pages/marked/MarkedVersesPageState.h"
#include "platform/Clock.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppTheme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

namespace recordsviews {
using namespace testsupport;

inline const QRgb recordsViewsBlue = 0xFF42A5F5;

// A KJV reading state and the appearance objects, provided to QML for the life of the object.
struct RecordsViewsWorld
{
    readingstate::Fixture fixture;
    ColorProvider colors;
    std::unique_ptr<FontProvider> fonts;
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<MainProvider> provider;
    std::vector<Provision> provided;

    RecordsViewsWorld()
    {
        fixture.assets().write(VersionService::manifestAssetName(), readFile(testDataPath("records/version_manifest.json")));
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        colors.initialize();
        fonts = std::make_unique<FontProvider>();
        theme = std::make_unique<AppTheme>(&colors, fonts.get());
        readingstate::Fixture::installKjv();
        provider = readingstate::loadedProvider();
        waitFor(provider->setSelectedVersion("KJV"));
        provided.push_back(ProvidedInstance<ColorProvider>::provideScoped(&colors));
        provided.push_back(ProvidedInstance<FontProvider>::provideScoped(fonts.get()));
        provided.push_back(ProvidedInstance<AppTheme>::provideScoped(theme.get()));
        provided.push_back(ProvidedInstance<MainProvider>::provideScoped(provider.get()));
    }
    ~RecordsViewsWorld() { Clock::resetForTests(); }
};

class RecordsViewsHarness
{
public:
    RecordsViewsHarness()
    {
        exposed = testsupport::showQmlHarness(view, QStringLiteral("records/RecordsHarness.qml"), 1100, 800);
    }

    QQuickItem *find(const QString &name) const { return findItem(view.contentItem(), name, ItemState::Shown); }
    QQuickItem *findWithin(QQuickItem *from, const QString &name) const { return findItem(from, name, ItemState::Shown); }
    void call(const char *function, const QVariant &argument = {})
    {
        if (argument.isValid())
            QMetaObject::invokeMethod(view.rootObject(), function, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(view.rootObject(), function);
    }
    bool click(const QString &name)
    {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        clickItem(&view, item);
        return true;
    }
    // The item is shown and lies inside the window (a sheet has finished sliding in).
    bool inside(const QString &name) const
    {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, view.width(), view.height()).contains(box);
    }
    bool clickWithin(QQuickItem *from, const QString &name)
    {
        QQuickItem *item = from ? findWithin(from, name) : nullptr;
        if (!item)
            return false;
        clickItem(&view, item);
        return true;
    }
    // Empties a text field and types `text` into it.
    void retype(const QString &name, const QString &text)
    {
        QQuickItem *field = find(name);
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Delete);
        type(name, text);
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
    QObject *navigator() const { return view.rootObject()->property("navigator").value<QObject *>(); }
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
    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void type(const QString &name, const QString &text)
    {
        QQuickItem *field = find(name);
        QVERIFY(field);
        field->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }

    QQuickView view;
    bool exposed = false;
};
} // namespace recordsviews
