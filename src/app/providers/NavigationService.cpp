/*
 * Moves the reader by changing MainProvider's state first and letting the page view and the verse
 * list follow on later frames. Verse moves build on chapter moves and add scrollToVerse, which
 * highlights the verse, scrolls to it and later takes the highlight away. Callers do not wait for
 * these delayed steps, so guarded pointers, the current index and the selection revision tell a
 * late step whether it still applies. Notification taps take another way: they call the root
 * navigator's methods by name and try again until it exists.
 */
#include "providers/NavigationService.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/ProvidedInstance.h"
#include "providers/MainProvider.h"
#include "services/NotificationService.h"
#include "services/StreakService.h"
#include "utils/FrameScheduler.h"
#include "utils/VerseNavigation.h"

#include <QPointer>
#include <QQuickItem>
#include <algorithm>

namespace {
// A chapter key's book (every word but the last; the first word of a two-word key) and chapter (the
// last word, 0 when it is not a number).
std::pair<QString, int> splitChapterKey(const QString &key)
{
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {QString(), 0};
    // "1 Samuel 3" gives "1 Samuel" and 3, "Genesis 1" gives "Genesis" and 1, and the single word
    // "Genesis" gives itself and 0.
    const QString book = words.size() <= 2 ? words.first() : words.first(words.size() - 1).join(QLatin1Char(' '));
    return {book, words.last().toInt()};
}

// The index of the chapter to go to from the current one; -1 when there is none.
qsizetype neighbourIndex(const QStringList &keys, qsizetype current, bool forward)
{
    // The current index must lie within the list; handleNavigation clamps it before the call.
    const auto [book, chapter] = splitChapterKey(keys.at(current));
    const int wanted = forward ? chapter + 1 : chapter - 1;
    // The whole list is searched, so the book's next chapter is found even when it does not stand
    // beside the current one.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto [otherBook, otherChapter] = splitChapterKey(keys.at(i));
        if (otherBook == book && otherChapter == wanted)
            return i;
    }
    // Reached when the book has no such chapter: from "Genesis 50" the wanted 51 is missing, so
    // the key after it is taken. At either end of the list nothing is left and the result is -1.
    if (forward && current < keys.size() - 1)
        return current + 1;
    if (!forward && current > 0)
        return current - 1;
    return -1;
}

// After the next frame, the page view (when attached then) moves to the page in 300 ms, unless the
// reader has moved to another chapter meanwhile (a later move is then the one to follow).
void animatePageAfterFrame(const MainProvider &provider, PageController *pageController, int page)
{
    if (!pageController)
        return;
    // Both objects may be destroyed before the frame comes, so the callback holds guarded pointers
    // instead of the references.
    QPointer<PageController> pages(pageController);
    QPointer<const MainProvider> reading(&provider);
    FrameScheduler::afterFrame(pageController, [pages, reading, page] {
        if (pages && pages->isAttached() && reading && reading->currentIndex() == page)
            pages->animateToPage(page, 300);
    });
}

// The id is taken by value because the coroutine outlives the call. No caller awaits the task, so
// a failure has to end here.
QCoro::Task<> switchVersionQuietly(QString versionId)
{
    MainProvider *provider = ProvidedInstance<MainProvider>::get();
    if (!provider)
        co_return;
    try {
        co_await provider->setSelectedVersion(versionId);
    } catch (const std::exception &) {
        // the provider keeps the previous version and has logged the failure
    }
}
} // namespace

const Logger &NavigationService::logger()
{
    static const Logger instance(QStringLiteral("NavigationService"));
    return instance;
}

void NavigationService::navigateToChapter(MainProvider &provider, int index, const QString &chapterKey,
                                          PageController *pageController)
{
    if (index < 0 || index >= provider.chapterKeys().size()) {
        debugLog(QStringLiteral("Invalid chapter index: %1 for key: %2").arg(index).arg(chapterKey));
        return;
    }
    try {
        debugLog(QStringLiteral("Navigating to chapter: %1 at index: %2").arg(chapterKey).arg(index));
        // Comes before the lookup of the verses, so a chapter without loaded verses still becomes
        // the current one although the page view is not moved.
        provider.setCurrentIndex(index);
        const QList<Verse> chapter = provider.versesByChapter().value(chapterKey);
        if (chapter.isEmpty()) {
            debugLog(QStringLiteral("No verses found for chapter: ") + chapterKey);
            return;
        }
        provider.setCurrentVerse(chapter.first());
        animatePageAfterFrame(provider, pageController, index);
        updateStreakForReading(); // not waited for
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error navigating to chapter: ") + errorText(e));
        // Without chapters there is no first chapter to fall back to.
        if (provider.chapterKeys().isEmpty())
            return;
        provider.setCurrentIndex(0);
        if (pageController && pageController->isAttached())
            pageController->jumpToPage(0);
    }
}

void NavigationService::navigateToVerse(MainProvider &provider, const Verse &verse, PageController *pageController)
{
    const QStringList &keys = provider.chapterKeys();
    if (keys.isEmpty()) {
        logger().warning(QStringLiteral("No chapters to go to for ") + verse.chapterKey());
        return;
    }
    const qsizetype index = keys.indexOf(verse.chapterKey());
    if (index < 0) {
        logger().warning(QStringLiteral("Chapter not found, showing the first chapter: ") + verse.chapterKey());
        // Only the chapter changes here; the return keeps the verse from being highlighted in a
        // chapter it does not belong to.
        navigateToChapter(provider, 0, keys.first(), pageController);
        return;
    }
    navigateToChapter(provider, int(index), keys.at(index), pageController);
    // Has to follow navigateToChapter, which makes the chapter's first verse current;
    // scrollToVerse replaces it with the wanted verse one frame later.
    scrollToVerse(provider, int(index), rowShowing(provider, verse)); // not waited for
    updateStreakForReading();                                         // not waited for
}

void NavigationService::navigateToVerseFromPage(QQuickItem *page, const Verse &verse)
{
    MainProvider *provider = ProvidedInstance<MainProvider>::get();
    if (!provider)
        return;
    const qsizetype index = provider->chapterKeys().indexOf(verse.chapterKey());
    if (index < 0)
        return;
    const QQuickItem *route = page;
    // Climbs the visual parents to the nearest item with a routeName property, which is the one
    // asked for its navigator.
    while (route && route->metaObject()->indexOfProperty("routeName") < 0)
        route = route->parentItem();
    auto *navigator = route ? qvariant_cast<QQuickItem *>(route->property("navigator")) : nullptr;
    // A navigator with a single page is left alone, so its last page is never popped.
    if (navigator && navigator->property("depth").toInt() > 1)
        QMetaObject::invokeMethod(navigator, "pop");
    provider->setCurrentIndex(int(index));
    provider->clearCrossReferences();
    PageController *pages = provider->pageController();
    if (pages && pages->isAttached())
        pages->jumpToPage(int(index));
    scrollToVerse(*provider, int(index), rowShowing(*provider, verse)); // not waited for; no streak here
}

// The verse number alone is enough, as the list holds one chapter. With no matching row, or with
// the chapter not loaded, the verse comes back as it was given.
Verse NavigationService::rowShowing(const MainProvider &provider, const Verse &verse)
{
    // A verse written together with the next ("14-15") is highlighted and revealed as that row.
    const QList<Verse> chapter = provider.versesByChapter().value(verse.chapterKey());
    const auto row = std::find_if(chapter.cbegin(), chapter.cend(),
                                  [&verse](const Verse &candidate) { return candidate.verse() == verse.verse(); });
    return row != chapter.cend() ? *row : verse;
}

// The verse is a copy because callers pass a temporary that is gone after the first wait. The
// provider is only a reference, so the guarded pointer is checked after a wait before the provider
// is used again.
QCoro::Task<> NavigationService::scrollToVerse(MainProvider &provider, int chapterIndex, Verse verse)
{
    QPointer<MainProvider> alive(&provider);
    co_await FrameScheduler::nextFrame();
    if (!alive)
        co_return;
    provider.setCurrentVerse(verse);
    // The verses the user had selected stay; earlier jumps' highlights are this one's to remove.
    QList<Verse> usersSelection = provider.isNavigationHighlight() ? QList<Verse>() : provider.selectedVerses();
    // The toggle below unselects a verse the user had already selected, so it does not belong to
    // the verses to keep.
    usersSelection.removeAll(verse);
    provider.toggleVerse(true, verse); // an already selected verse is unselected instead
    // False when the toggle unselected the verse; then there is no highlight to remove at the end.
    const bool highlighted = provider.selectedVerses().contains(verse);
    // Read after the toggle, so this jump's own change is included and a different number later
    // means someone else changed the selection.
    const int highlightRevision = provider.selectionRevision();

    // As long as the page animation, so the chapter's list has time to come into view.
    co_await FrameScheduler::delay(300);
    if (!alive)
        co_return;
    // The provider creates a controller when the chapter has none, so getting one does not mean
    // that a list is attached to it.
    QPointer<ScrollController> controller = provider.scrollControllerFor(provider.selectedVersion(), chapterIndex);
    if (controller->isAttached()) {
        const QList<Verse> verses = provider.versesByChapter().value(provider.chapterKeys().value(chapterIndex));
        co_await VerseNavigationUtil::scrollToVerse(verses, controller, verse);
    }

    // This wait also runs when the scroll was skipped, so the highlight goes away in either case.
    co_await FrameScheduler::delay(3000);
    // Only while nothing has changed the selection since this jump (a tap, a later jump, a clear).
    if (!alive || !highlighted || provider.selectionRevision() != highlightRevision || !provider.isNavigationHighlight())
        co_return;
    if (usersSelection.isEmpty()) {
        provider.clearSelectedVerses();
        co_return;
    }
    const QList<Verse> selected = provider.selectedVerses();
    // If the user had selected verses 3 and 5 and the jump added 16, only 16 is toggled off.
    // Passing false also ends the navigation highlight, so what remains counts as the user's
    // selection again.
    for (const Verse &other : selected)
        if (!usersSelection.contains(other))
            provider.toggleVerse(false, other);
}

// Nothing in the body waits, so the state change is complete when the call returns, even if the
// task is ignored; only the page animation comes later.
QCoro::Task<> NavigationService::handleNavigation(bool forward, MainProvider &provider, PageController *pageController)
{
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
        // Two equal keys side by side would lead to the same chapter, so no move and no history
        // entry are made.
        if (targetKey == keys.at(current))
            co_return;
        // A chapter is loaded when first needed. If it stays empty, the return comes before the
        // index is set, so the saved position does not change.
        if (!provider.versesByChapter().contains(targetKey)) {
            provider.initializeChapter(targetKey);
            if (provider.versesByChapter().value(targetKey).isEmpty())
                co_return;
        }
        // Must precede the animation, which runs only if the current index equals its page after
        // the frame.
        provider.setCurrentIndex(int(target));
        provider.history().add(provider.selectedVersion(), targetKey);
        animatePageAfterFrame(provider, pageController, int(target));
        updateStreakForReading(); // not waited for
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Navigation error: ") + errorText(e));
        // A second failure needs its own handler, otherwise it would leave the coroutine through
        // the task.
        try {
            provider.initialize();
        } catch (const std::exception &) {
            co_return; // logged by the provider
        }
        if (provider.chapterKeys().isEmpty())
            co_return;
        // The list may be shorter after the new start: index 40 with 30 chapters gives page 29.
        const int page = std::clamp(provider.currentIndex(), 0, int(provider.chapterKeys().size()) - 1);
        if (pageController && pageController->isAttached()) {
            pageController->jumpToPage(page);
            provider.setCurrentIndex(page);
        }
    }
}

QCoro::Task<> NavigationService::updateStreakForReading()
{
    if (StreakService::checkAndUpdateStreak()) // a failure is logged by the streak and goes no further
        logger().info(QStringLiteral("Reading streak updated"));
    co_return;
}

void NavigationService::followNotificationTaps()
{
    // A static local is initialised once, so further calls add no second connection and a tap is
    // handled a single time.
    static const QMetaObject::Connection following =
        QObject::connect(&NotificationService::instance(), &NotificationService::verseTapped,
                         [](const Verse &verse, const QString &versionId) { navigateToVerseFromNotification(verse, versionId); });
    Q_UNUSED(following);
}

void NavigationService::navigateToVerseFromNotification(const Verse &verse, const QString &versionId, int retryCount)
{
    QQuickItem *navigator = VerseNavigationUtil::navigatorKey();
    MainProvider *provider = ProvidedInstance<MainProvider>::get();
    if (!navigator || !provider) {
        // The count runs from 0 to 10, which makes eleven attempts over about two seconds; after
        // that the tap is dropped. The callback has no context object and so carries copies of its
        // values.
        if (retryCount < 10)
            FrameScheduler::after(200, nullptr, [verse, versionId, retryCount] {
                navigateToVerseFromNotification(verse, versionId, retryCount + 1);
            });
        return;
    }
    switchVersionQuietly(versionId); // not waited for
    Verse shown = verse;
    // The switch may still be under way, so the verses are looked up by version id and not through
    // the selected version. If they are not loaded, the notification's own verse is shown.
    const QList<Verse> loaded = provider->versionVerses(versionId);
    const auto found = std::find_if(loaded.cbegin(), loaded.cend(), [&verse](const Verse &candidate) {
        return candidate.book() == verse.book() && candidate.chapter() == verse.chapter() && candidate.verse() == verse.verse();
    });
    if (found != loaded.cend())
        shown = *found;

    // Stays false if the call cannot be made, which leads to opening the reader.
    bool readerOnTop = false;
    QMetaObject::invokeMethod(navigator, "isReaderOnTop", Q_RETURN_ARG(bool, readerOnTop));
    const QVariant shownValue = QVariant::fromValue(shown);
    if (readerOnTop) {
        QMetaObject::invokeMethod(navigator, "showDailyVerse", Q_ARG(QVariant, shownValue));
        return;
    }
    QMetaObject::invokeMethod(navigator, "openReaderAt", Q_ARG(QVariant, shownValue));
    QPointer<QQuickItem> stillThere(navigator);
    // The delay gives the newly opened reader time to appear before the sheet is shown over it.
    FrameScheduler::after(400, navigator, [stillThere, shownValue] {
        if (stillThere)
            QMetaObject::invokeMethod(stillThere, "showDailyVerse", Q_ARG(QVariant, shownValue));
    });
}
