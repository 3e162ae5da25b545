#pragma once
// The application-wide reading state: the loaded text of every version, the selected version, the
// current chapter and verse and the verse selection; and the user's records (UserRecords: marks and
// tags, notes, reading history), whose stores announce their own changes. Other code reads the state
// and changes it only through these operations; every change ends with changed(). Views of many rows
// (the reader's verses) follow the narrower signals instead: selectionChanged and currentVerseChanged
// come before changed() when those parts changed, so a list model can update the rows they touch.
//
// Exactly one exists while the application runs: the start-up makes it, owns it and hands it to QML.
// Its constructor starts the initial load without waiting for it (isInitialized tells when it is done):
// the stored version (or "AMH"), the user data, the version manifest, the version's text and the last
// position.
//
// The implementation is split by concern: MainProvider.cpp (Bible text), MainProviderLoading.cpp (the
// initial load, initialize and the version switch), MainProviderPosition.cpp (position, split view,
// scroll controllers, cross references, search flag), MainProviderSelection.cpp (the selection and what
// it marks), MainProviderRecords.cpp (the reload of user data).

#include "models/BibleVersion.h"
#include "models/Book.h"
#include "models/ChapterMap.h"
#include "models/Verse.h"
#include "models/VersionVerses.h"
#include "platform/ProvidedInstance.h"
#include "services/UserRecords.h"
#include "utils/InsertionOrdered.h"
#include "utils/PageController.h"
#include "utils/ScrollController.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The verse whose cross references the reader shows: the chapter view puts the block under the row of
// this verse in this version and chapter, wherever the verse count of the chapter shown.
struct CrossReferenceVerse
{
    QString versionId;
    QString chapterKey;
    int verse = 0;
    int verseEnd = 0; // 0: a single verse

    friend bool operator==(const CrossReferenceVerse &, const CrossReferenceVerse &) = default;
};

class MainProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString selectedVersion READ selectedVersion NOTIFY changed)
    Q_PROPERTY(QStringList chapterKeys READ chapterKeys NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(bool isSplitView READ isSplitView NOTIFY changed)
    Q_PROPERTY(bool isVerticalSplit READ isVerticalSplit NOTIFY changed)
    Q_PROPERTY(QString secondaryVersion READ secondaryVersion NOTIFY changed)
    Q_PROPERTY(bool isNavigationHighlight READ isNavigationHighlight NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectedVerses READ hasSelectedVerses NOTIFY selectionChanged)
    Q_PROPERTY(bool enableFuzzySearch READ enableFuzzySearch NOTIFY changed)
public:
    // Tests of single operations make a provider without the initial load.
    enum class InitialLoad { Start, Skip };
    static constexpr int maxScrollControllers = 50;

    explicit MainProvider(InitialLoad initialLoad = InitialLoad::Start, QObject *parent = nullptr);

    // ---- loading ----

    // The load for callers that find the state not initialised: loads the selected version and takes
    // its first chapter's first verse as the current verse. Returns at once when initialised. Throws
    // the failure after logging it and clearing the version's data.
    void initialize();
    // Switches to another version: loads it, takes its first chapter and its history. On a failure the
    // previous version stays selected (its text and position untouched, and stored again when the new
    // id was stored), and the failure is thrown ("Version not available: <id>", "Bible version not
    // downloaded: <id>", ...). A switch overtaken by a later one while it waits for the book list
    // leaves the version, text and position to the later one.
    QCoro::Task<> setSelectedVersion(QString versionId);
    // Forgets a version's loaded text, book list and second-pane scroll controllers.
    void evictVersion(const QString &versionId);
    bool isLoading() const { return m_isLoading; }
    bool isInitialized() const { return m_isInitialized; }
    // The manifest entry of a version, if listed.
    std::optional<BibleVersion> availableVersion(const QString &versionId) const;
    // The language of a version; one not listed takes the first listed version's, and "en" when none is.
    QString versionLanguage(const QString &versionId) const;

    // ---- Bible text ----

    // Parses the whole version on this thread (nothing when its verses are in memory already) and stores
    // its verses, chapter map and sorted chapter keys; a version loaded whole counts as having every book
    // loaded. A failure is logged, leaves empty data for the version (so the next call tries again) and
    // is thrown on; a downloaded file that is there but does not load is set aside first
    // (FetchVerses::setAsideDamagedFile).
    void fetchVerses(const QString &versionId);
    // The same, with the read and the parse on a background worker (the initial load, so that a
    // large downloaded text does not hold up the first frame).
    QCoro::Task<> fetchVersesOnWorker(QString versionId);
    // Merges one parsed book: its old verses are replaced where they stood, a new book takes its place
    // in the version's book order (the kept book list), or goes last when that order is unknown.
    void addBookVerses(const QString &versionId, const QString &bookName, const QList<Verse> &verses);
    bool isBookLoaded(const QString &versionId, const QString &bookName) const;
    // Parses one book on a background worker and merges it, unless that book of that version is loaded
    // already. Failures of the load and the parse reach the caller.
    QCoro::Task<> fetchBook(QString versionId, QString bookName);
    // Tests: drops a book's verses and its loaded mark but keeps its chapter keys, as in a version
    // whose books are merged one by one.
    void unloadBookForTests(const QString &versionId, const QString &bookName);
    // One chapter parsed from the version's raw text, in text order; empty on any failure.
    QList<Verse> loadChapterVerses(const QString &versionId, const QString &chapterKey) const;
    // Loads a chapter of the selected version that the chapter map lacks, and keeps it (even empty).
    void initializeChapter(const QString &chapterKey);
    // An empty list forgets the version's book list; the list becomes the current book list.
    void setBooksForVersion(const QString &versionId, const QList<Book> &books);
    std::optional<QList<Book>> booksForVersion(const QString &versionId) const;
    // Makes the version's book list the current one: the kept list, else one parsed from the version
    // text (FetchBooks). A version not downloaded, or any failure, sets an empty list. Never throws.
    QCoro::Task<> fetchBooks(QString versionId);

    // The chapter map of a verse list: keys in order of first appearance, each chapter sorted by verse.
    static ChapterMap groupVersesByChapter(const QList<Verse> &verses);
    // Books in order of first appearance, each book's chapters in numeric order (a key whose last word
    // is not a number counts as chapter 0).
    static QStringList buildSortedChapterKeys(const ChapterMap &chapterMap);

    // ---- state ----
    const QString &selectedVersion() const { return m_selectedVersion; }
    const ChapterMap &versesByChapter() const { return m_versesByChapter; }
    const QStringList &chapterKeys() const { return m_chapterKeys; }
    QList<Verse> versionVerses(const QString &versionId) const { return m_versionVerses.value(versionId); }
    QStringList versionChapterKeys(const QString &versionId) const { return m_versionChapterKeys.value(versionId); }
    const QList<Book> &books() const { return m_books; }
    const QList<BibleVersion> &availableVersions() const { return m_availableVersions; }
    // The selected version's verses, or an empty list.
    QList<Verse> verses() const { return m_versionVerses.value(m_selectedVersion); }
    // The verses held of the selected version when it is in the language, else of the first listed
    // version in it; none when no listed version is.
    QList<Verse> loadedVersesIn(const QString &language) const;

    // ---- position ----
    int currentIndex() const { return m_currentIndex; }
    const std::optional<Verse> &currentVerse() const { return m_currentVerse; }
    // Goes to a chapter of chapterKeys: it becomes current with its first verse (none when the chapter
    // map has no verses for it), and "lastBook", "lastChapter" and "index" are saved. An index out of
    // range changes nothing.
    Q_INVOKABLE void setCurrentIndex(int index);
    void setCurrentVerse(const std::optional<Verse> &verse);
    // The reader's page controller (owned by the reader page).
    PageController *pageController() const { return m_pageController; }
    void setPageController(PageController *controller) { m_pageController = controller; }

    // ---- split view ----
    bool isSplitView() const { return m_isSplitView; }
    bool isVerticalSplit() const { return m_isVerticalSplit; }
    const QString &secondaryVersion() const { return m_secondaryVersion; }
    void setSplitView(bool on, const std::optional<QString> &secondaryVersion = std::nullopt);
    Q_INVOKABLE void setVerticalSplit(bool vertical);

    // ---- scroll controllers (owned here) ----
    // The controller of a chapter list, made on demand; at most maxScrollControllers live at a time,
    // the least recently asked-for one is disposed first.
    ScrollController *scrollControllerFor(const QString &versionId, int chapterIndex);
    // One controller per chapter of a version shown in the second pane; takes them over.
    QList<ScrollController *> versionScrollControllers(const QString &versionId) const
    {
        return m_versionScrollControllers.value(versionId);
    }
    bool hasVersionScrollControllers(const QString &versionId) const { return m_versionScrollControllers.contains(versionId); }
    void setVersionScrollControllers(const QString &versionId, const QList<ScrollController *> &controllers);

    // ---- cross references shown in the reader ----
    std::optional<int> crossReferenceIndex() const { return m_crossReferenceIndex; }
    const QList<QVariantMap> &crossReferencesToShow() const { return m_crossReferences; }
    // The verse the shown entries belong to (none when shown by position alone).
    const std::optional<CrossReferenceVerse> &crossReferenceVerse() const { return m_crossReferenceVerse; }
    // Shows the entries for the verse at the position; the same position again hides them.
    void setCrossReferences(int position, const QList<QVariantMap> &entries);
    // Shows the entries under the verse; the same verse again hides them. The position is kept for the
    // callers that count rows.
    void showCrossReferences(const CrossReferenceVerse &verse, int position, const QList<QVariantMap> &entries);
    Q_INVOKABLE void clearCrossReferences();

    // ---- search ----
    bool enableFuzzySearch() const { return m_enableFuzzySearch; }
    Q_INVOKABLE void setFuzzySearchEnabled(bool enabled);
    // The search page's query was cleared, or a search of it was applied: listeners are told, nothing
    // is kept.
    Q_INVOKABLE void clearSearchState() { emit changed(); }
    void updateSearchResults(const QString &query, const QList<Verse> &results, int totalMatches)
    {
        Q_UNUSED(query);
        Q_UNUSED(results);
        Q_UNUSED(totalMatches);
        emit changed();
    }

    // ---- selection ----
    const QList<Verse> &selectedVerses() const { return m_selectedVerses; }
    int selectedCount() const { return int(m_selectedVerses.size()); }
    bool hasSelectedVerses() const { return !m_selectedVerses.isEmpty(); }
    bool isNavigationHighlight() const { return m_isNavigationHighlight; }
    // Counts every change of the selection (a jump's highlight is still its own while this is unchanged).
    int selectionRevision() const { return m_selectionRevision; }
    // Removes an equal verse from the selection, else appends it; fromNavigation is true when the
    // reader selects by navigating, false for a tap.
    void toggleVerse(bool fromNavigation, const Verse &verse);
    void clearSelectedVerses();

    const UserRecords &records() const { return m_records; }

    // ---- marks and tags ----
    MarkStore &marks() { return m_records.marks(); }
    const MarkStore &marks() const { return m_records.marks(); }
    // Marks (unmarks) each verse of the selection in its order, then clears the selection.
    void markSelectedVerses(QRgb colour);
    void unmarkSelectedVerses();
    // The tag dialog's answer for the reader's selection: the same list replaces the tags of every
    // selected verse, then the selection is cleared. Nothing when the selection has gone meanwhile.
    void tagSelectedVerses(const QStringList &tags);

    // ---- notes ----
    NoteStore &notes() { return m_records.notes(); }
    const NoteStore &notes() const { return m_records.notes(); }

    // ---- reading history ----
    ReadingHistory &history() { return m_records.history(); }
    const ReadingHistory &history() const { return m_records.history(); }

    // ---- user data ----
    // Re-reads marks, colours, dates, tags, user tags, notes and the history of every listed version
    // from the preference store (the records on a worker) and notifies. The sync's data-applied hook
    // (SyncService::onDataApplied) waits for it once the merged values are in the store; it never
    // throws.
    QCoro::Task<> reloadUserData();

signals:
    void changed();
    // The selected verses or the way they were selected changed.
    void selectionChanged();
    void currentVerseChanged();

private:
    // Ends every change: the narrower signals of the parts that changed, then changed().
    void notify();
    QCoro::Task<> initializeOnCreate();
    // Continues the initial load once the parse of the stored version `versionId` has started.
    QCoro::Task<> runInitialLoad(QString versionId, QCoro::Task<VersionVerses> parse);
    // Stores the whole version a worker parses, as fetchVersesOnWorker does.
    QCoro::Task<> storeParsedVersion(QString versionId, QCoro::Task<VersionVerses> parse);
    // Loads the selected version whole (on a worker) and makes its chapter map and keys the current
    // ones.
    QCoro::Task<> loadSelectedVersion();
    void restoreInitialVerse();
    void saveCurrentPosition();
    std::optional<Verse> firstVerseOfChapter(int index) const;
    // The ids of the listed versions, in their order.
    QStringList availableVersionIds() const;

    // Stores a version's verses with their rebuilt keys, and the selected version's chapter map.
    void storeVersionText(const QString &versionId, const QList<Verse> &verses);
    void storeVersionText(const QString &versionId, const QList<Verse> &verses, ChapterMap chapterMap);
    // Stores a version parsed whole, with all its books counted as loaded, and notifies.
    void storeWholeVersion(const QString &versionId, VersionVerses version);
    // After a failed load: logs it, leaves empty data for the version (so the next call tries again)
    // and sets a damaged downloaded file aside.
    void forgetFailedVersion(const QString &versionId, const std::exception &failure);
    // Where a book not yet in the list goes, by the version's book order.
    qsizetype insertionPointForBook(const QString &versionId, const QList<Verse> &verses,
                                    const QString &bookName) const;

    int m_currentIndex = 0;
    std::optional<Verse> m_currentVerse;
    QString m_selectedVersion = QStringLiteral("KJV");
    ChapterMap m_versesByChapter;                      // of the selected version
    QStringList m_chapterKeys;                         // of the selected version
    QHash<QString, QList<Verse>> m_versionVerses;      // version id -> every loaded verse
    QHash<QString, QStringList> m_versionChapterKeys;  // version id -> sorted chapter keys
    QHash<QString, QSet<QString>> m_loadedBooks;       // version id -> books loaded
    QHash<QString, QList<Book>> m_versionBooks;        // version id -> book list
    QList<Book> m_books;                               // the book list last set
    QList<BibleVersion> m_availableVersions;
    bool m_isLoading = false;
    bool m_isInitialized = false;

    QPointer<PageController> m_pageController;
    QHash<QString, QHash<int, ScrollController *>> m_chapterScrollControllers; // version -> chapter index -> controller
    QHash<QString, QList<ScrollController *>> m_versionScrollControllers;
    QList<QPair<int, QString>> m_scrollControllerOrder; // (chapter index, version), least recently used first

    bool m_isSplitView = false;
    bool m_isVerticalSplit = true;
    QString m_secondaryVersion;

    std::optional<int> m_crossReferenceIndex;
    std::optional<CrossReferenceVerse> m_crossReferenceVerse;
    QList<QVariantMap> m_crossReferences;
    bool m_enableFuzzySearch = true;

    QList<Verse> m_selectedVerses;
    bool m_isNavigationHighlight = true;
    int m_selectionRevision = 0;

    // What the narrower signals last announced.
    struct Announced
    {
        int selectionRevision = 0;
        std::optional<Verse> currentVerse;
    };
    Announced m_announced;

    // Not writable while the initial load reads the records on a worker: what is held is not yet what
    // is stored (a change made meanwhile would write over the records).
    UserRecords m_records;
};

// MainProvider in QML: the singleton the start-up provides (ProvidedInstance<MainProvider>::provide).
struct MainProviderForQml
{
    Q_GADGET
    QML_FOREIGN(MainProvider)
    QML_NAMED_ELEMENT(MainProvider)
    QML_SINGLETON
public:
    static MainProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<MainProvider>::forQml(); }
};
