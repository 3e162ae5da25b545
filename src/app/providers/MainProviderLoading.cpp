// MainProvider: the initial load, initialize and the switch to another version.

#include "providers/MainProvider.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "services/FetchVerses.h"
#include "services/VersionService.h"
#include "utils/BookNameMapping.h"

#include <QCoro/QCoroTimer>

namespace {
// Stands in when no version id is stored or the stored one is not ready to load.
// restoreInitialVerse also compares with it to choose the language of the name for Genesis.
const QString builtInVersion = QStringLiteral("AMH");

namespace key {
const QString selectedVersion = QStringLiteral("selectedVersion");
const QString enableFuzzySearch = QStringLiteral("enableFuzzySearch");
const QString lastBook = QStringLiteral("lastBook");
const QString lastChapter = QStringLiteral("lastChapter");
} // namespace key

} // namespace

std::optional<BibleVersion> MainProvider::availableVersion(const QString &versionId) const
{
    for (const BibleVersion &version : m_availableVersions)
        if (version.id == versionId)
            return version;
    return std::nullopt;
}

QString MainProvider::versionLanguage(const QString &versionId) const
{
    if (const std::optional<BibleVersion> version = availableVersion(versionId))
        return version->language;
    return m_availableVersions.isEmpty() ? QStringLiteral("en") : m_availableVersions.first().language;
}

QCoro::Task<> MainProvider::initializeOnCreate()
{
    QPointer<MainProvider> self(this);
    QString versionId = PreferenceStore::instance().getString(key::selectedVersion).value_or(builtInVersion);
    // The fallback applies to this start alone: the stored id is not overwritten here, so it is
    // tried again at the next start.
    if (!FetchVerses::isVersionReady(versionId))
        versionId = builtInVersion;
    // The parse of the stored version, the longest step, starts now and runs beside the building of
    // the window and the reading of the records; its result is taken only if that version stays chosen.
    auto load = [versionId] { return FetchVerses::loadVersion(versionId); };
    QCoro::Task<VersionVerses> parse = BackgroundWorker::run(std::move(load));
    // The coroutine runs inside the constructor up to this point. The zero timer resumes it from
    // the event loop, so whoever made the provider can connect to its signals before the load
    // emits them.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // the constructor returns first
    if (self)
        co_await self->runInitialLoad(versionId, std::move(parse));
}

// Runs in a fixed order: records, manifest, text, position. The history needs the listed ids, and
// restoring the position needs the chapter keys that storing the text produces.
QCoro::Task<> MainProvider::runInitialLoad(QString versionId, QCoro::Task<VersionVerses> parse)
{
    QPointer<MainProvider> self(this);
    m_selectedVersion = versionId;
    m_enableFuzzySearch = PreferenceStore::instance().getBool(key::enableFuzzySearch).value_or(true);
    // Read on a worker: a large store takes seconds, which the window must not wait for.
    m_records.beginRead();
    UserRecords::Read records = co_await UserRecords::readOnWorker();
    if (!self)
        co_return;
    self->m_records.take(std::move(records));

    // (No co_await inside a catch handler: the failure is kept and answered after it.)
    std::exception_ptr failure;
    try {
        m_availableVersions = VersionService::getAvailableVersions();
        m_records.history().load(availableVersionIds());
        // A version that is ready but not listed in the manifest is replaced by the first listed
        // one, and that choice is stored for later starts.
        if (!availableVersion(m_selectedVersion)) {
            if (m_availableVersions.isEmpty())
                throw AppError(QStringLiteral("The version manifest lists no versions"));
            m_selectedVersion = m_availableVersions.first().id;
            PreferenceStore::instance().setString(key::selectedVersion, m_selectedVersion);
        }
        // The selection may have changed by now, through the replacement above or a switch during
        // the wait for the records. The early parse then belongs to another version, and the
        // selected one is loaded afresh.
        if (m_selectedVersion == versionId) {
            auto storing = storeParsedVersion(versionId, std::move(parse));
            co_await storing;
        } else {
            co_await loadSelectedVersion();
        }
        if (!self)
            co_return;
        restoreInitialVerse();
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (self)
            debugLog(QStringLiteral("Error during initialization: ") + errorText(e));
    }
    if (!self)
        co_return;
    // One more attempt, with the first listed version. Its id is not written to the preferences.
    // If this fails as well, the coroutine returns without setting m_isInitialized, which leaves
    // initialize() free to load later.
    if (failure && !m_availableVersions.isEmpty()) {
        try {
            m_selectedVersion = m_availableVersions.first().id;
            co_await loadSelectedVersion();
            if (!self)
                co_return;
            restoreInitialVerse();
        } catch (const std::exception &retryError) {
            if (self)
                debugLog(QStringLiteral("Error during initialization: ") + errorText(retryError));
            co_return; // not initialised
        }
    }
    m_isInitialized = true;
    notify();
}

QCoro::Task<> MainProvider::loadSelectedVersion()
{
    QPointer<MainProvider> self(this);
    const QString versionId = m_selectedVersion;
    // Noted before the wait, because afterwards a fresh load and verses already in memory look the
    // same. In the second case fetchVersesOnWorker stores nothing, and the map and keys are
    // rebuilt below.
    const bool wasLoaded = !m_versionVerses.value(versionId).isEmpty();
    co_await fetchVersesOnWorker(versionId); // a fresh parse stores the chapter map and keys itself
    // If another version was selected during the wait, its map and keys must not be overwritten
    // with those of this one.
    if (!self || !wasLoaded || m_selectedVersion != versionId)
        co_return;
    m_versesByChapter = groupVersesByChapter(m_versionVerses.value(versionId));
    m_chapterKeys = m_versionChapterKeys.value(versionId);
    if (m_chapterKeys.isEmpty()) {
        m_chapterKeys = buildSortedChapterKeys(m_versesByChapter);
        m_versionChapterKeys.insert(versionId, m_chapterKeys);
    }
}

// Accepts any index, including the -1 that stands for "not found" in restoreInitialVerse. A listed
// chapter may lack verses in the map, for example when its book is not merged yet; that gives none
// as well.
std::optional<Verse> MainProvider::firstVerseOfChapter(int index) const
{
    if (index < 0 || index >= m_chapterKeys.size())
        return std::nullopt;
    const auto it = m_versesByChapter.chapters.constFind(m_chapterKeys.at(index));
    if (it == m_versesByChapter.chapters.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

// Tries the saved position, then Genesis 1, then the first chapter, and takes the first of them
// that has a verse. When none has, the index and current verse stay as they were.
void MainProvider::restoreInitialVerse()
{
    if (m_chapterKeys.isEmpty())
        return;
    int index = -1;
    const QString lastBook = PreferenceStore::instance().getString(key::lastBook).value_or(QString());
    if (!lastBook.isEmpty()) {
        const int lastChapter = int(PreferenceStore::instance().getInt(key::lastChapter).value_or(1));
        const std::optional<BibleVersion> version = availableVersion(m_selectedVersion);
        // A selected version that is not in the manifest list has its book name matched as "am".
        index = findChapterIndex(m_chapterKeys, lastBook, lastChapter,
                                 version ? version->language : QStringLiteral("am"));
    }
    if (!firstVerseOfChapter(index)) {
        const QString genesis = (m_selectedVersion == builtInVersion
                                     ? getBookNameInLanguage(QStringLiteral("Genesis"), QStringLiteral("am"))
                                     : QStringLiteral("Genesis"))
                              + QStringLiteral(" 1");
        // The prefix "Genesis 1" also fits "Genesis 10", but the keys are in numeric order within
        // a book, so chapter 1 is met first when it is present.
        const auto first = std::find_if(m_chapterKeys.cbegin(), m_chapterKeys.cend(),
                                        [&genesis](const QString &key) { return key.startsWith(genesis); });
        index = first == m_chapterKeys.cend() ? -1 : int(first - m_chapterKeys.cbegin());
        if (!firstVerseOfChapter(index))
            index = firstVerseOfChapter(0) ? 0 : -1;
    }
    if (index < 0)
        return;
    m_currentIndex = index;
    m_currentVerse = firstVerseOfChapter(index);
    notify();
}

// Loads on the calling thread, so it returns with the text in place or throws.
void MainProvider::initialize()
{
    if (m_isInitialized)
        return;
    m_isLoading = true;
    notify();
    try {
        // As this is the selected version, a fresh load also fills the current map and keys, which
        // firstVerseOfChapter(0) reads below.
        fetchVerses(m_selectedVersion);
        if (m_versionVerses.value(m_selectedVersion).isEmpty())
            throw AppError(QStringLiteral("Failed to load verses for version ") + m_selectedVersion);
        const std::optional<Verse> first = firstVerseOfChapter(0);
        if (!first)
            throw AppError(QStringLiteral("No chapters or verses available after initialization"));
        m_currentVerse = first;
        if (!marks().markedVerses().isEmpty())
            marks().getMarkedVerses(verses()); // warms the cache for the first chapter view
        m_isInitialized = true;
        m_isLoading = false;
        notify();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error during initialization: ") + errorText(e));
        // The verses may already be stored when a later check throws. Emptying them makes the next
        // call parse again instead of returning early in fetchVerses.
        m_versionVerses.insert(m_selectedVersion, {});
        m_chapterKeys.clear();
        m_versesByChapter = ChapterMap();
        m_isInitialized = false;
        m_isLoading = false;
        // Listeners learn that loading has ended before the exception leaves, since nothing after
        // the throw could tell them.
        notify();
        throw;
    }
}

QCoro::Task<> MainProvider::setSelectedVersion(QString versionId)
{
    if (versionId == m_selectedVersion)
        co_return;
    QPointer<MainProvider> self(this);
    // The loading flag is raised just for a version whose text is not in memory.
    if (m_versionVerses.value(versionId).isEmpty()) {
        m_isLoading = true;
        notify();
    }
    // What a failure puts back.
    const QString previousVersion = m_selectedVersion;
    const QString previousSecondary = m_secondaryVersion;
    const std::optional<PreferenceStore::Value> previousStored = PreferenceStore::instance().value(key::selectedVersion);
    // Needed because fetchVerses overwrites the current map and keys as soon as the new version is
    // selected. The copies are cheap for the key list, which Qt shares until one side changes.
    // Index and current verse are not kept, as they are set after the last check for missing
    // verses.
    const ChapterMap previousChapterMap = m_versesByChapter;
    const QStringList previousChapterKeys = m_chapterKeys;
    bool storedNewId = false;
    std::exception_ptr failure;
    try {
        if (!VersionService::isVersionAvailable(versionId))
            throw AppError(QStringLiteral("Version not available: ") + versionId);
        // Selected before the load, because storeVersionText updates the current map and keys for
        // the selected version alone.
        m_selectedVersion = versionId;
        // The split view's panes always show two versions: the second pane's version taken for the
        // first swaps them.
        if (m_secondaryVersion == versionId)
            m_secondaryVersion = previousVersion;
        PreferenceStore::instance().setString(key::selectedVersion, versionId);
        // Tells the failure branch whether the preference was touched. A version refused as not
        // available fails before this, and the stored id is then left alone.
        storedNewId = true;
        FetchVerses::evictCache(versionId);
        fetchVerses(versionId);
        // The switch can suspend here, so another call may run and select a different version
        // before this one goes on.
        co_await fetchBooks(versionId);
        if (!self)
            co_return;
        // A later switch began meanwhile: the version, text and position are its to set, and the book
        // list just made current goes back to the selected version's.
        if (self->m_selectedVersion != versionId) {
            const QString selected = self->m_selectedVersion;
            // A version without a kept list gets an empty one as the current list. The return that
            // follows skips the reset of m_isLoading, which the later switch does at its own end.
            self->setBooksForVersion(selected, self->booksForVersion(selected).value_or(QList<Book>()));
            co_return;
        }
        if (self->m_versionVerses.value(versionId).isEmpty())
            throw AppError(QStringLiteral("Failed to load verses for version ") + versionId);
        // Regrouped here because fetchVerses returns early for a version already in memory and
        // then leaves the map and keys of the previous version in place.
        self->m_versesByChapter = groupVersesByChapter(self->m_versionVerses.value(versionId));
        self->m_chapterKeys = buildSortedChapterKeys(self->m_versesByChapter);
        self->m_versionChapterKeys.insert(versionId, self->m_chapterKeys);
        self->m_currentIndex = 0;
        self->m_currentVerse = self->firstVerseOfChapter(0);
        self->m_records.history().load({versionId});
        self->marks().getMarkedVerses(self->verses()); // warms the cache for the first chapter view
        self->notify();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        try {
            // Thrown again locally to reach the message, which catch (...) cannot give.
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Error changing version: ") + errorText(e));
        }
        self->m_selectedVersion = previousVersion;
        self->m_secondaryVersion = previousSecondary;
        self->m_versesByChapter = previousChapterMap;
        self->m_chapterKeys = previousChapterKeys;
        if (storedNewId) { // the next start must not retry the version that failed
            // With no id stored before the switch, the key is removed rather than filled with the
            // previous version, so the next start again falls back to the built-in one.
            if (previousStored)
                PreferenceStore::instance().setValue(key::selectedVersion, *previousStored);
            else
                PreferenceStore::instance().remove(key::selectedVersion);
        }
        // The restored version is announced while isLoading is still true, and the end of loading
        // follows separately. The successful path keeps the same order.
        self->notify();
        self->m_isLoading = false;
        self->notify();
        std::rethrow_exception(failure);
    }
    self->m_isLoading = false;
    self->notify();
}

// Works on the data kept by id. The current map and keys are not cleared, so evicting the selected
// version leaves its chapters on view while verses() turns empty.
void MainProvider::evictVersion(const QString &versionId)
{
    m_versionBooks.remove(versionId);
    m_versionVerses.remove(versionId);
    m_versionChapterKeys.remove(versionId);
    m_loadedBooks.remove(versionId);
    // take() removes the list from the hash first, so no lookup returns a controller about to go.
    // deleteLater() puts the deletion off to the event loop, after code still using a controller
    // has returned.
    for (ScrollController *controller : m_versionScrollControllers.take(versionId))
        controller->deleteLater();
    notify();
}
