/*
 * Turns the provider's current verse selection into copied or shared text, marks, tags and maps
 * for other screens, and runs the cross-reference lookups. The selection itself stays in
 * MainProvider and is asked for afresh on each call. The cross-reference coroutines share the
 * loaded keys, the unusable flag and one stored verse: a lookup that finds the database unusable
 * stores its verse and raises the flag, and the renewed download lowers the flag, discards the
 * database and runs the stored verse through the same lookup. Coroutines keep a QPointer to the
 * object and test it after a wait, because the object may be gone by then.
 */
#include "pages/reader/ReaderVerseActionHandlers.h"

#include "l10n/AppMessages.h"
#include "pages/reader/ReaderVerseActions.h"
#include "platform/Clipboard.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "providers/NavigationService.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"
#include "utils/PageController.h"
#include "utils/StudyVerseKey.h"
#include "utils/VerseFormatter.h"
#include "widgets/DownloadDialogState.h"
#include "widgets/common/MessageHost.h"
#include "widgets/reader/ChapterModel.h"
#include "widgets/reader/SelectionToolbar.h"

#include <QCoro/QCoroFuture>
#include <algorithm>
#include <tuple>

namespace {
// The logger is built on the first call, so logging does not depend on the order in which global
// objects are initialised.
const Logger &actionsLog()
{
    static const Logger logger(QStringLiteral("HomePage"));
    return logger;
}

// The report, the first selected verse and the selection list share this map, so renaming a key
// here changes what all three hand out.
QVariantMap verseMap(const Verse &verse)
{
    return {{QStringLiteral("book"), verse.book()},
            {QStringLiteral("chapter"), verse.chapter()},
            {QStringLiteral("verse"), verse.verse()},
            {QStringLiteral("verseEnd"), verse.verseEndOrZero()},
            {QStringLiteral("text"), verse.text()},
            {QStringLiteral("key"), BookmarkManager::verseKey(verse)}};
}

// A verse without an end counts as a range of one: verse 5 gives 5, an entry 5-7 gives 7. The
// consecutive check, the merged report and the jump to a verse depend on this.
int rangeEndOf(const Verse &verse)
{
    return verse.verseEnd().value_or(verse.verse());
}

QString crossReferencesTitle()
{
    return QStringLiteral("Cross-References");
}
} // namespace

ReaderVerseActionHandlers::ReaderVerseActionHandlers(QObject *parent) : QObject(parent) {}

// The provider, page, controller and unusable flag share one changed signal, so a binding to one
// of them is evaluated again when another changes. The signal is sent only when setIfChanged
// returns true.
void ReaderVerseActionHandlers::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

void ReaderVerseActionHandlers::setPage(QQuickItem *page)
{
    if (setIfChanged(m_page, page))
        emit changed();
}

void ReaderVerseActionHandlers::setPageController(PageController *controller)
{
    if (setIfChanged(m_pageController, controller))
        emit changed();
}

// A page under a hidden parent counts as not shown, since isVisible gives the effective
// visibility. The provider is part of the test, so code that has passed it may dereference
// m_provider.
bool ReaderVerseActionHandlers::pageShown() const
{
    return m_page && m_page->isVisible() && m_provider;
}

QString ReaderVerseActionHandlers::versionLanguage() const
{
    return m_provider ? m_provider->versionLanguage(m_provider->selectedVersion()) : QStringLiteral("en");
}

bool ReaderVerseActionHandlers::hasSelection() const
{
    return m_provider && m_provider->hasSelectedVerses();
}

int ReaderVerseActionHandlers::selectionSize() const
{
    return m_provider ? m_provider->selectedCount() : 0;
}

void ReaderVerseActionHandlers::clearSelection()
{
    if (m_provider)
        m_provider->clearSelectedVerses();
}

// ---- copy, share, marks ----

void ReaderVerseActionHandlers::copySelectedVerses()
{
    if (!hasSelection())
        return;
    const int count = selectionSize();
    const QString text = VerseFormatter::formatSelectedVerses(m_provider->selectedVerses(), m_provider->selectedVersion());
    if (!Clipboard::instance().setText(text)) {
        actionsLog().error(QStringLiteral("Failed to copy verses: the clipboard did not take the text"));
        MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("reader_copy_failed")), messageMs, MessageHost::Error);
        return;
    }
    // The text is already on the clipboard here, so a hidden page only loses the confirmation. The
    // failure message above is shown without this test.
    if (pageShown())
        MessageHost::instance().showSnackBar(AppMessages::instance().countText(QStringLiteral("reader_verses_copied"), count),
                                             MessageHost::feedbackDurationMs, MessageHost::Success);
}

void ReaderVerseActionHandlers::shareSelectedVerses()
{
    if (!hasSelection())
        return;
    ShareService::instance().shareText(
        VerseFormatter::formatSelectedVerses(m_provider->selectedVerses(), m_provider->selectedVersion()));
    // Clearing comes last because the shared text is formatted from the provider's selection.
    m_provider->clearSelectedVerses();
}

void ReaderVerseActionHandlers::highlight(int position)
{
    const QList<QRgb> &colours = BookmarkManager::markerColors();
    // The position is an index into the marker colours and is checked at both ends: with a list of
    // five colours, 0 to 4 mark the verses, while -1 and 5 do nothing.
    if (!m_provider || position < 0 || position >= colours.size())
        return;
    m_provider->markSelectedVerses(colours.at(position));
}

void ReaderVerseActionHandlers::removeHighlight()
{
    if (m_provider)
        m_provider->unmarkSelectedVerses();
}

QString ReaderVerseActionHandlers::tagSelectorKey() const
{
    // The first verse is taken in the provider's own order, without sorting, and the other
    // selected verses have no influence on the key.
    return hasSelection() ? BookmarkManager::verseKey(m_provider->selectedVerses().constFirst()) : QString();
}

void ReaderVerseActionHandlers::applyTags(const QStringList &tags)
{
    if (m_provider)
        m_provider->tagSelectedVerses(tags);
}

// ---- what other screens are handed ----

bool ReaderVerseActionHandlers::isConsecutive(const QList<Verse> &selection)
{
    QList<Verse> sorted = selection;
    // Comparing book names as text is enough here: the check only needs the verses of one book
    // side by side, not the books in canonical order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Verse &a, const Verse &b) {
        return std::tuple(a.book(), a.chapter(), a.verse()) < std::tuple(b.book(), b.chapter(), b.verse());
    });
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const Verse &before = sorted.at(i - 1);
        const Verse &verse = sorted.at(i);
        // A verse must follow the end of the entry before it: 3-4 then 5 passes because 4 + 1 = 5,
        // 3-4 then 6 fails. The same verse twice also fails, as 5 is not 5 + 1. With no verse or
        // one, the loop does not run and the result is true.
        if (verse.book() != before.book() || verse.chapter() != before.chapter() || verse.verse() != rangeEndOf(before) + 1)
            return false;
    }
    return true;
}

// The selection must not be empty, because its first entry is read without a test. It should also
// have passed isConsecutive: book and chapter come from the first entry alone.
Verse ReaderVerseActionHandlers::reportVerse(const QList<Verse> &selection)
{
    QList<Verse> sorted = selection;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Verse &a, const Verse &b) {
        return std::tuple(a.book(), a.chapter(), a.verse()) < std::tuple(b.book(), b.chapter(), b.verse());
    });
    // A single verse goes back unchanged, so its text gets no number in front, unlike the lines
    // built below.
    if (sorted.size() == 1)
        return sorted.constFirst();
    QStringList lines;
    for (const Verse &verse : sorted)
        lines << (verse.verseEnd() ? QString::number(verse.verse()) + QLatin1Char('-') + QString::number(*verse.verseEnd())
                                   : QString::number(verse.verse()))
                     + QLatin1Char(' ') + verse.text();
    const Verse &first = sorted.constFirst();
    // Entries 3 and 4-5 become one verse that starts at 3 and ends at 5, with the two lines "3
    // ..." and "4-5 ..." as its text.
    return Verse(first.book(), first.chapter(), first.verse(), lines.join(QLatin1Char('\n')), rangeEndOf(sorted.constLast()));
}

QVariantMap ReaderVerseActionHandlers::reportedVerse() const
{
    if (!hasSelection())
        return {};
    if (!isConsecutive(m_provider->selectedVerses())) {
        MessageHost::instance().showSnackBar(
            AppMessages::instance().text(QStringLiteral("report_typo_consecutive")), messageMs);
        return {};
    }
    return verseMap(reportVerse(m_provider->selectedVerses()));
}

QVariantMap ReaderVerseActionHandlers::communityPassage() const
{
    if (!hasSelection())
        return {};
    const std::optional<QVariantMap> passage =
        SelectionToolbar::communityPassage(m_provider->selectedVerses(), m_provider->selectedVersion());
    // An empty optional means the passage is refused. The message explains it to the user, while
    // the caller recognises it by the empty map.
    if (!passage) {
        MessageHost::instance().showSnackBar(SelectionToolbar::communityRefusal(), messageMs);
        return {};
    }
    return *passage;
}

QVariantMap ReaderVerseActionHandlers::verseCard() const
{
    if (!hasSelection())
        return {};
    const QString language = versionLanguage();
    return {{QStringLiteral("text"), ReaderVerseActions::verseCardText(m_provider->selectedVerses(), language)},
            {QStringLiteral("reference"), ReaderVerseActions::passageLabel(m_provider->selectedVerses(), language)}};
}

QVariantMap ReaderVerseActionHandlers::firstSelectedVerse() const
{
    return hasSelection() ? verseMap(m_provider->selectedVerses().constFirst()) : QVariantMap();
}

QVariantList ReaderVerseActionHandlers::selectedVerses() const
{
    QVariantList verses;
    if (m_provider)
        for (const Verse &verse : m_provider->selectedVerses())
            verses << verseMap(verse);
    return verses;
}

void ReaderVerseActionHandlers::prepareAiChat()
{
    // The returned task may be dropped: a QCoro task starts at once and keeps running after its
    // handle is destroyed. The selection test also ensures that a provider exists when the task
    // first reads it.
    if (hasSelection())
        prepareAiChatTask();
}

QCoro::Task<> ReaderVerseActionHandlers::prepareAiChatTask()
{
    const QPointer<ReaderVerseActionHandlers> self(this);
    // The selection, label and verse maps are taken before the wait, so the signal describes the
    // verses chosen at the time of the call even if the selection changes meanwhile.
    const QList<Verse> selection = m_provider->selectedVerses();
    const QString language = ReaderVerseActions::normalizedLanguage(versionLanguage());
    const QString label = ReaderVerseActions::assistantLabel(selection, language);
    const QVariantList verses = selectedVerses();
    const QList<GroundedPassage> passages =
        co_await ReaderVerseActions::buildAiGroundedPassages(selection, language, m_provider->verses());
    if (!self || !self->pageShown())
        co_return;
    QVariantList list;
    for (const GroundedPassage &passage : passages)
        list << passage.toMap();
    emit self->aiChatPrepared(label, list, verses);
}

// ---- cross references ----

void ReaderVerseActionHandlers::setUnusable(bool unusable)
{
    if (setIfChanged(m_unusable, unusable))
        emit changed();
}

void ReaderVerseActionHandlers::showCrossReferences(const QVariant &verse, int globalIndex)
{
    if (verse.canConvert<Verse>() && !verse.isNull())
        showCrossReferencesFor(verse.value<Verse>(), globalIndex);
}

// The verse is passed by value so that the coroutine owns a copy across its waits; a reference
// could outlive the caller's object.
QCoro::Task<> ReaderVerseActionHandlers::showCrossReferencesFor(Verse verse, int globalIndex)
{
    if (!m_provider)
        co_return;
    const QPointer<ReaderVerseActionHandlers> self(this);
    const QString reference = verse.chapterKey() + QLatin1Char(':') + QString::number(verse.verse());
    actionsLog().info(QStringLiteral("Cross-reference clicked for verse: ") + reference + QStringLiteral(" at ")
                      + QString::number(globalIndex));
    m_provider->clearSelectedVerses();
    // The version is read before the first wait and handed over with the rows at the end, so the
    // result stays tied to the version the verse was opened in, even if another is selected during
    // a download.
    const QString versionId = m_provider->selectedVersion();
    const QString key = StudyVerseKey::of(verse.book(), verse.chapter(), verse.verse(),
                                          ReaderVerseActions::normalizedLanguage(versionLanguage()));

    if (!CrossReferenceServiceSqlite::isDownloaded()) {
        const std::optional<QString> path =
            co_await showDownloadDialog(m_page, CrossReferenceServiceSqlite::fileName(), crossReferencesTitle());
        // Without a path there is no database to query, so the lookup ends here. The handled
        // signal is still sent if the object exists, so that a listener is not left waiting.
        if (!self || !path || !self->pageShown()) {
            if (self)
                emit self->crossReferencesHandled();
            co_return;
        }
        // A newly downloaded database can supply keys that were missing before, so the marks are
        // refreshed before the verse is looked up.
        co_await self->reloadCrossReferenceKeys();
        if (!self || !self->pageShown())
            co_return;
    }

    const CrossReferenceLookup lookup = co_await CrossReferenceService::getCrossReferencesForVerseKey(key);
    if (!self || !self->pageShown())
        co_return;
    if (lookup.unusable) {
        actionsLog().warning(CrossReferenceService::unusableMessage() + QStringLiteral(" for verse: ") + key);
        // The verse is stored before the flag is raised: setUnusable emits changed, and a directly
        // connected listener that starts the new download at once must already find the verse to
        // retry.
        self->m_retryVerse = std::pair(verse, globalIndex);
        self->setUnusable(true);
        emit self->crossReferencesHandled();
        co_return;
    }
    // A lookup that could use the database withdraws an earlier offer of a new download, even when
    // the verse has no rows.
    self->setUnusable(false);
    if (lookup.rows.isEmpty()) {
        actionsLog().warning(QStringLiteral("No cross-references found for verse: ") + key);
        MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("reader_no_cross_references")), noCrossReferencesMs);
        emit self->crossReferencesHandled();
        co_return;
    }
    QList<QVariantMap> rows;
    for (const CrossReference &row : lookup.rows)
        rows << row.toMap();
    self->m_provider->showCrossReferences(
        CrossReferenceVerse{versionId, verse.chapterKey(), verse.verse(), verse.verseEndOrZero()}, globalIndex, rows);
    emit self->crossReferencesHandled();
}

void ReaderVerseActionHandlers::downloadCrossReferencesAgain()
{
    downloadAgainTask();
}

QCoro::Task<> ReaderVerseActionHandlers::downloadAgainTask()
{
    const QPointer<ReaderVerseActionHandlers> self(this);
    setUnusable(false);
    co_await CrossReferenceServiceSqlite::discardDatabase();
    if (!self)
        co_return;
    // The keys belong to the database just discarded, so they are dropped and announced at once
    // rather than left until a new file arrives.
    self->m_crossReferenceKeys.clear();
    emit self->crossReferenceKeysChanged();
    if (!self->pageShown())
        co_return;
    // The lookup offers the download of the missing file, then shows the verse's cross references.
    if (const auto retry = std::exchange(self->m_retryVerse, std::nullopt)) {
        // The stored verse was taken out before this call. If the new lookup also finds the
        // database unusable, it can store the verse again and nothing here clears it afterwards.
        co_await self->showCrossReferencesFor(retry->first, retry->second);
        co_return;
    }
    // With no verse to retry, what remains is to offer the download and, if it yields a file, to
    // reload the marks.
    const std::optional<QString> path =
        co_await showDownloadDialog(self->m_page, CrossReferenceServiceSqlite::fileName(), crossReferencesTitle());
    if (self && path)
        co_await self->reloadCrossReferenceKeys();
}

void ReaderVerseActionHandlers::loadCrossReferenceKeys()
{
    loadCrossReferenceKeysAtStart();
}

// The page's first load: with no keys and no database, the database is fetched in the background (three
// tries), and the marks appear once it is there.
QCoro::Task<> ReaderVerseActionHandlers::loadCrossReferenceKeysAtStart()
{
    const QPointer<ReaderVerseActionHandlers> self(this);
    co_await reloadCrossReferenceKeys();
    if (!self)
        co_return;
    actionsLog().info(QStringLiteral("Cross-references loaded: %1 verses").arg(self->m_crossReferenceKeys.size()));
    // Keys already loaded, or a database already on the device, end the start-up work. A database
    // that yields no keys is therefore not fetched again here.
    if (!self->m_crossReferenceKeys.isEmpty() || CrossReferenceServiceSqlite::isDownloaded())
        co_return;
    const bool ready = co_await CrossReferenceServiceSqlite::ensureReady(3);
    if (!self)
        co_return;
    if (!ready) {
        actionsLog().warning(QStringLiteral("Background cross-references download failed: the database could not be fetched"));
        co_return;
    }
    // The download may outlast the page; the keys are then left unread, although the database
    // stays available for later lookups.
    if (self->pageShown())
        co_await self->reloadCrossReferenceKeys();
}

QCoro::Task<> ReaderVerseActionHandlers::reloadCrossReferenceKeys()
{
    const QPointer<ReaderVerseActionHandlers> self(this);
    const QSet<QString> keys = co_await CrossReferenceService::loadCrossReferenceKeys();
    if (!self)
        co_return;
    // The set is replaced as a whole, so verses absent from the new result lose their key. The
    // signal follows even when the set is empty or unchanged.
    self->m_crossReferenceKeys = keys;
    emit self->crossReferenceKeysChanged();
}

void ReaderVerseActionHandlers::applyCrossReferenceKeys(ChapterModel *model) const
{
    // Until a load has finished, this hands over an empty set.
    if (model)
        model->setCrossReferenceKeys(m_crossReferenceKeys);
}

void ReaderVerseActionHandlers::navigateToVerse(const QString &studyKey)
{
    actionsLog().info(QStringLiteral("Navigating to cross-reference verse: ") + studyKey);
    // Only the part before the first hyphen counts, so with a book code B the key B.1.3-B.1.5 is
    // cut to B.1.3 and split into B, 1 and 3. Anything but three parts is logged and ignored.
    const QStringList parts = studyKey.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    if (parts.size() != 3) {
        actionsLog().error(QStringLiteral("Invalid verse reference format: ") + studyKey);
        return;
    }
    if (!m_provider)
        return;
    // A chapter or verse that cannot be read becomes 0 and takes part in the search like any other
    // number, rather than ending the jump here.
    const int chapter = StudyVerseKey::readNumber(parts.at(1)).value_or(0);
    const int number = StudyVerseKey::readNumber(parts.at(2)).value_or(0);
    const QString englishName = getFullBookName(parts.at(0), QStringLiteral("en"));
    const QList<Verse> verses = m_provider->verses();
    // An entry covering several verses matches any number inside it: a target of 5 finds the entry
    // 4-6, because 4 <= 5 and 6 >= 5. The jump then goes to that entry.
    const auto found = std::find_if(verses.cbegin(), verses.cend(), [&](const Verse &verse) {
        return verse.chapter() == chapter && verse.verse() <= number && rangeEndOf(verse) >= number
            && matchesBibleBook(verse.book(), englishName);
    });
    if (found == verses.cend()) {
        actionsLog().warning(QStringLiteral("Target verse not found: ") + englishName + QLatin1Char(' ')
                             + QString::number(chapter) + QLatin1Char(':') + QString::number(number));
        return;
    }
    const QString reference = found->chapterKey() + QLatin1Char(':') + QString::number(found->verse());
    actionsLog().info(QStringLiteral("Found target verse: ") + reference);
    // The iterator points into the local list, which lives until the method returns, so it remains
    // valid even if navigation makes the provider load other verses.
    NavigationService::navigateToVerse(*m_provider, *found, m_pageController);
    actionsLog().info(QStringLiteral("Navigation completed to verse: ") + reference);
}
