/*
 * Turns the typed text, the match mode and the book filters into a search on a worker thread and
 * publishes its hits. Typing waits for the debounce timer, while submitting or changing a mode or
 * filter starts at once; all of them end in runSearch, which prepares the request on the object's
 * thread, suspends during the work and then fills the result model. The request id shows a resumed
 * search whether it has been overtaken, and the shared cancel flag tells the worker to give up
 * early. Index slots are kept between searches until the verse list changes.
 */
#include "pages/search/SearchPageState.h"

#include "l10n/AppMessages.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "services/StreakService.h"
#include "utils/BookNameMapping.h"
#include "utils/PassageSearch.h"
#include "utils/SearchIndex.h"

#include <QClipboard>
#include <QGuiApplication>
#include <mutex>

// The index of one verse list, built by the first search that needs it, on the search worker.
struct SearchIndexSlot
{
    SearchIndexSlot(QList<Verse> verses, bool foldLetters) : verses(std::move(verses)), foldLetters(foldLetters) {}

    // Later calls wait for or reuse the first build, and the reference holds as long as the slot
    // lives. If the build throws, call_once counts it as not done and the verses are still there,
    // so the next search tries again; they are released only after success.
    const SearchIndex &index()
    {
        std::call_once(once, [this] {
            built = SearchIndex::build(verses, foldLetters);
            verses = {};
        });
        return *built;
    }

    QList<Verse> verses;
    const bool foldLetters;
    std::once_flag once;
    std::optional<SearchIndex> built;
};

namespace {
// The order must follow SearchMatchMode, because the enum value is the index here and modeFromName
// casts the index back. The names are also what the preferences store, so a renamed entry would
// make a saved mode fall back to phrase.
const char *const modeNames[] = {"phrase", "exactWord", "allWords", "anyWord"};

QString modeName(SearchMatchMode mode)
{
    return QString::fromLatin1(modeNames[int(mode)]);
}

SearchMatchMode modeFromName(const QString &name)
{
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(modeNames[i]))
            return SearchMatchMode(i);
    return SearchMatchMode::phrase;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

SearchPageState::SearchPageState(QObject *parent)
    : QObject(parent), m_results(new SearchResultsModel(this)), m_history(new SearchHistoryModel(this))
{
    // With one thread the searches run one after another, so a cancelled search has to return
    // before the next can begin.
    m_searchPool.setMaxThreadCount(1);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    // A search started by a pause in typing is not saved, which keeps half-typed words out of the
    // history.
    connect(&m_debounce, &QTimer::timeout, this, [this] { startSearch(false); });

    PreferenceStore &store = PreferenceStore::instance();
    m_matchMode = modeFromName(store.getString(matchModeKey).value_or(QString()));
    // A stored history of another type is kept as it is, and aside before the next write, like the
    // other records (UserDataStore).
    m_history->setEntries(m_userData.readList(historyKey).value_or(QStringList()));
}

SearchPageState::~SearchPageState()
{
    m_debounce.stop();
    // The pool waits for its running work when it is destroyed; raising the flag first shortens
    // that wait.
    cancelRunningSearch();
}

void SearchPageState::setProvider(MainProvider *provider)
{
    if (m_provider == provider)
        return;
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    // Passed on as this object's own signal, because language, fuzzy setting and current book are
    // read from the provider on each call rather than stored.
    if (provider)
        connect(provider, &MainProvider::changed, this, &SearchPageState::changed);
    emit changed();
}

bool SearchPageState::fuzzyEnabled() const
{
    return m_provider && m_provider->enableFuzzySearch();
}

QString SearchPageState::versionLanguage(const MainProvider *provider)
{
    return provider ? provider->versionLanguage(provider->selectedVersion()) : QStringLiteral("en");
}

QString SearchPageState::language() const
{
    return versionLanguage(m_provider);
}

QString SearchPageState::textLanguage() const
{
    return isAmharic() ? QStringLiteral("am") : QStringLiteral("en");
}

QString SearchPageState::currentBookName() const
{
    const QString book = m_provider && m_provider->currentVerse() ? m_provider->currentVerse()->book()
                                                                   : QStringLiteral("Genesis");
    return localizedBookName(book, language());
}

QString SearchPageState::scopeText() const
{
    const QString texts = textLanguage();
    QStringList parts;
    if (m_includeOldTestament)
        parts << AppMessages::lookup(texts, QStringLiteral("old_testament"));
    if (m_includeNewTestament)
        parts << AppMessages::lookup(texts, QStringLiteral("new_testament"));
    if (m_currentBookOnly)
        parts << currentBookName();
    const QString scope = parts.isEmpty() ? AppMessages::lookup(texts, QStringLiteral("search_scope_bible"))
                                          : parts.join(AppMessages::lookup(texts, QStringLiteral("search_scope_separator")));
    // The query last: a "@" in what the user typed is not taken for a placeholder.
    const AppMessages::Params params{{QStringLiteral("verses"), QString::number(m_results->count())},
                                     {QStringLiteral("matches"), QString::number(m_totalMatches)},
                                     {QStringLiteral("scope"), scope},
                                     {QStringLiteral("query"), quoted(m_currentQuery)}};
    return AppMessages::lookup(texts, m_isPassageResult ? QStringLiteral("search_scope_passage") : QStringLiteral("search_scope_words"),
                               params);
}

// The order matters: without a query there is nothing to report on, and a failed search must not
// be shown as one that found nothing.
QString SearchPageState::emptyTitle() const
{
    if (m_currentQuery.isEmpty())
        return AppMessages::lookup(textLanguage(), QStringLiteral("search_enter_term"));
    if (m_failed)
        return AppMessages::lookup(textLanguage(), QStringLiteral("search_failed"));
    return AppMessages::lookup(textLanguage(), QStringLiteral("search_no_results"),
                               {{QStringLiteral("query"), quoted(m_currentQuery)}});
}

void SearchPageState::setShowTopics(bool show)
{
    if (setIfChanged(m_showTopics, show))
        emit changed();
}

void SearchPageState::onQueryChanged(const QString &text)
{
    m_debounce.stop();
    m_queryText = text;
    if (!text.trimmed().isEmpty()) {
        emit changed();
        m_debounce.start();
        return;
    }
    // Blank text clears at once, without the debounce. The new id makes a search still under way
    // drop its hits when it resumes; cancelling alone would not do, as the worker may already have
    // finished.
    ++m_searchRequestId;
    clearResults();
}

void SearchPageState::submit()
{
    // Otherwise the timer would run the same query a second time shortly after.
    m_debounce.stop();
    startSearch(true);
}

void SearchPageState::clear()
{
    m_debounce.stop();
    ++m_searchRequestId;
    m_queryText.clear();
    clearResults();
}

void SearchPageState::clearResults()
{
    cancelRunningSearch();
    m_currentQuery.clear();
    m_results->clear();
    m_totalMatches = 0;
    m_isSearching = false;
    m_failed = false;
    emit changed();
    if (m_provider)
        m_provider->clearSearchState();
}

// Resetting drops only this reference; the work on the pool holds its own, so the flag outlives
// the search that reads it.
void SearchPageState::cancelRunningSearch()
{
    if (m_runningCancel)
        m_runningCancel->store(true);
    m_runningCancel.reset();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void SearchPageState::startSearch(bool saveHistory)
{
    runSearch(QPointer(this), saveHistory);
}

QCoro::Task<> SearchPageState::search(bool saveHistory)
{
    return runSearch(QPointer(this), saveHistory);
}

// Works through a QPointer instead of this, since the page can be destroyed while the coroutine is
// suspended. After the co_await nothing of the object may be touched before self is checked.
QCoro::Task<> SearchPageState::runSearch(QPointer<SearchPageState> self, bool saveHistory)
{
    self->m_debounce.stop();
    const QString query = self->m_queryText.trimmed();
    // Taken before the check for an empty query, so that an empty one also overtakes an older
    // search.
    const int id = ++self->m_searchRequestId;
    if (query.isEmpty()) {
        self->clearResults();
        co_return;
    }
    self->cancelRunningSearch();
    self->m_currentQuery = query;
    self->m_isSearching = true;
    self->m_failed = false;
    emit self->changed();
    // The paths below close this id with searchFinished, except when the object is gone by then.
    // An empty query gets neither signal.
    emit self->searchStarted(id, query);

    // With all three filters off bookFilter would return an empty set and nothing could be found,
    // so this state counts as the whole Bible.
    if (!self->m_includeOldTestament && !self->m_includeNewTestament && !self->m_currentBookOnly)
        self->m_includeOldTestament = self->m_includeNewTestament = true;
    const QString language = self->language();
    // This copy stays with the coroutine, so the hit rows are later resolved against the very list
    // that was searched, even if the provider has loaded another meanwhile.
    const QList<Verse> verses = self->m_provider ? self->m_provider->verses() : QList<Verse>();
    // Must precede the next steps: the passage parser and the book filter read the names, and
    // indexFor the slots, that this call brings up to date.
    self->refreshBookNames(verses);
    const bool fold = language == u"am" && self->fuzzyEnabled();

    SearchQuery request;
    request.mode = self->m_matchMode;
    request.passage = PassageSearch::parse(query, self->m_bookNames, language);
    request.books = self->bookFilter(language);
    // A query read as a passage reference needs no search words. For the others the terms are cut
    // from the normalised form, which therefore has to be set first.
    if (!request.passage) {
        AmharicFuzzySearch::ensureVerseNormalizer();
        request.searchForm = AmharicFuzzySearch::normalizeForSearch(query, fold);
        request.terms = AmharicFuzzySearch::searchTerms(request.searchForm, request.mode);
    }
    const std::shared_ptr<SearchIndexSlot> slot = self->indexFor(verses, fold);
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    self->m_runningCancel = cancel;

    std::optional<SearchHits> hits;
    try {
        // Captures everything by value and nothing of the page, because it runs on the worker
        // thread and may outlast the page. The exchange clears the test switch, so it fails one
        // search only.
        auto work = [slot, request, cancel, fail = std::exchange(self->m_failNextForTests, false)] {
            if (fail)
                throw std::runtime_error("search failed for a test");
            return slot->index().search(request, cancel.get());
        };
        hits = co_await BackgroundWorker::runIn(&self->m_searchPool, std::move(work));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Search failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // Overtaken by a newer search or a clear, whose state must stay. The cancel flag is left alone
    // too, since it may already belong to the newer search.
    if (self->m_searchRequestId != id) {
        emit self->searchFinished(id, false);
        co_return;
    }
    if (!hits) { // said in the empty state, in place of the results
        self->m_runningCancel.reset();
        self->m_results->clear();
        self->m_totalMatches = 0;
        self->m_isSearching = false;
        self->m_failed = true;
        emit self->changed();
        emit self->searchFinished(id, false);
        co_return;
    }
    self->m_runningCancel.reset();
    self->m_isPassageResult = request.passage.has_value();
    self->m_totalMatches = hits->totalMatches;
    self->m_isSearching = false;
    self->m_results->setResults(verses, hits->rows,
                                {query, request.mode, fold, request.passage.has_value(), language});
    emit self->changed();
    if (self->m_provider)
        self->m_provider->updateSearchResults(query, self->m_results->verses(), hits->totalMatches);
    if (saveHistory)
        self->saveToHistory(query);
    StreakService::checkAndUpdateStreak(); // a failure is logged, not shown
    emit self->searchFinished(id, true);
}

void SearchPageState::refreshBookNames(const QList<Verse> &verses)
{
    // Comparing address and size is enough to recognise the list: the kept copy shares its data,
    // so the address cannot be reused and a change made elsewhere moves to new storage.
    if (verses.constData() == m_bookNamesSource.constData() && verses.size() == m_bookNamesSource.size())
        return;
    m_bookNamesSource = verses;
    m_bookNames.clear();
    QSet<QString> seen;
    for (const Verse &verse : verses) {
        if (!seen.contains(verse.book())) {
            seen.insert(verse.book());
            m_bookNames.append(verse.book());
        }
    }
    // Both were built from the former list. A worker still using one keeps it alive through its
    // own shared pointer.
    m_indexes[0].reset();
    m_indexes[1].reset();
}

// Folded and unfolded letters need separate indexes. Creating a slot is cheap, as the build itself
// waits for the worker's first call of index().
std::shared_ptr<SearchIndexSlot> SearchPageState::indexFor(const QList<Verse> &verses, bool foldLetters)
{
    std::shared_ptr<SearchIndexSlot> &slot = m_indexes[foldLetters ? 1 : 0];
    if (!slot)
        slot = std::make_shared<SearchIndexSlot>(verses, foldLetters);
    return slot;
}

// Remembers the answer per book for one language at a time; a new language empties the cache
// because the same name may be judged differently.
bool SearchPageState::isNewTestament(const QString &book, const QString &language)
{
    if (m_newTestamentCacheLanguage != language) {
        m_newTestamentByBook.clear();
        m_newTestamentCacheLanguage = language;
    }
    auto found = m_newTestamentByBook.constFind(book);
    if (found == m_newTestamentByBook.constEnd())
        found = m_newTestamentByBook.insert(book, isNewTestamentBook(book, language));
    return *found;
}

// No value means no restriction, while an empty set lets no book through, as with current book
// only and no current verse. With only the Old Testament on, Genesis and Matthew give the set
// {Genesis}.
std::optional<QSet<QString>> SearchPageState::bookFilter(const QString &language)
{
    if (m_currentBookOnly) {
        if (m_provider && m_provider->currentVerse())
            return QSet<QString>{m_provider->currentVerse()->book()};
        return QSet<QString>();
    }
    if (m_includeOldTestament && m_includeNewTestament)
        return std::nullopt;
    QSet<QString> books;
    for (const QString &book : std::as_const(m_bookNames))
        if (isNewTestament(book, language) ? m_includeNewTestament : m_includeOldTestament)
            books.insert(book);
    return books;
}

void SearchPageState::setSearchMode(int mode)
{
    // The number comes in as a plain int; one outside the enum would index past the name table
    // when the mode is stored.
    if (mode < Phrase || mode > AnyWord || SearchMatchMode(mode) == m_matchMode)
        return;
    m_matchMode = SearchMatchMode(mode);
    emit changed();
    PreferenceStore::instance().setString(matchModeKey, modeName(m_matchMode));
    if (!m_queryText.trimmed().isEmpty())
        startSearch(false);
}

// Testaments and current book exclude each other: turning on one side turns off the other.
// Switching off the last active filter leaves all three off, and the next search then sets both
// testaments again.
void SearchPageState::selectFilter(int action)
{
    switch (action) {
    case Fuzzy:
        if (!m_provider)
            return;
        m_provider->setFuzzySearchEnabled(!m_provider->enableFuzzySearch());
        break;
    case OldTestament:
        m_includeOldTestament = !m_includeOldTestament;
        if (m_includeOldTestament || m_includeNewTestament)
            m_currentBookOnly = false;
        break;
    case NewTestament:
        m_includeNewTestament = !m_includeNewTestament;
        if (m_includeOldTestament || m_includeNewTestament)
            m_currentBookOnly = false;
        break;
    case CurrentBook:
        m_currentBookOnly = !m_currentBookOnly;
        if (m_currentBookOnly)
            m_includeOldTestament = m_includeNewTestament = false;
        break;
    default:
        return;
    }
    emit changed();
    if (!m_queryText.trimmed().isEmpty())
        startSearch(false);
}

void SearchPageState::searchHistoryEntry(const QString &entry)
{
    m_queryText = entry;
    emit changed();
    // Going through submit also moves the entry to the front of the history.
    submit();
}

void SearchPageState::saveToHistory(const QString &query)
{
    const QString text = query.trimmed();
    if (text.isEmpty())
        return;
    m_history->putFirst(text);
    emit changed();
    storeHistory();
}

void SearchPageState::removeFromSearchHistory(const QString &entry)
{
    m_history->remove(entry);
    emit changed();
    storeHistory();
}

void SearchPageState::clearAllSearchHistory()
{
    m_history->clear();
    emit changed();
    m_userData.remove(historyKey);
}

void SearchPageState::storeHistory()
{
    m_userData.writeList(historyKey, m_history->entries());
}

QString SearchPageState::copyResult(int row) const
{
    const QString text = m_results->copyText(row);
    // The clipboard needs a GUI application (tests may run without one).
    if (!text.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text);
    return text;
}

void SearchPageState::openResult(int row)
{
    if (row < 0 || row >= m_results->count())
        return;
    // Copied first, because saveToHistory emits changed and a slot might replace the rows before
    // the verse is used.
    const Verse verse = m_results->verseAt(row);
    if (!m_currentQuery.isEmpty())
        saveToHistory(m_currentQuery);
    navigateTo(verse);
}

void SearchPageState::navigateTo(const Verse &verse)
{
    if (m_provider)
        NavigationService::navigateToVerse(*m_provider, verse, m_provider->pageController());
    emit openVerse(verse.book(), verse.chapter(), verse.verse());
}

namespace {
// The pointers and the book name are parameters by value, so they live in the coroutine while it
// waits. If loading fails nothing is opened; without a provider it goes straight on to navigateTo.
QCoro::Task<> loadBookThenOpen(QPointer<SearchPageState> self, QPointer<MainProvider> provider, QString book,
                               int chapter, int verse)
{
    try {
        if (provider)
            co_await provider->fetchBook(provider->selectedVersion(), book);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not load the book of a topic passage: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (self)
        self->navigateTo(Verse(book, chapter, verse, QString()));
}
} // namespace

void SearchPageState::openTopicVerse(const QString &book, int chapter, int verse)
{
    loadBookThenOpen(QPointer(this), m_provider, book, chapter, verse);
}
