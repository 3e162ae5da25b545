#pragma once
// Finding and revealing the row of a verse in a chapter list.
//
// Every verse row registers itself under its key ("<instance>-<pane>-<book>-<chapter>-<verse>[-<end>]")
// while it exists; the registry keeps a weak pointer per key, so a live pointer is a mounted row (the
// chapter lists do not reuse rows). A row counts for a list when the list's scroll controller has it
// as its view and the row's route is on top with no sheet or dialog over it.
//
// In QML: the singleton VerseNavigation (registerRow, verseKey, setNavigatorKey).

#include "models/Verse.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQuickItem;
class ScrollController;

class VerseNavigationUtil
{
public:
    // The row key of a verse in a chapter view instance and pane.
    static QString verseKey(const Verse &verse, const QString &instanceId, const QString &paneId);
    // Registers the row under its key; a live row already registered under it stays.
    static void registerRow(const QString &key, QQuickItem *row);
    // The mounted row of the verse in the controller's list and pane, in the current route; none
    // otherwise. The first registered one wins.
    static QQuickItem *findVerseRow(const Verse &verse, const ScrollController *controller, const QString &paneId);
    // Forgets the rows that are gone.
    static void pruneStaleKeys();
    static int registeredCountForTests();

    // True when the item is in no route, or its route is the navigator's top route with no sheet or
    // dialog open over it. A row inside a sheet counts as current.
    static bool isInCurrentRoute(const QQuickItem *item);

    // Brings the row of the target's verse number into view, its top at (viewport - row) x alignment,
    // with a 360 ms reveal. False when the verse is not in the list (a number inside a range row is not
    // found), when the list is not attached, when the row is not in the current route, or when
    // isCurrent says no at any frame wait.
    static QCoro::Task<bool> scrollToVerse(QList<Verse> verses, QPointer<ScrollController> controller, Verse target,
                                          double alignment = 0.3, std::function<bool()> isCurrent = {},
                                          QString paneId = QStringLiteral("main"));

    // The root navigator (AppNavigator registers itself), or none before it is built.
    static QQuickItem *navigatorKey();
    static void setNavigatorKey(QQuickItem *navigator);
};

// The show-or-hide decisions of the reader's chrome from its scroll updates: small jitters are ignored,
// a sustained downward scroll hides, an upward scroll or a return to the top shows.
class ReadingScrollIntent
{
public:
    enum class Decision { None, Show, Hide };
    // delta: positive when scrolling down; offset: the current scroll offset.
    Decision update(double delta, double offset);
    void reset() { m_accumulated = 0; }
    double accumulated() const { return m_accumulated; }

private:
    double m_accumulated = 0;
};

class VerseNavigationForQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VerseNavigation)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString verseKey(const Verse &verse, const QString &instanceId, const QString &paneId)
    {
        return VerseNavigationUtil::verseKey(verse, instanceId, paneId);
    }
    Q_INVOKABLE static void registerRow(const QString &key, QQuickItem *row) { VerseNavigationUtil::registerRow(key, row); }
    Q_INVOKABLE static void pruneStaleKeys() { VerseNavigationUtil::pruneStaleKeys(); }
    Q_INVOKABLE static void setNavigatorKey(QQuickItem *navigator) { VerseNavigationUtil::setNavigatorKey(navigator); }
    Q_INVOKABLE static bool isInCurrentRoute(QQuickItem *item) { return VerseNavigationUtil::isInCurrentRoute(item); }
};
