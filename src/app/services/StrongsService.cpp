/*
 * Answers concordance queries by trying sources in turn, where an empty answer or a failed SQLite
 * lookup leads on to the next one. fromSqlite wraps the first source and ensureLoaded supplies the
 * others, but which of them is asked differs by query: position mappings, entries and occurrences
 * go on to the study database only, the ids of a verse to the grouped file only, the KJV text to
 * both. The Amharic text has its own path, with an index decoded in the background. The futures of
 * both background loads are held in one shared state, so overlapping calls await the same work.
 */
#include "services/StrongsService.h"

#include "db/StudyDatabase.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Json.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "services/StrongsLexicon.h"
#include "services/VersionText.h"
#include "utils/BookNameMapping.h"

#include <QFile>
#include <QHash>
#include <memory>

namespace {
// The grouped file, flattened: "book\x1fchapter\x1fverse" -> the verse's text and ids.
struct GroupedVerse
{
    // Either field may be unset when the verse object lacks that member; the verse still counts as
    // found, and the query then answers with an empty value.
    std::optional<QString> text;
    std::optional<QStringList> strongs;
};
using GroupedMap = QHash<QString, GroupedVerse>;

// The separator keeps the parts apart: without it, chapter 1 verse 11 and chapter 11 verse 1 would
// both end in "111". Storing and looking up must both build their keys here.
QString groupedKey(const QString &book, const QString &chapter, const QString &verse)
{
    return book + QChar(0x1f) + chapter + QChar(0x1f) + verse;
}

// The built-in Amharic text, decoded once: book names in file order, and each chapter's verses (and
// ranges) in file order.
struct AmharicIndex
{
    QStringList books;
    QHash<QString, QHash<int, QList<Verse>>> chapters; // book -> chapter -> verses
};

struct FacadeState
{
    std::optional<QFuture<std::shared_ptr<const GroupedMap>>> grouped; // set once per run
    std::optional<QFuture<std::shared_ptr<const AmharicIndex>>> amharic; // forgotten when it failed
    // Goes up with each decode started and so serves as the number of the current load, by which a
    // waiting call can tell its own load from a later one.
    int amharicLoads = 0;
};

FacadeState &facadeState()
{
    static FacadeState facade;
    return facade;
}

// Unreadable or malformed content gives an empty map; levels that are not objects are passed over.
std::shared_ptr<const GroupedMap> readGrouped(const QString &path)
{
    auto map = std::make_shared<GroupedMap>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const std::optional<OJson> json = Json::parse(file.readAll());
    if (!json || !json->is_object())
        return map;
    for (auto book = json->begin(); book != json->end(); ++book) {
        if (!book.value().is_object())
            continue;
        for (auto chapter = book.value().begin(); chapter != book.value().end(); ++chapter) {
            if (!chapter.value().is_object())
                continue;
            for (auto verse = chapter.value().begin(); verse != chapter.value().end(); ++verse) {
                if (!verse.value().is_object())
                    continue;
                GroupedVerse entry;
                if (const OJson *text = Json::member(verse.value(), "text"))
                    entry.text = Json::textOf(*text);
                if (const OJson *strongs = Json::member(verse.value(), "strongs"))
                    entry.strongs = Json::stringListOf(*strongs);
                // Chapter and verse keys are kept as the file writes them, while groupedVerse
                // looks them up as plain decimal numbers, so a key such as "01" would not be
                // found.
                map->insert(groupedKey(Json::toQ(book.key()), Json::toQ(chapter.key()), Json::toQ(verse.key())), entry);
            }
        }
    }
    return map;
}

std::shared_ptr<const AmharicIndex> readAmharic(const QByteArray &bytes)
{
    const std::optional<QList<Verse>> verses = VersionText::parseVersion(bytes);
    if (!verses)
        throw AppError(QStringLiteral("the Amharic text is not a JSON object"));
    auto index = std::make_shared<AmharicIndex>();
    for (const Verse &verse : *verses) {
        // This test must come before the insertion below: operator[] creates the book's entry,
        // after which the book would no longer look new and would be missing from the ordered
        // list.
        if (!index->chapters.contains(verse.book()))
            index->books.append(verse.book());
        index->chapters[verse.book()][verse.chapter()].append(verse);
    }
    return index;
}

QCoro::Task<std::shared_ptr<const AmharicIndex>> amharicIndex()
{
    FacadeState &facade = facadeState();
    if (!facade.amharic) {
        ++facade.amharicLoads;
        try {
            // loadRawJson is evaluated here, before the worker gets the job, so its failure is
            // caught on the spot and leaves no load behind. A failure to decode arrives later,
            // through the await below.
            facade.amharic = BackgroundWorker::start(readAmharic, FetchVerses::loadRawJson(QStringLiteral("AMH")));
        } catch (...) {
            facade.amharic.reset();
            throw;
        }
    }
    // The call keeps its own copy of the future, because the shared one may be reset or replaced
    // while it is suspended.
    const QFuture<std::shared_ptr<const AmharicIndex>> load = *facade.amharic;
    const int loadNumber = facade.amharicLoads;
    try {
        co_return co_await BackgroundWorker::awaitResult(load);
    } catch (...) {
        // Suppose two calls await load 1 and it fails. The first forgets it, and a retry starts
        // load 2 before the second call resumes. That call still holds number 1, sees 2 and leaves
        // the new load alone.
        if (facadeState().amharicLoads == loadNumber)
            facadeState().amharic.reset(); // the next call decodes again
        throw;
    }
}

// The verse's text in the chapter: the entry of the verse alone, else the first range that holds it.
std::optional<QString> lookUpAmharic(const AmharicIndex &index, const QString &book, int chapter, int verse)
{
    QString found;
    // The localised name is tried first, then the name as given, both as exact keys. Only when
    // neither is a key does the loop below compare the books one by one in file order.
    for (const QString &key : {localizedBookName(book, QStringLiteral("am")), book}) {
        if (index.chapters.contains(key)) {
            found = key;
            break;
        }
    }
    for (qsizetype i = 0; found.isEmpty() && i < index.books.size(); ++i) {
        if (matchesBibleBook(index.books.at(i), book))
            found = index.books.at(i);
    }
    // value() gives an empty default for an unknown book or chapter, so a book that was not found
    // ends in nullopt without a check of its own.
    const QList<Verse> verses = index.chapters.value(found).value(chapter);
    // Two passes, so that the order in the file does not matter: with entries 3-5 and 4, verse 4
    // gets the entry of its own even if the range stands first, and verse 5 gets the range.
    for (const Verse &entry : verses)
        if (entry.verse() == verse && !entry.verseEnd())
            return entry.text();
    for (const Verse &entry : verses)
        if (entry.verse() <= verse && verse <= entry.verseEnd().value_or(entry.verse()))
            return entry.text();
    return std::nullopt;
}

// The first sources: the study database (opened when none is held) and the grouped file.
struct Fallbacks
{
    std::shared_ptr<StudyDatabase> database;
    std::shared_ptr<const GroupedMap> grouped;
};

QCoro::Task<Fallbacks> ensureLoaded()
{
    Fallbacks sources;
    sources.database = co_await StudyDatabase::shared();
    FacadeState &facade = facadeState();
    // There is no suspension between this test and the assignment, so calls that overlap cannot
    // both start a load. The await of the database stands before it for that reason as well:
    // whatever happened meanwhile is seen here.
    if (!facade.grouped) {
        const QString path = DownloadService::localPath(StrongsService::groupedFileName());
        facade.grouped = BackgroundWorker::start(readGrouped, path);
    }
    const QFuture<std::shared_ptr<const GroupedMap>> grouped = *facade.grouped;
    sources.grouped = co_await BackgroundWorker::awaitResult(grouped);
    co_return sources;
}

// Nothing means that the map lacks the verse. A verse that is there without text or ids comes back
// as a GroupedVerse with unset fields.
std::optional<GroupedVerse> groupedVerse(const Fallbacks &sources, const QString &book, int chapter, int verse)
{
    if (!sources.grouped)
        return std::nullopt;
    const auto it = sources.grouped->constFind(groupedKey(book, QString::number(chapter), QString::number(verse)));
    return it == sources.grouped->constEnd() ? std::nullopt : std::optional<GroupedVerse>(*it);
}

// The SQLite reader's answer, or nothing when it failed otherwise than by damage (logged). A damaged
// file is removed and reported to the caller.
template<typename Result>
QCoro::Task<std::optional<Result>> fromSqlite(QString lookup, QCoro::Task<Result> query)
{
    try {
        co_return co_await std::move(query);
    } catch (const StrongsDatabaseDamaged &e) {
        debugLog(QStringLiteral("The Strong's database is damaged and is removed: ") + e.message());
        DownloadService::clearFile(StrongsServiceSqlite::fileName());
        // Damage ends the query instead of leading on to the next source. The handler below
        // belongs to the same try and does not catch this error, so it reaches the caller of the
        // query.
        throw AppError(StrongsService::damagedMessage());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Strong's %1: the SQLite lookup failed, falling back: %2").arg(lookup, errorText(e)));
    }
    // Nothing stands for a failed lookup. A lookup that worked but found nothing gives a set
    // optional holding an empty Result, so callers have to test both.
    co_return std::nullopt;
}
} // namespace

QCoro::Task<StrongsPositionMap> StrongsService::getPositionMapping(QString book, int chapter, int verse)
{
    const auto fromFile = co_await fromSqlite(QStringLiteral("position mapping"),
                                              StrongsServiceSqlite::getPositionMapping(book, chapter, verse));
    if (fromFile && !fromFile->isEmpty())
        co_return *fromFile;
    const Fallbacks sources = co_await ensureLoaded();
    if (sources.database) {
        // The verse maps are keyed by the three-letter code, unlike the verse texts of the same
        // database, which getKjvVerseText asks for by the book name as given.
        const QList<study::VerseMapRow> rows = co_await sources.database->verseMapRows(bookCodeForVerseMap(book), chapter, verse);
        if (!rows.isEmpty()) {
            StrongsPositionMap map;
            for (const study::VerseMapRow &row : rows)
                map.insert(row.pos, row.strongId);
            co_return map;
        }
    }
    co_return StrongsPositionMap();
}

QCoro::Task<QString> StrongsService::getKjvVerseText(QString book, int chapter, int verse)
{
    const auto fromFile = co_await fromSqlite(QStringLiteral("text"), StrongsServiceSqlite::getKjvVerseText(book, chapter, verse));
    // Three cases lead on to the next source: the lookup failed, the verse is not in the file, or
    // its text is empty.
    if (fromFile && *fromFile && !(*fromFile)->isEmpty())
        co_return **fromFile;
    const Fallbacks sources = co_await ensureLoaded();
    if (sources.database) {
        // A row ends the search even when its text is null: the answer is then empty and the
        // grouped file is not asked.
        if (const std::optional<study::VerseTextRow> row = co_await sources.database->verseTextRow(book, chapter, verse))
            co_return row->text.value_or(QString());
    }
    if (const std::optional<GroupedVerse> grouped = groupedVerse(sources, book, chapter, verse))
        co_return grouped->text.value_or(QString());
    co_return QString();
}

QCoro::Task<QStringList> StrongsService::getStrongsForVerse(QString book, int chapter, int verse)
{
    const auto fromFile = co_await fromSqlite(QStringLiteral("verse"), StrongsServiceSqlite::getStrongsForVerse(book, chapter, verse));
    if (fromFile && !fromFile->isEmpty())
        co_return *fromFile;
    const Fallbacks sources = co_await ensureLoaded();
    // Only the grouped file is asked here. ensureLoaded still opens the study database, since it
    // always prepares both sources.
    if (const std::optional<GroupedVerse> grouped = groupedVerse(sources, book, chapter, verse))
        co_return grouped->strongs.value_or(QStringList());
    co_return QStringList();
}

QCoro::Task<std::optional<QVariantMap>> StrongsService::getEntry(QString id)
{
    const auto fromFile = co_await fromSqlite(QStringLiteral("entry"), StrongsServiceSqlite::getEntry(id));
    if (fromFile && *fromFile)
        co_return **fromFile;
    const Fallbacks sources = co_await ensureLoaded();
    if (!sources.database)
        co_return std::nullopt;
    // The key is trimmed and upper-cased, so " h430 " is looked up as "H430". Leading zeros are
    // kept.
    const std::optional<study::StrongEntry> stored = co_await sources.database->strongEntry(id.trimmed().toUpper());
    if (!stored)
        co_return std::nullopt;
    QStringList translations;
    // Splitting an empty text still gives one empty part, which the test below drops; "love,,
    // charity" gives "love" and "charity".
    for (const QString &part : stored->translationList.value_or(QString()).split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty())
            translations.append(part.trimmed());
    }
    // The total is the length of the occurrence list, so this goes through the whole chain of
    // sources again, SQLite first.
    const QList<StrongsOccurrence> occurrences = co_await getOccurrences(id);
    // The keys match those of parseStrongsDescription, but a missing value is an empty text here,
    // where that method leaves the key out, and there is no "pronunciation".
    co_return QVariantMap{{QStringLiteral("id"), stored->key},
                          {QStringLiteral("lang"), stored->lang.value_or(QString())},
                          {QStringLiteral("lemma"), stored->lemma.value_or(QString())},
                          {QStringLiteral("transliteration"), stored->transliteration.value_or(QString())},
                          {QStringLiteral("description"), stored->description.value_or(QString())},
                          {QStringLiteral("translation_list"), translations},
                          {QStringLiteral("usage"), QVariantMap{{QStringLiteral("total_count"), int(occurrences.size())}}}};
}

QCoro::Task<QList<StrongsOccurrence>> StrongsService::getOccurrences(QString id)
{
    const auto fromFile = co_await fromSqlite(QStringLiteral("occurrences"), StrongsServiceSqlite::getOccurrences(id));
    if (fromFile && !fromFile->isEmpty())
        co_return *fromFile;
    const Fallbacks sources = co_await ensureLoaded();
    QList<StrongsOccurrence> occurrences;
    if (sources.database) {
        const QList<study::StrongOccurrence> rows = co_await sources.database->strongOccurrences(id);
        // These rows bring no verse text, so the field stays unset and toMap leaves out its key.
        for (const study::StrongOccurrence &row : rows)
            occurrences.append({row.book, int(row.chapter), int(row.verse), std::nullopt});
    }
    co_return occurrences;
}

QCoro::Task<std::optional<QString>> StrongsService::getAmharicVerseText(QString book, int chapter, int verse,
                                                                         QList<Verse> loadedAmharic)
{
    // The first entry that fits wins, so a range standing before the verse's own entry is taken.
    // An entry with empty text is passed over, and the search can still end in the built-in text.
    for (const Verse &loaded : std::as_const(loadedAmharic)) {
        if (loaded.chapter() == chapter && loaded.verse() <= verse && verse <= loaded.verseEnd().value_or(loaded.verse())
            && !loaded.text().isEmpty() && matchesBibleBook(loaded.book(), book))
            co_return loaded.text();
    }
    try {
        const std::shared_ptr<const AmharicIndex> index = co_await amharicIndex();
        co_return lookUpAmharic(*index, book, chapter, verse);
    } catch (const std::exception &e) {
        // A failure is answered like a missing verse. amharicIndex has already forgotten the
        // failed load, so the next call tries again.
        debugLog(QStringLiteral("Error getting Amharic verse text: ") + errorText(e));
    }
    co_return std::nullopt;
}

QString StrongsService::bookCodeForVerseMap(const QString &book)
{
    static const QHash<QString, QString> codes = [] {
        static const char *const inOrder[66] = {
            "Gen", "Exo", "Lev", "Num", "Deu", "Jos", "Jdg", "Rut", "1Sa", "2Sa", "1Ki", "2Ki", "1Ch", "2Ch",
            "Ezr", "Neh", "Est", "Job", "Psa", "Pro", "Ecc", "Son", "Isa", "Jer", "Lam", "Eze", "Dan", "Hos",
            "Joe", "Amo", "Oba", "Jon", "Mic", "Nah", "Hab", "Zep", "Hag", "Zec", "Mal", "Mat", "Mar", "Luk",
            "Jhn", "Act", "Rom", "1Co", "2Co", "Gal", "Eph", "Php", "Col", "1Th", "2Th", "1Ti", "2Ti", "Tit",
            "Phm", "Heb", "Jas", "1Pe", "2Pe", "1Jn", "2Jn", "3Jn", "Jud", "Rev"};
        QHash<QString, QString> table;
        // The two lists are matched by position alone: "Jhn" has index 42, so BOOK_ORDER must have
        // John there. A book added or moved in one list must be added or moved in the other.
        for (int i = 0; i < 66; ++i)
            table.insert(BOOK_ORDER.at(i), QLatin1String(inOrder[i]));
        return table;
    }();
    return codes.value(book, book);
}

void StrongsService::resetForTests()
{
    if (facadeState().grouped)
        facadeState().grouped->waitForFinished();
    if (facadeState().amharic) {
        try {
            facadeState().amharic->waitForFinished();
        } catch (...) {
            // a failed decode is forgotten all the same
        }
    }
    const int loads = facadeState().amharicLoads; // kept, so that a decode still running is told apart
    facadeState() = FacadeState();
    // If the count started again from 0, the next load would be number 1 once more, and a call
    // still waiting for an old load 1 could reset it.
    facadeState().amharicLoads = loads;
    StrongsServiceSqlite::resetForTests();
    StudyDatabase::resetSharedForTests();
    StrongsLexicon::resetForTests();
}
