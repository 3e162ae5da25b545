#include "services/NavigationService.h"

#include "platform/DebugLog.h"
#include "providers/MainProvider.h"

void NavigationService::navigateToChapter(MainProvider &provider, int index, const QString &chapterKey,
                                          PageController *pageController)
{
    if (index < 0 || index >= provider.chapterKeys().size()) {
        debugLog(QStringLiteral("Invalid chapter index: %1 (%2)").arg(index).arg(chapterKey));
        return;
    }
    provider.setCurrentIndex(index);
    const QList<Verse> chapter = provider.versesByChapter().value(chapterKey);
    if (!chapter.isEmpty())
        provider.setCurrentVerse(chapter.first());
    if (pageController && pageController->isAttached())
        pageController->animateToPage(index, 300);
}
