#pragma once
// The state of the search page: the query typed (searched 40 ms after the last keystroke, or at once
// on submit), the result verses, the match mode, the testament and current-book filters, the letter
// folding switch of an Amharic version, and the ten most recent searches.
//
// A query that names a passage of the loaded version ("John 3:16") lists that passage; any other is
// searched as words. The word search runs on a background worker over an immutable index of the
// verse list's search forms, made once per list and letter-folding choice. Each search start and each
// clearing takes a new request id; a search applies its result only while its id is the latest, and a
// newer search, a clearing or the end of the page stops a running one through its cancel flag.
//
// Stored: "search_history" (text list, newest first, at most ten; a stored value of another type is
// kept aside before it is written again, as with every user record) and "search_match_mode" (the
// mode's name). The filters and results live only as long as the page.

#include "models/Verse.h"
#include "pages/search/SearchHistoryModel.h"
#include "services/UserDataStore.h"
#include "pages/search/SearchResultsModel.h"
#include "utils/AmharicFuzzySearch.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <optional>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")
struct SearchIndexSlot;

class SearchPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString queryText READ queryText NOTIFY changed)       // the search field's text
    Q_PROPERTY(QString currentQuery READ currentQuery NOTIFY changed) // trimmed; empty when cleared
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool isPassageResult READ isPassageResult NOTIFY changed)
    Q_PROPERTY(int totalMatches READ totalMatches NOTIFY changed)
    Q_PROPERTY(int matchMode READ matchModeIndex NOTIFY changed) // a MatchMode value
    Q_PROPERTY(bool includeOldTestament READ includeOldTestament NOTIFY changed)
    Q_PROPERTY(bool includeNewTestament READ includeNewTestament NOTIFY changed)
    Q_PROPERTY(bool currentBookOnly READ currentBookOnly NOTIFY changed)
    Q_PROPERTY(bool fuzzyEnabled READ fuzzyEnabled NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed) // of the selected version
    Q_PROPERTY(bool isAmharic READ isAmharic NOTIFY changed)  // texts in Amharic, folding chip shown
    Q_PROPERTY(QString currentBookName READ currentBookName NOTIFY changed) // localized, for the chip
    Q_PROPERTY(QString scopeText READ scopeText NOTIFY changed)   // the line above the results
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed) // the empty state's title
    Q_PROPERTY(bool showHistory READ showHistory NOTIFY changed)
    Q_PROPERTY(bool showTopics READ showTopics WRITE setShowTopics NOTIFY changed)
    Q_PROPERTY(SearchResultsModel *results READ results CONSTANT)
    Q_PROPERTY(CountedListModel *history READ history CONSTANT)

public:
    // The values of SearchMatchMode, in its order.
    enum MatchMode { Phrase, ExactWord, AllWords, AnyWord };
    Q_ENUM(MatchMode)
    enum FilterAction { OldTestament, NewTestament, CurrentBook, Fuzzy };
    Q_ENUM(FilterAction)

    static constexpr int debounceMs = 40;
    static inline const QString historyKey = QStringLiteral("search_history");
    static inline const QString matchModeKey = QStringLiteral("search_match_mode");

    // Reads the stored mode and history.
    explicit SearchPageState(QObject *parent = nullptr);
    ~SearchPageState() override;

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);

    const QString &queryText() const { return m_queryText; }
    const QString &currentQuery() const { return m_currentQuery; }
    bool isSearching() const { return m_isSearching; }
    bool isPassageResult() const { return m_isPassageResult; }
    int totalMatches() const { return m_totalMatches; }
    SearchMatchMode matchMode() const { return m_matchMode; }
    int matchModeIndex() const { return int(m_matchMode); }
    bool includeOldTestament() const { return m_includeOldTestament; }
    bool includeNewTestament() const { return m_includeNewTestament; }
    bool currentBookOnly() const { return m_currentBookOnly; }
    bool fuzzyEnabled() const;
    QString language() const;
    bool isAmharic() const { return language() == u"am"; }
    QString currentBookName() const;
    // "am" for an Amharic version, else "en": the language of the page's texts.
    QString textLanguage() const;
    QString scopeText() const;
    QString emptyTitle() const;
    bool showHistory() const { return m_history->count() > 0 && m_currentQuery.isEmpty(); }
    bool showTopics() const { return m_showTopics; }
    void setShowTopics(bool show);
    SearchResultsModel *results() const { return m_results; }
    SearchHistoryModel *history() const { return m_history; }
    int searchRequestId() const { return m_searchRequestId; }

    // Typing: a text with words is searched 40 ms after the last change; an empty one clears at once.
    Q_INVOKABLE void onQueryChanged(const QString &text);
    // The keyboard's search action: searches now and saves the query to the history.
    Q_INVOKABLE void submit();
    // The field's clear button.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setSearchMode(int mode);
    Q_INVOKABLE void selectFilter(int action);
    // A history chip: its text goes into the field and is searched (and moves to the front).
    Q_INVOKABLE void searchHistoryEntry(const QString &entry);
    Q_INVOKABLE void saveToHistory(const QString &query);
    Q_INVOKABLE void removeFromSearchHistory(const QString &entry);
    Q_INVOKABLE void clearAllSearchHistory();
    // A result card's copy button: puts the text and reference on the clipboard and gives it back.
    Q_INVOKABLE QString copyResult(int row) const;
    // A tap on a result card: saves the query to the history and sends the reader to the verse.
    Q_INVOKABLE void openResult(int row);
    // The topics browser's open action: loads the verse's book in the selected version, then sends the
    // reader to the verse.
    Q_INVOKABLE void openTopicVerse(const QString &book, int chapter, int verse);
    // Sends the reader (the provider's page controller) to the verse and announces it (openVerse).
    void navigateTo(const Verse &verse);

    // Runs one search of the field's text and applies its result; completes when done (or dropped).
    QCoro::Task<> search(bool saveHistory);

    // The language of the selected version: its manifest entry's, else the first listed version's,
    // else "en".
    static QString versionLanguage(const MainProvider *provider);
    // Tests: the pool the searches run on (one thread).
    QThreadPool *searchPool() { return &m_searchPool; }
    // Tests: the next search fails on its worker, as a search whose index cannot be built.
    void failNextSearchForTests() { m_failNextForTests = true; }

signals:
    void changed();
    // The reader was sent to this verse; the host closes the page.
    void openVerse(const QString &book, int chapter, int verse);
    void searchStarted(int requestId, const QString &query);
    // applied is false for a search overtaken, cleared or stopped before its result was applied.
    void searchFinished(int requestId, bool applied);

private:
    void startSearch(bool saveHistory);
    void clearResults();
    void cancelRunningSearch();
    void storeHistory();
    void refreshBookNames(const QList<Verse> &verses);
    bool isNewTestament(const QString &book, const QString &language);
    std::optional<QSet<QString>> bookFilter(const QString &language);
    std::shared_ptr<SearchIndexSlot> indexFor(const QList<Verse> &verses, bool foldLetters);
    static QCoro::Task<> runSearch(QPointer<SearchPageState> self, bool saveHistory);

    QPointer<MainProvider> m_provider;
    QString m_queryText;
    QString m_currentQuery;
    bool m_isSearching = false;
    bool m_failed = false; // the last search ended in a failure
    bool m_failNextForTests = false;
    bool m_isPassageResult = false;
    int m_totalMatches = 0;
    SearchMatchMode m_matchMode = SearchMatchMode::phrase;
    bool m_includeOldTestament = true;
    bool m_includeNewTestament = true;
    bool m_currentBookOnly = false;
    bool m_showTopics = false;
    int m_searchRequestId = 0;
    QTimer m_debounce;
    std::shared_ptr<std::atomic<bool>> m_runningCancel;

    QHash<QString, bool> m_newTestamentByBook;
    std::optional<QString> m_newTestamentCacheLanguage;
    QStringList m_bookNames;       // distinct books of m_bookNamesSource, in verse order
    QList<Verse> m_bookNamesSource; // kept, so that its identity stays its own
    std::shared_ptr<SearchIndexSlot> m_indexes[2]; // without and with letter folding, for m_bookNamesSource

    SearchResultsModel *m_results;
    SearchHistoryModel *m_history;
    UserDataStore m_userData; // the history, read and written as a user record
    QThreadPool m_searchPool;
};
