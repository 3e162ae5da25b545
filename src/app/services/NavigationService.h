#pragma once
// Reader navigation that other parts of the program use.

#include <QString>
#include <QCoro/QCoroTask>

class MainProvider;
class PageController;

class NavigationService
{
public:
    // Goes to a chapter: an index out of range is logged ("Invalid chapter index: ") and changes nothing;
    // otherwise the chapter becomes current with its first verse (which saves the position), and the
    // page controller, when its page view is attached, moves to that page in 300 ms.
    static void navigateToChapter(MainProvider &provider, int index, const QString &chapterKey,
                                  PageController *pageController);
    // Goes to the next (forward) or previous chapter: the same book's chapter one higher or lower,
    // else the neighbouring key of the chapter list (the first chapter of the next book, the last of
    // the previous one). A missing neighbour is logged ("No next chapter found") and changes nothing;
    // a chapter that cannot be loaded leaves the reader where it is. The move is added to the history,
    // and the page controller, when attached, moves in 300 ms. Never throws: a failure is logged
    // ("Navigation error: ") and the current index is put back into range.
    static QCoro::Task<> handleNavigation(bool forward, MainProvider &provider, PageController *pageController);
};
