#pragma once
// Reader navigation that other parts of the program use.

#include <QString>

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
};
