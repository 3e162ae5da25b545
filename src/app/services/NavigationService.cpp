/*
 * Moves the reader between chapters by changing the provider's current index and then the page
 * controller, if one is attached. A direct jump takes an index and key from the caller; a step
 * forward or back works out its target from the words of the chapter keys. The step loads a
 * chapter that is not there yet before it touches the index, and falls back to reinitializing the
 * provider when something throws.
 */
#include "services/NavigationService.h"

#include "platform/DebugLog.h"
#include "providers/MainProvider.h"

#include <algorithm>

namespace {
// A chapter key's book (every word but the last; the first word of a two-word key) and chapter (the
// last word, 0 when it is not a number).
std::pair<QString, int> splitChapterKey(const QString &key)
{
    // "1 Samuel 3" gives ("1 Samuel", 3) and "John 3" gives ("John", 3). A lone word is the book
    // as well, with its number or 0 as chapter.
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {QString(), 0};
    const QString book = words.size() <= 2 ? words.first() : words.first(words.size() - 1).join(QLatin1Char(' '));
    return {book, words.last().toInt()};
}

// The index of the chapter to go to from the current one; -1 when there is none.
qsizetype neighbourIndex(const QStringList &keys, qsizetype current, bool forward)
{
    const auto [book, chapter] = splitChapterKey(keys.at(current));
    const int wanted = forward ? chapter + 1 : chapter - 1;
    // The whole list is searched, so a book's chapters need not stand side by side.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto [otherBook, otherChapter] = splitChapterKey(keys.at(i));
        if (otherBook == book && otherChapter == wanted)
            return i;
    }
    // At the end of a book the list order decides: with "Ruth 3", "Ruth 4", "1 Samuel 1", going
    // forward from index 1 finds no "Ruth 5" and returns 2.
    if (forward && current < keys.size() - 1)
        return current + 1;
    if (!forward && current > 0)
        return current - 1;
    return -1;
}
} // namespace

void NavigationService::navigateToChapter(MainProvider &provider, int index, const QString &chapterKey,
                                          PageController *pageController)
{
    if (index < 0 || index >= provider.chapterKeys().size()) {
        debugLog(QStringLiteral("Invalid chapter index: %1 (%2)").arg(index).arg(chapterKey));
        return;
    }
    provider.setCurrentIndex(index);
    // The key is looked up apart from the index, so the caller must pass a matching pair. A
    // chapter without loaded verses leaves the current verse unset here.
    const QList<Verse> chapter = provider.versesByChapter().value(chapterKey);
    if (!chapter.isEmpty())
        provider.setCurrentVerse(chapter.first());
    if (pageController && pageController->isAttached())
        pageController->animateToPage(index, 300);
}

// Nothing is awaited, so the body finishes within the call; a co_await added here would require
// the provider and controller to outlive it.
QCoro::Task<> NavigationService::handleNavigation(bool forward, MainProvider &provider, PageController *pageController)
{
    // An empty list must stop here, because the clamp below needs an upper bound of at least 0.
    if (!provider.isInitialized() || provider.chapterKeys().isEmpty()) {
        debugLog(QStringLiteral("Provider not initialized or no chapters available"));
        co_return;
    }
    try {
        const QStringList keys = provider.chapterKeys();
        const qsizetype current = std::clamp<qsizetype>(provider.currentIndex(), 0, keys.size() - 1);
        const qsizetype target = neighbourIndex(keys, current, forward);
        if (target < 0) {
            debugLog(QStringLiteral("No %1 chapter found").arg(forward ? QStringLiteral("next") : QStringLiteral("previous")));
            co_return;
        }
        const QString targetKey = keys.at(target);
        if (targetKey == keys.at(current))
            co_return;
        // Loading comes before the index and history change, so a chapter that stays empty leaves
        // both as they were.
        if (!provider.versesByChapter().contains(targetKey)) {
            provider.initializeChapter(targetKey);
            if (provider.versesByChapter().value(targetKey).isEmpty())
                co_return;
        }
        provider.setCurrentIndex(int(target));
        provider.addToHistory(provider.selectedVersion(), targetKey);
        if (pageController && pageController->isAttached())
            pageController->animateToPage(int(target), 300);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Navigation error: ") + QString::fromUtf8(e.what()));
        try {
            provider.initialize();
        } catch (const std::exception &) {
            co_return; // logged by the provider
        }
        if (provider.chapterKeys().isEmpty())
            co_return;
        // The index may lie outside the reloaded list: 50 with 40 chapters becomes 39.
        const int page = std::clamp(provider.currentIndex(), 0, int(provider.chapterKeys().size()) - 1);
        if (pageController && pageController->isAttached()) {
            pageController->jumpToPage(page);
            provider.setCurrentIndex(page);
        }
    }
}
