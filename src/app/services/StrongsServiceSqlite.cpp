/*
 * Runs every query as a job on a single worker thread, which alone opens, uses and closes the
 * SQLite file, so the connection and its prepared statements need no lock. runQuery takes a job
 * there and sorts the outcomes, while openFile gives each job a connection that fits the file now
 * on disk. The verse queries fetch the tagged text through verseText and leave its parsing to
 * StrongsText. The queries by number check the id before any job is started.
 */
#include "services/StrongsServiceSqlite.h"

#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Sqlite.h"
#include "services/DownloadService.h"
#include "utils/BoundedText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <memory>
#include <sqlite3.h>

namespace {
// The open file with its statements, prepared once. The file is checked as a downloaded file is
// (whole, and the tables the queries read real tables: a view in place of one could run without end);
// preparing the statements checks that the columns are there. strongs_usage is read only when it is a
// real table.
struct OpenFile
{
    // A throw from the check or from any prepare leaves no object behind, so an OpenFile that
    // exists has all its required statements ready. openFile decides what the error means.
    explicit OpenFile(const QString &path)
        : file(SqliteConnection::openChecked(path, SqliteConnection::Mode::ReadOnly, {"chapters", "texts", "strongs"})),
          connection(*file),
          bookRow(connection.prepare("SELECT _id FROM chapters WHERE title = ?1 LIMIT 1")),
          verseRow(connection.prepare("SELECT text FROM texts WHERE chapter_id = ?1 AND chapter_num = ?2 AND rank = ?3 LIMIT 1")),
          entry(connection.prepare("SELECT number, is_hebrew, description FROM strongs WHERE number = ?1 AND is_hebrew = ?2 LIMIT 1")),
          occurrences(connection.prepare("SELECT c.title AS book, t.chapter_num, t.rank, t.text FROM texts t "
                                         "JOIN chapters c ON t.chapter_id = c._id WHERE t.text LIKE ?1 "
                                         "ORDER BY t.chapter_id, t.chapter_num, t.rank")),
          count(connection.prepare("SELECT COUNT(*) AS count FROM texts WHERE text LIKE ?1"))
    {
        SqliteStatement table = connection.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'strongs_usage'");
        // Without the table the optional stays empty, and occurrenceCount counts matching verses
        // instead.
        if (table.next())
            usage.emplace(connection.prepare("SELECT verses FROM strongs_usage WHERE id = ?1"));
        const QFileInfo info(path);
        size = info.size();
        modified = info.lastModified();
    }

    // The order of these members matters. They are initialised from the top down, so the
    // connection exists before the statements are prepared, and destroyed from the bottom up, so
    // the statements go before the connection closes.
    std::unique_ptr<SqliteConnection> file;
    SqliteConnection &connection;
    SqliteStatement bookRow;
    SqliteStatement verseRow;
    SqliteStatement entry;
    SqliteStatement occurrences;
    SqliteStatement count;
    std::optional<SqliteStatement> usage;
    // The file's identity when opened: a file put in its place is opened anew.
    qint64 size = 0;
    QDateTime modified;
};

// The reader's worker and the open file, which only that worker touches.
struct Reader
{
    Reader()
    {
        // One thread makes the jobs run one after another. They share the prepared statements, so
        // two at once would overwrite each other's bindings and rows. Without an expiry that
        // thread also stays while idle, so the open file keeps to the same one.
        worker.setMaxThreadCount(1);
        worker.setExpiryTimeout(-1);
    }
    QThreadPool worker;
    std::unique_ptr<OpenFile> file;
};

Reader &reader()
{
    static Reader state;
    return state;
}

// The open that failed for another reason than damage: logged with its own line.
class OpenFailed : public AppError
{
public:
    using AppError::AppError;
};

// On the worker: the open file, opened (again) when needed; nullptr when there is no file. Whatever
// else is in its place (a folder) is damage.
OpenFile *openFile(const QString &path)
{
    Reader &state = reader();
    const QFileInfo info(path);
    // exists() follows links, so it is false for a link whose target is gone. The second test
    // keeps such a link from counting as no file; the open below then fails on it.
    if (!info.exists() && !info.isSymLink()) {
        state.file.reset();
        return nullptr;
    }
    // Either difference is enough: a new file of the same size but another modification time is
    // opened anew. The old connection is closed first.
    if (state.file && (state.file->size != info.size() || state.file->modified != info.lastModified()))
        state.file.reset();
    if (!state.file) {
        try {
            state.file = std::make_unique<OpenFile>(path);
        } catch (const SqliteError &e) {
            // SQLITE_ERROR while preparing: a column the queries need is missing.
            if (e.isUnreadable() || e.code() == SQLITE_ERROR)
                throw StrongsDatabaseDamaged(e.message());
            // The assignment above did not take place, so no file is held and the next query tries
            // to open it again.
            throw OpenFailed(e.message());
        }
    }
    return state.file.get();
}

// Runs a query on the reader's worker. No file gives the empty result; a damaged file closes the
// connection and throws StrongsDatabaseDamaged; any other failure is logged with the line's prefix and
// gives the empty result.
template<typename Result, typename Query>
QCoro::Task<Result> runQuery(QString failureLine, Result empty, Query query)
{
    const QString path = DownloadService::localPath(StrongsServiceSqlite::fileName());
    // The job holds copies of the path, the empty result and the query, so it does not depend on
    // the coroutine's own variables while it runs on the other thread.
    auto job = [path, empty, query]() -> Result {
        OpenFile *file = openFile(path);
        if (!file)
            return empty;
        try {
            return query(*file);
        } catch (const SqliteError &e) {
            if (!e.isUnreadable())
                throw;
            // The connection is closed before the error leaves the worker, because the caller
            // removes the file in answer to it. Other SQLite errors keep the connection for the
            // next query.
            reader().file.reset();
            throw StrongsDatabaseDamaged(e.message());
        }
    };
    try {
        co_return co_await BackgroundWorker::runIn(&reader().worker, std::move(job));
    } catch (const StrongsDatabaseDamaged &) {
        // Damage is passed on unchanged; caught by a later handler, it would turn into an empty
        // result and the caller would never remove the file.
        throw;
    } catch (const OpenFailed &e) {
        debugLog(QStringLiteral("Error initializing Strong's database: ") + e.message());
    } catch (const std::exception &e) {
        debugLog(failureLine + errorText(e));
    }
    co_return empty;
}

// The stored text of a verse; nothing when the book or the verse is not in the file.
std::optional<QString> verseText(OpenFile &file, const QString &book, int chapter, int verse)
{
    // The statements are kept between queries and usually stopped at their first row. SQLite
    // refuses new bindings on a statement in that state, so each use starts with a reset.
    file.bookRow.reset();
    file.bookRow.bind(1, book);
    if (!file.bookRow.next())
        return std::nullopt;
    const qint64 bookId = file.bookRow.integer(0);
    file.verseRow.reset();
    file.verseRow.bind(1, bookId).bind(2, chapter).bind(3, verse);
    if (!file.verseRow.next())
        return std::nullopt;
    return BoundedText::bounded(file.verseRow.text(0));
}

QString likePattern(const QString &id)
{
    // "h430" becomes "%[[H430]]%". The closing brackets matter: without them a search for H43
    // would also find H430.
    return QStringLiteral("%[[") + id.toUpper() + QStringLiteral("]]%");
}

qint64 occurrenceCount(OpenFile &file, const QString &id)
{
    // The table is preferred because the other way has to test the text of every verse, as a
    // pattern with a leading "%" cannot use an index. An id missing from the table counts as 0 and
    // is not counted by the second way.
    if (file.usage) {
        file.usage->reset();
        file.usage->bind(1, id.toUpper());
        return file.usage->next() ? file.usage->integer(0) : 0;
    }
    file.count.reset();
    file.count.bind(1, likePattern(id));
    return file.count.next() ? file.count.integer(0) : 0;
}

std::optional<QString> firstCapture(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}
} // namespace

QVariantMap StrongsOccurrence::toMap() const
{
    QVariantMap map{{QStringLiteral("book"), book}, {QStringLiteral("chapter"), chapter}, {QStringLiteral("verse"), verse}};
    // The key is present only when a text is known, so readers of the map must allow for its
    // absence.
    if (text)
        map.insert(QStringLiteral("text"), *text);
    return map;
}

QCoro::Task<StrongsPositionMap> StrongsServiceSqlite::getPositionMapping(QString book, int chapter, int verse)
{
    // This method is no coroutine and returns at once, so the query captures its arguments by
    // value; references would dangle by the time the worker runs it. A missing verse is parsed as
    // an empty text.
    return runQuery(QStringLiteral("Error getting position mapping: "), StrongsPositionMap(),
                    [book, chapter, verse](OpenFile &file) {
                        return StrongsText::positionMap(verseText(file, book, chapter, verse).value_or(QString()));
                    });
}

QCoro::Task<std::optional<QString>> StrongsServiceSqlite::getKjvVerseText(QString book, int chapter, int verse)
{
    return runQuery(QStringLiteral("Error getting KJV verse text: "), std::optional<QString>(),
                    [book, chapter, verse](OpenFile &file) -> std::optional<QString> {
                        // A missing verse stays unset and is not turned into empty text, so
                        // callers can tell the two apart.
                        if (const std::optional<QString> text = verseText(file, book, chapter, verse))
                            return StrongsText::plainText(*text);
                        return std::nullopt;
                    });
}

QCoro::Task<QStringList> StrongsServiceSqlite::getStrongsForVerse(QString book, int chapter, int verse)
{
    return runQuery(QStringLiteral("Error getting Strong's for verse: "), QStringList(),
                    [book, chapter, verse](OpenFile &file) {
                        return StrongsText::tagIds(verseText(file, book, chapter, verse).value_or(QString()));
                    });
}

QCoro::Task<std::optional<QVariantMap>> StrongsServiceSqlite::getEntry(QString id)
{
    if (!StrongsText::isLookupId(id)) {
        debugLog(QStringLiteral("Error getting Strong's entry: not a Strong's number: \"%1\"").arg(id));
        // As the method is no coroutine itself, a small one supplies the finished task. It
        // captures nothing, so it does not matter that the lambda is gone after the call.
        return []() -> QCoro::Task<std::optional<QVariantMap>> { co_return std::nullopt; }();
    }
    return runQuery(QStringLiteral("Error getting Strong's entry: "), std::optional<QVariantMap>(),
                    [id](OpenFile &file) -> std::optional<QVariantMap> {
                        const QString upper = id.toUpper();
                        bool isNumber = false;
                        // "H430" gives number 430 with is_hebrew 1, "G25" gives 25 with 0. Digits
                        // too many for 64 bits clear isNumber, and the id counts as not found.
                        const qint64 number = upper.mid(1).toLongLong(&isNumber);
                        if (!isNumber)
                            return std::nullopt;
                        file.entry.reset();
                        file.entry.bind(1, number).bind(2, upper.startsWith(u'H') ? 1 : 0);
                        if (!file.entry.next())
                            return std::nullopt;
                        // The entry carries the id as the caller wrote it; the upper-cased form
                        // serves the lookup only.
                        QVariantMap entry = parseStrongsDescription(id, file.entry.text(2));
                        entry.insert(QStringLiteral("usage"),
                                     QVariantMap{{QStringLiteral("total_count"), occurrenceCount(file, id)}});
                        return entry;
                    });
}

QCoro::Task<QList<StrongsOccurrence>> StrongsServiceSqlite::getOccurrences(QString id)
{
    if (!StrongsText::isLookupId(id))
        return []() -> QCoro::Task<QList<StrongsOccurrence>> { co_return {}; }();
    return runQuery(QStringLiteral("Error getting occurrences: "), QList<StrongsOccurrence>(), [id](OpenFile &file) {
        QList<StrongsOccurrence> occurrences;
        file.occurrences.reset();
        file.occurrences.bind(1, likePattern(id));
        // The rows come sorted by book, chapter and verse, and the list keeps that order. A verse
        // that has the number several times is still one row and so one occurrence.
        while (file.occurrences.next())
            occurrences.append({file.occurrences.text(0), int(file.occurrences.integer(1)), int(file.occurrences.integer(2)),
                                StrongsText::plainText(BoundedText::bounded(file.occurrences.text(3)))});
        return occurrences;
    });
}

QVariantMap StrongsServiceSqlite::parseStrongsDescription(const QString &id, const QString &description)
{
    QVariantMap entry{{QStringLiteral("id"), id},
                      {QStringLiteral("lang"), id.toUpper().startsWith(u'H') ? QStringLiteral("hebrew") : QStringLiteral("greek")}};
    // Each field runs from its "name::" to the next "$": "wrd::abc$trans::def" gives the lemma
    // "abc" and the transliteration "def". An empty field does not match, and its key is then left
    // out of the entry.
    static const QRegularExpression lemmaField(QStringLiteral("wrd::([^$]+)"));
    static const QRegularExpression transliterationField(QStringLiteral("trans::([^$]+)"));
    static const QRegularExpression pronunciationField(QStringLiteral("pron::([^$]+)"));
    static const QRegularExpression definitionField(QStringLiteral("definition::([^$]+)"));
    // This field ends at a "|" as well, so whatever follows one is not taken for a translation.
    static const QRegularExpression usageField(QStringLiteral("usage::([^$|]+)"));
    static const QRegularExpression markup(QStringLiteral("<[^>]+>"));
    static const QRegularExpression braces(QStringLiteral("\\{([^}]+)\\}"));
    if (const auto lemma = firstCapture(description, lemmaField))
        entry.insert(QStringLiteral("lemma"), BoundedText::bounded(lemma->trimmed()));
    if (const auto transliteration = firstCapture(description, transliterationField))
        entry.insert(QStringLiteral("transliteration"), BoundedText::bounded(transliteration->trimmed()));
    if (const auto pronunciation = firstCapture(description, pronunciationField))
        entry.insert(QStringLiteral("pronunciation"), BoundedText::bounded(pronunciation->trimmed()));
    if (auto definition = firstCapture(description, definitionField)) {
        // Tags are dropped with their brackets, while braces lose only themselves: "<i>to
        // {make}</i>" becomes "to make".
        definition->remove(markup).replace(braces, QStringLiteral("\\1"));
        entry.insert(QStringLiteral("description"), BoundedText::bounded(definition->trimmed()));
    }
    if (auto usage = firstCapture(description, usageField)) {
        QStringList translations;
        // The entity becomes a space before the split, so that trimming can remove it:
        // "love,&nbsp;charity" gives "love" and "charity".
        for (const QString &part : usage->replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).split(QLatin1Char(','))) {
            if (!part.trimmed().isEmpty())
                translations.append(BoundedText::bounded(part.trimmed()));
        }
        entry.insert(QStringLiteral("translation_list"), translations);
    }
    return entry;
}

void StrongsServiceSqlite::resetForTests()
{
    Reader &state = reader();
    // The file is closed on the worker, since no other thread may touch it. With one thread this
    // runs after the jobs queued before it, and the wait makes sure it is closed on return.
    state.worker.start([] { reader().file.reset(); });
    state.worker.waitForDone();
}
