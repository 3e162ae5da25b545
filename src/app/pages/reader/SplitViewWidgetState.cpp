/*
 * Keeps two panes on the same chapter of two versions and at the same relative scroll position. A
 * change signal of the provider leads to refresh, which works out both chapter keys, reloads a
 * pane when its version or key differs from the last one, and rebinds the scroll controllers. From
 * then on an offset change passes through onPaneScroll and queueSync to flushScrollSync, which
 * share the pending pane, the drag lead and the applying flag. Orientation and versions are not
 * stored as settings here: they are written to the provider and read back from it.
 */
#include "pages/reader/SplitViewWidgetState.h"

#include "l10n/AppMessages.h"
#include "pages/reader/HomePageState.h"
#include "platform/DebugLog.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "providers/VersionSwitch.h"
#include "utils/BookNameMapping.h"
#include "utils/ScrollController.h"

#include <QTimer>
#include <algorithm>

SplitViewWidgetState::SplitViewWidgetState(QObject *parent) : QObject(parent) {}

SplitViewWidgetState::~SplitViewWidgetState()
{
    removeScrollSync();
}

void SplitViewWidgetState::setProvider(MainProvider *provider)
{
    if (provider == m_provider)
        return;
    // Without this the former provider would go on triggering refresh, which by then reads the new
    // one.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (m_provider)
        connect(m_provider, &MainProvider::changed, this, &SplitViewWidgetState::refresh);
    refresh();
}

QString SplitViewWidgetState::primaryVersion() const
{
    return m_provider ? m_provider->selectedVersion() : QString();
}

QString SplitViewWidgetState::secondaryVersion() const
{
    return m_provider ? m_provider->secondaryVersion() : QString();
}

bool SplitViewWidgetState::isVerticalSplit() const
{
    return m_provider && m_provider->isVerticalSplit();
}

QString SplitViewWidgetState::versionLanguage(const MainProvider &provider, const QString &versionId)
{
    return provider.versionLanguage(versionId);
}

// Tries the English book name first, then the names in the secondary language, because the keys of
// a version may use either. All candidates are tried for an exact key before the looser prefix
// search starts, so an exact match on a later name wins over a prefix match on an earlier one.
QString SplitViewWidgetState::secondaryChapterKeyFor(const MainProvider &provider, const QString &secondaryVersion,
                                                     const QString &book, int chapter)
{
    const QString primaryLanguage = versionLanguage(provider, provider.selectedVersion());
    const QString secondaryLanguage = versionLanguage(provider, secondaryVersion);
    const QString english = convertBookName(book, primaryLanguage, QStringLiteral("en"));
    QStringList candidates{english};
    for (const QString &name : {getBookNameInLanguage(english, secondaryLanguage),
                                convertBookName(book, primaryLanguage, secondaryLanguage)})
        if (!candidates.contains(name))
            candidates.append(name);
    // The space belongs to the suffix: for chapter 3 it is " 3", which "Genesis 3" ends with and
    // "Genesis 13" does not.
    const QString suffix = QLatin1Char(' ') + QString::number(chapter);
    const QStringList keys = provider.versionChapterKeys(secondaryVersion);
    for (const QString &candidate : std::as_const(candidates))
        if (keys.contains(candidate + suffix))
            return candidate + suffix;
    // Accepts a key whose book name is longer than the candidate, as "Song" with chapter 2 would
    // find "Song of Songs 2"; the first such key in list order is taken.
    for (const QString &candidate : std::as_const(candidates)) {
        // Every key starts with an empty string, so an empty name would match the first book that
        // has this chapter number.
        if (candidate.isEmpty())
            continue;
        for (const QString &key : keys)
            if (key.endsWith(suffix) && key.startsWith(candidate))
                return key;
    }
    // This key is not in the version's list, so the caller has to cope with a chapter without
    // verses.
    return english + suffix;
}

// Carries over the fraction scrolled, not the distance: at 250 of 0 to 1000 the fraction is 0.25,
// which gives 100 in a target of 0 to 400. A list with nothing to scroll gives the target's start
// and avoids a division by zero; the clamp keeps an overscroll such as -50 at the start.
double SplitViewWidgetState::syncedScrollOffset(double sourceMax, double sourceMin, double sourceOffset,
                                                double targetMax, double targetMin)
{
    const double sourceRange = sourceMax - sourceMin;
    const double targetRange = targetMax - targetMin;
    if (sourceRange <= 0 || targetRange <= 0)
        return targetMin;
    return targetMin + targetRange * std::clamp((sourceOffset - sourceMin) / sourceRange, 0.0, 1.0);
}

void SplitViewWidgetState::refresh()
{
    if (!m_provider)
        return;
    MainProvider &provider = *m_provider;
    const std::optional<Verse> &current = provider.currentVerse();
    const QString secondary = provider.secondaryVersion();
    QString primaryKey;
    QString secondaryKey;
    if (current) {
        primaryKey = current->chapterKey();
        secondaryKey = secondaryChapterKeyFor(provider, secondary, current->book(), current->chapter());
    }
    // The version is part of the id because two versions can share a chapter key, and a switch
    // between them must still reload the pane.
    const QString primaryId = provider.selectedVersion() + QLatin1Char('|') + primaryKey;
    const QString secondaryId = secondary + QLatin1Char('|') + secondaryKey;
    const bool primaryChanged = primaryId != m_primaryHistoryId;
    const bool secondaryChanged = secondaryId != m_secondaryHistoryId;
    m_primaryKey = primaryKey;
    m_secondaryKey = secondaryKey;
    // Remembered before any signal goes out, so a refresh entered again from a slot compares with
    // the new ids and does not report the same change twice.
    m_primaryHistoryId = primaryId;
    m_secondaryHistoryId = secondaryId;
    if (primaryChanged)
        m_primaryVerses = provider.versesByChapter().value(primaryKey);
    if (secondaryChanged) {
        m_secondaryVerses.clear();
        // The verses are compared by the book name the secondary version itself uses, which is why
        // the key had to be translated first. Without a current verse the key is empty, nothing
        // matches and the pane stays empty.
        for (const Verse &verse : provider.versionVerses(secondary))
            if (verse.book() + QLatin1Char(' ') + QString::number(verse.chapter()) == secondaryKey)
                m_secondaryVerses.append(verse);
    }
    // The panes shown go first in their versions' histories.
    if (current && provider.isSplitView()) {
        if (primaryChanged)
            provider.history().add(provider.selectedVersion(), primaryKey);
        if (secondaryChanged && !secondary.isEmpty())
            provider.history().add(secondary, secondaryKey);
    }
    // Runs after keys and verses are set, since it may emit panesChanged itself and its slots then
    // read them.
    bindScrollControllers();
    if (primaryChanged || secondaryChanged)
        emit panesChanged();
    // Covers what the pane ids miss: a new orientation alters no chapter but must still emit
    // changed. Provider changes that touch neither panes nor layout are not passed on.
    const QString layoutId = provider.selectedVersion() + QLatin1Char('|') + secondary + QLatin1Char('|')
        + QString::number(provider.isVerticalSplit());
    if (primaryChanged || secondaryChanged || layoutId != m_layoutId) {
        m_layoutId = layoutId;
        emit changed();
    }
}

// ---- splitter ----

void SplitViewWidgetState::toggleSplitterLock()
{
    m_splitterMovable = !m_splitterMovable;
    // Locking also puts the divider back in the middle, so a ratio set by dragging lasts only
    // while the splitter is movable.
    if (!m_splitterMovable)
        m_splitRatio = 0.5;
    emit changed();
}

void SplitViewWidgetState::dragSplitter(double delta, double extent)
{
    if (!m_splitterMovable || extent <= 0)
        return;
    // With ratio 0.5 and extent 300, a delta of 60 gives 0.7; a delta of 150 would give 1.0 and is
    // held at 0.85, so neither pane can vanish.
    m_splitRatio = std::clamp(m_splitRatio + delta / extent, minRatio, maxRatio);
    emit changed();
}

void SplitViewWidgetState::toggleOrientation()
{
    if (m_provider)
        m_provider->setVerticalSplit(!m_provider->isVerticalSplit());
}

// ---- scroll synchronisation ----

void SplitViewWidgetState::bindScrollControllers()
{
    if (!m_provider)
        return;
    MainProvider &provider = *m_provider;
    const QString wantedKey = provider.selectedVersion() + QLatin1Char('|') + provider.secondaryVersion()
        + QLatin1Char('|') + QString::number(provider.currentIndex());
    ScrollController *primary = provider.scrollControllerFor(provider.selectedVersion(), provider.currentIndex());
    ScrollController *secondary = provider.scrollControllerFor(provider.secondaryVersion(), provider.currentIndex());
    // An equal key is not enough: a controller may have been destroyed, which empties its
    // QPointer, or replaced under the same version and page.
    if (wantedKey == m_bindingKey && m_controllers[Primary] == primary && m_controllers[Secondary] == secondary)
        return;
    // Must come before the array is overwritten, as the old controllers can no longer be reached
    // for disconnecting afterwards.
    removeScrollSync();
    m_bindingKey = wantedKey;
    m_controllers[Primary] = primary;
    m_controllers[Secondary] = secondary;
    // A drag lead left from the former controllers would make queueSync turn down the other pane.
    m_dragLeadPane.reset();
    connect(primary, &ScrollController::offsetChanged, this, [this] { onPaneScroll(Primary); });
    connect(secondary, &ScrollController::offsetChanged, this, [this] { onPaneScroll(Secondary); });
    // Lines up the new pair at once, with the primary pane leading.
    queueSync(Primary);
    emit panesChanged();
}

void SplitViewWidgetState::removeScrollSync()
{
    for (const QPointer<ScrollController> &controller : m_controllers)
        if (controller)
            disconnect(controller, nullptr, this, nullptr);
}


void SplitViewWidgetState::paneDragged(int pane)
{
    if (pane == Primary || pane == Secondary)
        m_dragLeadPane = Pane(pane);
}

// Only the end of the leading pane's scroll frees the lead; the follower coming to rest during a
// drag must not.
void SplitViewWidgetState::paneScrollEnded(int pane)
{
    if (m_dragLeadPane && int(*m_dragLeadPane) == pane)
        m_dragLeadPane.reset();
}

// While flushScrollSync moves the follower, the flag swallows the follower's offset change, which
// would otherwise queue a sync back to the leader.
void SplitViewWidgetState::onPaneScroll(Pane pane)
{
    if (!m_applyingSync)
        queueSync(pane);
}

void SplitViewWidgetState::queueSync(Pane pane)
{
    if (m_dragLeadPane && *m_dragLeadPane != pane)
        return;
    ScrollController *controller = m_controllers[pane];
    if (!controller || !controller->isAttached())
        return;
    // Overwritten even when a flush is already scheduled, so the latest position wins: offsets 10,
    // 25 and 40 within one turn lead to a single jump, worked out from 40.
    m_pendingPane = pane;
    m_pendingOffset = controller->offset();
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the flush, so a later scroll can schedule the next one.
        m_syncScheduled = false;
        flushScrollSync();
    });
}

void SplitViewWidgetState::flushScrollSync()
{
    // Taking the value out makes a direct call harmless to the timer still due, which then finds
    // nothing pending.
    const std::optional<Pane> pane = std::exchange(m_pendingPane, std::nullopt);
    if (!pane)
        return;
    const Pane other = *pane == Primary ? Secondary : Primary;
    ScrollController *source = m_controllers[*pane];
    ScrollController *target = m_controllers[other];
    if (!source || !target || !source->isAttached() || !target->isAttached())
        return;
    const double offset = syncedScrollOffset(source->maxExtent(), source->minExtent(), m_pendingOffset,
                                             target->maxExtent(), target->minExtent());
    // Differences under half a unit are left alone, so rounding does not cause needless jumps.
    if (std::abs(target->offset() - offset) < 0.5)
        return;
    m_applyingSync = true;
    target->jumpTo(offset);
    m_applyingSync = false;
}

// ---- swipe ----

void SplitViewWidgetState::dragStarted()
{
    m_swipeDx = 0;
    m_swipeDy = 0;
}

void SplitViewWidgetState::dragUpdated(double dx, double dy)
{
    m_swipeDx += dx;
    m_swipeDy += dy;
}

// Judges the sums gathered since dragStarted, so steps of -30 and -50 count as -80. The result
// tells the caller whether the drag was used as a chapter change.
bool SplitViewWidgetState::dragEnded(double velocity)
{
    if (!m_provider || !HomePageState::isChapterSwipe(velocity, m_swipeDx, m_swipeDy))
        return false;
    NavigationService::handleNavigation(velocity < 0, *m_provider, m_provider->pageController());
    return true;
}

// ---- version sheets ----

void SplitViewWidgetState::showVersionSheet(int pane)
{
    if (!m_provider)
        return;
    if (pane == Primary)
        emit versionSheetRequested(pane, AppMessages::instance().text(QStringLiteral("reader_select_primary_version")), m_provider->selectedVersion(),
                                   m_provider->secondaryVersion());
    else
        emit versionSheetRequested(pane, AppMessages::instance().text(QStringLiteral("reader_select_secondary_version")), m_provider->secondaryVersion(),
                                   m_provider->selectedVersion());
}

void SplitViewWidgetState::choosePaneVersion(int pane, const QString &versionId)
{
    if (!m_provider || versionId.isEmpty())
        return;
    if (pane == Primary) {
        VersionSwitch::handleVersionChange(versionId, m_provider, m_provider->pageController());
        return;
    }
    try {
        // Comes before the provider is told, so a version that fails to load leaves the present
        // split view as it was.
        VersionSwitch::initializeVersion(versionId, *m_provider);
    } catch (const std::exception &) {
        return; // logged by the version service
    }
    m_provider->setSplitView(true, versionId);
}
