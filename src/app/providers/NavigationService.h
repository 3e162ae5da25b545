#pragma once
// Reader navigation that other parts of the program use: to a chapter, to a verse, to the previous or
// next chapter, and to the verse of a tapped notification. Page moves that follow a state change wait
// for the next frame and are made only while the page view is attached; every move but the
// notification's counts the reading streak.

#include "models/Verse.h"

#include <QString>
#include <QCoro/QCoroTask>

class Logger;
class MainProvider;
class PageController;
class QQuickItem;

class NavigationService
{
public:
    static const Logger &logger();

    // Goes to a chapter: an index out of range is logged ("Invalid chapter index: ") and changes nothing;
    // otherwise the chapter becomes current (which saves the position). When its verses are loaded its
    // first verse becomes current, the page view moves to it after the next frame (300 ms) and the
    // streak is counted; else "No verses found for chapter: " is logged. A failure is logged ("Error
    // navigating to chapter: ") and the reader goes back to the first chapter.
    static void navigateToChapter(MainProvider &provider, int index, const QString &chapterKey,
                                  PageController *pageController);
    // Goes to the verse's chapter and, after the frame, makes the verse current and highlights it as a
    // navigation highlight; 300 ms later the chapter list scrolls to it, and 3 s after that the
    // highlight is removed, unless the selection changed meanwhile. A chapter not in the list goes to
    // the first chapter (logged as a warning); with no chapters nothing changes.
    static void navigateToVerse(MainProvider &provider, const Verse &verse, PageController *pageController);
    // Goes to the next (forward) or previous chapter: the same book's chapter one higher or lower,
    // else the neighbouring key of the chapter list (the first chapter of the next book, the last of
    // the previous one). A missing neighbour is logged ("No next chapter found") and changes nothing;
    // a chapter that cannot be loaded leaves the reader where it is. The move is added to the history,
    // the page view moves after the frame (300 ms) and the streak is counted. Never throws: a failure
    // is logged ("Navigation error: ") and the current index is put back into range.
    static QCoro::Task<> handleNavigation(bool forward, MainProvider &provider, PageController *pageController);

    // Opens a notification's verse: waits for the root navigator (10 retries, 200 ms apart), switches
    // to the version without waiting, and shows the "Daily Verse" sheet over the reader when the reader
    // is on top, else replaces every route by the reader on the verse and shows the sheet 400 ms later.
    // The streak is not counted.
    static void navigateToVerseFromNotification(const Verse &verse, const QString &versionId, int retryCount = 0);
    // Opens the verse of every tapped verse notification from now on (once for the process).
    static void followNotificationTaps();
    // Goes to a verse from a page shown above the reader: the page's route is popped, the cross
    // references are closed, the reader's page view jumps to the chapter and the verse is highlighted
    // and revealed as by navigateToVerse. Nothing for a chapter the selected version lacks; no streak.
    static void navigateToVerseFromPage(QQuickItem *page, const Verse &verse);

private:
    static Verse rowShowing(const MainProvider &provider, const Verse &verse);
    static QCoro::Task<> scrollToVerse(MainProvider &provider, int chapterIndex, Verse verse);
    static QCoro::Task<> updateStreakForReading();
};
