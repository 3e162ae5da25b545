/*
 * Holds the Bible text of versions by id and derives from it the chapter map and sorted chapter
 * keys that the reader uses. Text arrives as a whole version, parsed on the calling thread or on a
 * worker, or as single books that are merged in. Both ways end in storeVersionText, which rebuilds
 * the keys and, for the selected version, replaces the current map and keys. The coroutines watch
 * the provider through a QPointer, because it may be destroyed while they wait. Callers must set
 * m_selectedVersion before loading, or the current map stays that of the former version.
 */
#include "providers/MainProvider.h"

#include "models/ChapterKey.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "services/FetchBooks.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"

#include <algorithm>

MainProvider::MainProvider(InitialLoad initialLoad, QObject *parent) : QObject(parent)
{
    // Dropping the returned task does not stop the coroutine, which QCoro lets run to its end.
    // With Skip the provider keeps its member defaults: "KJV" selected and no text loaded.
    if (initialLoad == InitialLoad::Start)
        initializeOnCreate(); // not waited for: isInitialized tells when it has finished
}

void MainProvider::notify()
{
    // The announced value is updated before the signal goes out, so a slot that leads back into
    // notify() does not announce the same change a second time.
    if (m_announced.selectionRevision != m_selectionRevision) {
        m_announced.selectionRevision = m_selectionRevision;
        emit selectionChanged();
    }
    if (m_announced.currentVerse != m_currentVerse) {
        m_announced.currentVerse = m_currentVerse;
        emit currentVerseChanged();
    }
    emit changed();
}

// The input is walked once: runStart marks the first verse of a run and find_if stops at the first
// verse of another chapter or book. Verses of Genesis 1, Genesis 1, Genesis 2 give two runs, of
// two verses and one. An empty list gives an empty map.
ChapterMap MainProvider::groupVersesByChapter(const QList<Verse> &verses)
{
    ChapterMap map;
    // A version lists the verses of a chapter together: each run of verses of one chapter is keyed,
    // looked up and copied at once.
    for (auto runStart = verses.cbegin(); runStart != verses.cend();) {
        const auto runEnd = std::find_if(runStart + 1, verses.cend(), [&runStart](const Verse &verse) {
            return verse.chapter() != runStart->chapter() || verse.book() != runStart->book();
        });
        map.appendRun(runStart->chapterKey(), QList<Verse>(runStart, runEnd));
        runStart = runEnd;
    }
    return map;
}

// Keys are collected per book, then each group is sorted by number rather than as text. Exodus 2,
// Genesis 10, Genesis 2, Exodus 1 becomes Exodus 1, Exodus 2, Genesis 2, Genesis 10.
QStringList MainProvider::buildSortedChapterKeys(const ChapterMap &chapterMap)
{
    // A QHash has no defined iteration order, so this list carries the order of the books.
    QStringList bookOrder;
    QHash<QString, QList<std::pair<int, QString>>> groups; // book -> (chapter number, key)
    for (const QString &key : chapterMap.keys) {
        const QString book = ChapterKey::bookOf(key);
        auto it = groups.find(book);
        if (it == groups.end()) {
            bookOrder.append(book);
            it = groups.insert(book, {});
        }
        it->append({ChapterKey::chapterOf(key).value_or(0), key});
    }
    QStringList keys;
    keys.reserve(chapterMap.keys.size());
    for (const QString &book : bookOrder) {
        QList<std::pair<int, QString>> &group = groups[book];
        // The stable sort keeps keys with equal numbers, such as several counted as 0, in the
        // order of the chapter map.
        std::stable_sort(group.begin(), group.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : group)
            keys.append(entry.second);
    }
    return keys;
}

void MainProvider::storeVersionText(const QString &versionId, const QList<Verse> &verses)
{
    storeVersionText(versionId, verses, groupVersesByChapter(verses));
}

void MainProvider::storeVersionText(const QString &versionId, const QList<Verse> &verses, ChapterMap chapterMap)
{
    m_versionVerses.insert(versionId, verses);
    // The keys are built before the map is moved from below; afterwards chapterMap no longer holds
    // usable content.
    const QStringList keys = buildSortedChapterKeys(chapterMap);
    m_versionChapterKeys.insert(versionId, keys);
    // Text of other versions is kept by id alone. The current map and keys change together here,
    // since indexes into m_chapterKeys are resolved through m_versesByChapter.
    if (versionId == m_selectedVersion) {
        m_versesByChapter = std::move(chapterMap);
        m_chapterKeys = keys;
    }
}

void MainProvider::fetchVerses(const QString &versionId)
{
    // The test is for verses at all, so a version that so far holds just a few books merged by
    // addBookVerses also counts as present and is not parsed.
    if (!m_versionVerses.value(versionId).isEmpty())
        return;
    try {
        storeWholeVersion(versionId, FetchVerses::loadVersion(versionId));
    } catch (const std::exception &e) {
        forgetFailedVersion(versionId, e);
        throw;
    }
}

// The id is taken by value because the coroutine outlives the call expression: a reference could
// dangle after the first suspension. The lambda carries its own copy to the worker for the same
// reason.
QCoro::Task<> MainProvider::fetchVersesOnWorker(QString versionId)
{
    if (!m_versionVerses.value(versionId).isEmpty())
        co_return;
    auto load = [versionId] { return FetchVerses::loadVersion(versionId); };
    QCoro::Task<VersionVerses> parse = BackgroundWorker::run(std::move(load));
    auto storing = storeParsedVersion(versionId, std::move(parse));
    co_await storing;
}

// Waits for the parse, then stores its result or clears the version. The failure is kept and
// rethrown after the handler, so the caller gets it even when the provider has gone; the stored
// data is touched just while self is set.
QCoro::Task<> MainProvider::storeParsedVersion(QString versionId, QCoro::Task<VersionVerses> parse)
{
    QPointer<MainProvider> self(this);
    VersionVerses version;
    std::exception_ptr failure;
    try {
        version = co_await parse;
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (self)
            self->forgetFailedVersion(versionId, e);
    }
    if (failure)
        std::rethrow_exception(failure);
    if (self)
        self->storeWholeVersion(versionId, std::move(version));
}

void MainProvider::storeWholeVersion(const QString &versionId, VersionVerses version)
{
    // Every book of a version loaded whole is loaded: merging one of them again would only replace
    // it with an equal copy.
    QSet<QString> books;
    // The books are read before version.chapters is moved into storeVersionText. first() requires
    // that no chapter list in the map is empty.
    for (const QList<Verse> &chapter : std::as_const(version.chapters.chapters))
        books.insert(chapter.first().book());
    storeVersionText(versionId, version.verses, std::move(version.chapters));
    m_loadedBooks.insert(versionId, books);
    notify();
}

// The current map and keys are not touched here, even for the selected version: initialize clears
// them and setSelectedVersion puts the previous ones back.
void MainProvider::forgetFailedVersion(const QString &versionId, const std::exception &failure)
{
    debugLog(QStringLiteral("Error fetching verses for ") + versionId + QStringLiteral(": ") + errorText(failure));
    m_versionVerses.insert(versionId, {});
    m_versionChapterKeys.insert(versionId, {});
    m_loadedBooks.remove(versionId);
    // A downloaded file that is there but does not load is damaged: set aside, it can be fetched anew.
    if (!FetchVerses::isBuiltIn(versionId) && FetchVerses::isVersionReady(versionId))
        FetchVerses::setAsideDamagedFile(versionId, errorText(failure));
}

// Returns the index of the first verse whose book ranks after bookName. With the order Genesis,
// Exodus, Leviticus and verses of Genesis and Leviticus, Exodus has rank 1, so the scan passes
// Genesis (0) and stops at the first verse of Leviticus (2).
qsizetype MainProvider::insertionPointForBook(const QString &versionId, const QList<Verse> &verses,
                                              const QString &bookName) const
{
    const QList<Book> order = m_versionBooks.value(versionId);
    const auto rankOf = [&order](const QString &name) -> qsizetype {
        const auto it = std::find_if(order.begin(), order.end(), [&name](const Book &b) { return b.name == name; });
        return it == order.end() ? -1 : it - order.begin();
    };
    const qsizetype rank = rankOf(bookName);
    if (rank < 0)
        return verses.size();
    QString lastBook;
    qsizetype lastRank = -1;
    for (qsizetype i = 0; i < verses.size(); ++i) {
        // The rank is looked up once per run of one book, not per verse. A book missing from the
        // order gets -1 and so never ends the scan.
        if (verses.at(i).book() != lastBook) {
            lastBook = verses.at(i).book();
            lastRank = rankOf(lastBook);
        }
        if (lastRank > rank)
            return i;
    }
    return verses.size();
}

void MainProvider::addBookVerses(const QString &versionId, const QString &bookName, const QList<Verse> &verses)
{
    const QList<Verse> current = m_versionVerses.value(versionId);
    QList<Verse> others;
    others.reserve(current.size());
    qsizetype position = -1; // where the book's old verses stood
    for (const Verse &verse : current) {
        if (verse.book() == bookName) {
            // The position counts the verses kept so far, so it is an index into others, not into
            // current. For A A B B C with B replaced, others is A A C and position 2, which gives
            // A A, the new B, then C.
            if (position < 0)
                position = others.size();
        } else {
            others.append(verse);
        }
    }
    if (position < 0)
        position = insertionPointForBook(versionId, others, bookName);

    QList<Verse> merged;
    merged.reserve(others.size() + verses.size());
    merged.append(others.mid(0, position));
    merged.append(verses);
    merged.append(others.mid(position));

    m_loadedBooks[versionId].insert(bookName);
    storeVersionText(versionId, merged);
    notify();
}

void MainProvider::unloadBookForTests(const QString &versionId, const QString &bookName)
{
    QList<Verse> kept = m_versionVerses.value(versionId);
    kept.removeIf([&bookName](const Verse &verse) { return verse.book() == bookName; });
    m_versionVerses.insert(versionId, kept);
    m_loadedBooks[versionId].remove(bookName);
    // The chapter keys stay, so firstVerseOfChapter finds no map entry for the dropped chapters
    // and returns none.
    if (versionId == m_selectedVersion)
        m_versesByChapter = groupVersesByChapter(kept);
    notify();
}

bool MainProvider::isBookLoaded(const QString &versionId, const QString &bookName) const
{
    const auto it = m_loadedBooks.constFind(versionId);
    return it != m_loadedBooks.constEnd() && it->contains(bookName);
}

QList<Verse> MainProvider::loadChapterVerses(const QString &versionId, const QString &chapterKey) const
{
    try {
        const QByteArray json = FetchVerses::loadRawJson(versionId);
        // A key needs a book and a chapter, so one with fewer than two words gives an empty list.
        // A last word that is not a number is read as chapter 1.
        const QStringList words = chapterKey.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            return {};
        return VersionText::parseChapter(json, ChapterKey::bookOf(chapterKey),
                                         ChapterKey::chapterOf(chapterKey).value_or(1));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error loading verses for ") + chapterKey + QStringLiteral(": ") + errorText(e));
        return {};
    }
}

void MainProvider::initializeChapter(const QString &chapterKey)
{
    if (m_versesByChapter.contains(chapterKey))
        return;
    try {
        // Just the map grows; m_versionVerses and m_chapterKeys stay as they are. An empty result
        // is kept too, so the chapter is not parsed again until the map is replaced.
        m_versesByChapter.insert(chapterKey, loadChapterVerses(m_selectedVersion, chapterKey));
        notify();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error initializing chapter ") + chapterKey + QStringLiteral(": ") + errorText(e));
    }
}

void MainProvider::setBooksForVersion(const QString &versionId, const QList<Book> &books)
{
    if (books.isEmpty())
        m_versionBooks.remove(versionId);
    else
        m_versionBooks.insert(versionId, books);
    // Compares shared storage, not content: setting the very list that is current stays silent,
    // while an equal list built separately is stored and announced.
    if (!m_books.isSharedWith(books)) {
        m_books = books;
        notify();
    }
}

std::optional<QList<Book>> MainProvider::booksForVersion(const QString &versionId) const
{
    const auto it = m_versionBooks.constFind(versionId);
    // setBooksForVersion removes the entry instead of storing an empty list, so a version set to
    // an empty list also ends up here.
    if (it == m_versionBooks.constEnd())
        return std::nullopt;
    return *it;
}

QList<Verse> MainProvider::loadedVersesIn(const QString &language) const
{
    const auto inLanguage = [&language](const BibleVersion &version) { return version.language == language; };
    const auto selected = std::find_if(m_availableVersions.cbegin(), m_availableVersions.cend(), [&](const BibleVersion &version) {
        return version.id == m_selectedVersion && inLanguage(version);
    });
    if (selected != m_availableVersions.cend())
        return versionVerses(selected->id);
    // The first match in list order is taken whether or not its text is in memory. Nothing is
    // loaded, so the result may be empty.
    const auto first = std::find_if(m_availableVersions.cbegin(), m_availableVersions.cend(), inLanguage);
    return first != m_availableVersions.cend() ? versionVerses(first->id) : QList<Verse>();
}

QCoro::Task<> MainProvider::fetchBook(QString versionId, QString bookName)
{
    QPointer<MainProvider> self(this);
    if (isBookLoaded(versionId, bookName))
        co_return;
    // Two overlapping calls for one book can both pass the check above and parse; the second merge
    // then replaces the first one's verses in place.
    const QList<Verse> verses = co_await FetchVerses::parseBook(versionId, bookName);
    // An empty parse is not merged, so the book is not marked as loaded and a later call parses it
    // again.
    if (self && !verses.isEmpty())
        self->addBookVerses(versionId, bookName, verses);
}

QCoro::Task<> MainProvider::fetchBooks(QString versionId)
{
    QPointer<MainProvider> self(this);
    // A kept list is made current without a parse and without suspending.
    if (const std::optional<QList<Book>> kept = booksForVersion(versionId); kept && !kept->isEmpty()) {
        setBooksForVersion(versionId, *kept);
        co_return;
    }
    const QList<Book> books = co_await FetchBooks::load(versionId);
    if (!self)
        co_return;
    self->setBooksForVersion(versionId, books);
    debugLog(QStringLiteral("Set %1 books for %2 in MainProvider").arg(books.size()).arg(versionId));
}
