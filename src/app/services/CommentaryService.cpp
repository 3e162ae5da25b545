/*
 * Answers lookups of quotations by verse, from the study database where possible and otherwise
 * from a map of the whole file in memory. getCommentariesFor opens the database, has
 * importCommentariesOnce fill it, and queries it; without a usable store it falls back to
 * commentaryMap. Both routes read the file through walkCommentaryFile, so they see the same texts
 * in the same order. Flags, futures and run numbers live in one CommentaryState, and code that
 * resumes after a wait compares the generation before it changes that state.
 */
#include "services/CommentaryService.h"

#include "db/StudyDatabase.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Json.h"
#include "services/DownloadService.h"
#include "utils/BoundedText.h"

#include <QFile>
#include <QFuture>
#include <QHash>
#include <QCoro/QCoroSignal>
#include <cctype>
#include <charconv>
#include <memory>
#include <simdjson.h>

namespace {
using CommentaryMap = QHash<QString, QList<CommentaryEntry>>;

// The file is not an object of verses (or cannot be read).
class CommentaryFileDamaged : public AppError
{
public:
    using AppError::AppError;
};

// What all lookups share. A coroutine may resume after the state has moved on, so flights, parse
// runs and the generation are numbered, and a late finisher compares its own number before it
// writes here.
struct CommentaryState
{
    std::shared_ptr<StudyDatabase> database;
    bool imported = false; // the study database holds the file's quotations
    bool importing = false; // an import is in flight
    int importFlight = 0;   // names the latest import
    // -1 matches no import, since the first one gets number 1.
    int failedFlight = -1;  // the import that failed last, with its failure
    std::exception_ptr importFailure;
    std::shared_ptr<const CommentaryMap> map;
    // Set while a parse is in flight; the lookup that takes its result clears it.
    std::optional<QFuture<std::shared_ptr<const CommentaryMap>>> parsing;
    int parseRun = 0; // names the parse in flight
    int generation = 0; // moved on by resetForTests
};

CommentaryState &commentaryState()
{
    static CommentaryState state;
    return state;
}

QString commentaryFilePath()
{
    return DownloadService::localPath(CommentaryService::fileName());
}

// Forgets the map and the imported flag along with the file, so the next lookup checks the store
// and the file afresh.
void discardCommentaryFile()
{
    CommentaryState &s = commentaryState();
    DownloadService::clearFile(CommentaryService::fileName());
    s.map.reset();
    s.imported = false;
}

// A failure to load counts as a damaged file, a missing one included, so callers check first that
// the file exists.
simdjson::padded_string readCommentaryFile(const QString &path)
{
    // Read straight into simdjson's padded buffer: the file is large, and a copy through a
    // QByteArray doubles what is allocated and touched.
    simdjson::padded_string text;
    const simdjson::error_code error = simdjson::padded_string::load(QFile::encodeName(path).toStdString()).get(text);
    if (error)
        throw CommentaryFileDamaged(QString::fromUtf8(simdjson::error_message(error)));
    return text;
}

// A member's text: a string as it is, another scalar in its JSON form, null as missing ("").
std::string_view commentaryMemberText(simdjson::ondemand::value value)
{
    using simdjson::ondemand::json_type;
    // The views returned point into the file's text or the parser's buffers, so nothing is copied
    // here. Malformed JSON throws simdjson_error, which the walk turns into CommentaryFileDamaged.
    switch (value.type().value()) {
    case json_type::string:
        return value.get_string().value();
    case json_type::object: {
        simdjson::ondemand::object object = value.get_object();
        return object.raw_json().value();
    }
    case json_type::array: {
        simdjson::ondemand::array array = value.get_array();
        return array.raw_json().value();
    }
    case json_type::null:
        return {};
    default: {
        // The raw token of a number or boolean can carry the white space that follows it; "12"
        // before a line break must read as "12".
        std::string_view token = value.raw_json_token();
        while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
            token.remove_suffix(1);
        return token;
    }
    }
}

// Walks the file's verses in order and hands every quotation that is an object to
// visit(key, author, quote, source), the texts UTF-8 and valid until the walk ends; every 1000
// quotations onProgress gets the share of the file walked. Throws CommentaryFileDamaged when the
// text is not an object of verses.
template<typename Visit>
void walkCommentaryFile(const simdjson::padded_string &text, Visit &&visit, const std::function<void(double)> &onProgress)
{
    using namespace simdjson;
    try {
        ondemand::parser parser;
        // The text is parsed as the walk advances, so damage near the end shows up only after
        // earlier quotations have been visited. Whoever collects them must drop them when the walk
        // throws.
        ondemand::document document = parser.iterate(text);
        qint64 quotations = 0;
        for (auto field : document.get_object()) {
            const std::string_view key = field.unescaped_key().value();
            ondemand::value value = field.value();
            // A verse whose value is not an array is skipped and does not count as damage.
            if (value.type() != ondemand::json_type::array)
                continue;
            for (ondemand::value element : value.get_array()) {
                if (element.type() != ondemand::json_type::object)
                    continue;
                // Fresh for each quotation, so a member that is missing reads as "" and does not
                // keep the text of the quotation before.
                std::string_view author, quote, source;
                for (auto member : element.get_object()) {
                    const std::string_view name = member.unescaped_key().value();
                    if (name == "author")
                        author = commentaryMemberText(member.value());
                    else if (name == "quote")
                        quote = commentaryMemberText(member.value());
                    else if (name == "source")
                        source = commentaryMemberText(member.value());
                }
                // A text too long to lay out is cut here, for the store and the map alike.
                std::optional<std::string> boundedAuthor = BoundedText::boundedUtf8(author);
                // The result is empty when the text needs no cut, and the original view is passed
                // on. A cut text lives in these local strings, so a visitor must use or copy it
                // before it returns.
                std::optional<std::string> boundedQuote = BoundedText::boundedUtf8(quote);
                std::optional<std::string> boundedSource = BoundedText::boundedUtf8(source);
                visit(key, boundedAuthor ? std::string_view(*boundedAuthor) : author,
                      boundedQuote ? std::string_view(*boundedQuote) : quote,
                      boundedSource ? std::string_view(*boundedSource) : source);
                if (++quotations % 1000 == 0 && onProgress) {
                    // The distance from the start of the text over its size: 3 MB into a file of
                    // 12 MB reports 0.25. A position that cannot be told skips the report and the
                    // walk goes on.
                    auto location = document.current_location();
                    if (!location.error())
                        onProgress(double(location.value() - text.data()) / double(text.size()));
                }
            }
        }
    } catch (const simdjson_error &e) {
        throw CommentaryFileDamaged(QString::fromUtf8(e.what()));
    }
}

// "1 Corinthians 13:4" -> book "1 Corinthians", chapter 13, verse 4; false for a key without a blank or
// whose last word is not two parts joined by ":". A part that is not a number reads as 0.
bool commentaryKeyParts(std::string_view key, std::string_view &book, qint64 &chapter, qint64 &verse)
{
    // The last blank separates the book from the reference, because book names such as "1
    // Corinthians" contain blanks themselves.
    const size_t blank = key.rfind(' ');
    if (blank == std::string_view::npos)
        return false;
    const std::string_view reference = key.substr(blank + 1);
    const size_t colon = reference.find(':');
    // Exactly one ":" is accepted; "3:16:2" is refused.
    if (colon == std::string_view::npos || reference.find(':', colon + 1) != std::string_view::npos)
        return false;
    const auto number = [](std::string_view part) -> qint64 {
        qint64 value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be digits: "16" gives 16, while "16a" stops before its end and gives
        // 0, as does a number too large for the type.
        return error == std::errc() && end == part.data() + part.size() ? value : 0;
    };
    book = key.substr(0, blank);
    chapter = number(reference.substr(0, colon));
    verse = number(reference.substr(colon + 1));
    return true;
}

// Runs on a worker and touches no shared state. The keys stay whole, as "John 3:16", and
// quotations under a repeated key gather in one list in file order.
std::shared_ptr<const CommentaryMap> parseCommentaryFile(const QString &path)
{
    const simdjson::padded_string text = readCommentaryFile(path);
    auto map = std::make_shared<CommentaryMap>();
    walkCommentaryFile(text, [&map](std::string_view key, std::string_view author, std::string_view quote, std::string_view source) {
        (*map)[Json::toQ(key)].append({Json::toQ(author), Json::toQ(quote), Json::toQ(source)});
    }, {});
    return map;
}

// One import from start to end. Nobody awaits this coroutine, so it catches every failure, leaves
// it in the shared state for the waiting lookups and signals importEnded on each path.
QCoro::Task<> runCommentaryImport(std::shared_ptr<StudyDatabase> database, int flight, int generation)
{
    CommentaryImportProgress *progress = CommentaryImportProgress::instance();
    bool imported = false;
    std::exception_ptr failure;
    try {
        qint64 count = co_await database->commentaryCount();
        const QString path = commentaryFilePath();
        // A store that already has quotations is not filled again. With an empty store and no file
        // the import ends without a failure, and the lookup goes on to the map.
        if (count == 0 && QFile::exists(path)) {
            progress->start();
            // Runs away from the application's thread, so it captures copies and never touches
            // commentaryState.
            StudyDatabase::CommentaryProducer produce = [path, progress](const StudyDatabase::CommentarySink &store) {
                const simdjson::padded_string text = readCommentaryFile(path);
                const auto report = [progress](double share) {
                    // Queued to the thread of the progress object, so its members and signals are
                    // not used from the worker.
                    QMetaObject::invokeMethod(progress, [progress, share] { progress->report(share); }, Qt::QueuedConnection);
                };
                walkCommentaryFile(text, [&store](std::string_view key, std::string_view author, std::string_view quote, std::string_view source) {
                    study::CommentaryText record{{}, 0, 0, author, quote, source};
                    // A key that cannot be split into book, chapter and verse is left out of the
                    // store; this call also fills those three members of the record.
                    if (commentaryKeyParts(key, record.bookEn, record.chapter, record.verse))
                        store(record);
                }, report);
            };
            count = co_await database->putCommentaryStream(std::move(produce));
        }
        // Stays false when nothing was stored, so lookups keep using the map and check again next
        // time.
        imported = count > 0;
    } catch (const CommentaryFileDamaged &e) {
        debugLog(QStringLiteral("Commentary JSON decode failed, discarding cached file: ") + e.message());
        // An import that outlived a reset must not remove a file that belongs to the new state.
        if (commentaryState().generation == generation)
            discardCommentaryFile();
        failure = std::make_exception_ptr(AppError(CommentaryService::damagedMessage()));
    } catch (...) {
        failure = std::current_exception();
    }
    CommentaryState &s = commentaryState();
    // The flags and the failure are set before importEnded is sent, because the waiting lookups
    // read them as soon as they resume.
    if (s.generation == generation) {
        s.imported = imported;
        s.importing = false;
        if (failure) {
            s.failedFlight = flight;
            s.importFailure = failure;
        }
    }
    progress->finish();
    emit progress->importEnded();
}

// Imports the file unless the study database holds quotations; one import at a time, shared by the
// lookups that arrive while it runs. Its failure reaches each of them.
QCoro::Task<> importCommentariesOnce(std::shared_ptr<StudyDatabase> database)
{
    CommentaryState &s = commentaryState();
    const int generation = s.generation;
    // The flag is raised before the coroutine starts, since it runs at once up to its first wait
    // and may lower the flag again.
    if (!s.importing) {
        s.importing = true;
        runCommentaryImport(database, ++s.importFlight, generation);
    }
    const int flight = s.importFlight;
    // The signal is shared by all imports, so the condition is tested again after each one. If the
    // import is already over, the loop is not entered and no signal is missed.
    while (commentaryState().importing && commentaryState().generation == generation)
        co_await qCoro(CommentaryImportProgress::instance(), &CommentaryImportProgress::importEnded);
    const CommentaryState &after = commentaryState();
    // Comparing the number keeps a lookup from throwing the failure of an earlier import.
    if (after.generation == generation && after.failedFlight == flight)
        std::rethrow_exception(after.importFailure);
}

// The in-memory map, parsed on a worker once; null while the file is missing.
QCoro::Task<std::shared_ptr<const CommentaryMap>> commentaryMap()
{
    CommentaryState &s = commentaryState();
    if (s.map)
        co_return std::shared_ptr<const CommentaryMap>(s.map);
    const QString path = commentaryFilePath();
    if (!s.parsing) {
        if (!QFile::exists(path))
            co_return std::shared_ptr<const CommentaryMap>();
        s.parsing = BackgroundWorker::start([path] { return parseCommentaryFile(path); });
        ++s.parseRun;
    }
    // Copied, because the first lookup to resume clears the shared future while others still hold
    // theirs.
    const QFuture<std::shared_ptr<const CommentaryMap>> parsing = *s.parsing;
    const int run = s.parseRun;
    const int generation = s.generation;
    // Whether this parse is still the one in flight when it ends.
    const auto current = [run, generation] {
        const CommentaryState &after = commentaryState();
        return after.parsing && after.parseRun == run && after.generation == generation;
    };
    try {
        std::shared_ptr<const CommentaryMap> map = co_await BackgroundWorker::awaitResult(parsing);
        // The first lookup to resume stores the map and clears the parse; the others find it no
        // longer current and just return the same map.
        if (current()) {
            commentaryState().map = map;
            commentaryState().parsing.reset();
        }
        co_return map;
    } catch (const CommentaryFileDamaged &e) {
        // Only the first lookup to resume removes the file, so a new download begun meanwhile is
        // not deleted; each of them still fails with the message.
        if (current()) {
            commentaryState().parsing.reset();
            debugLog(QStringLiteral("Commentary JSON parse failed, discarding cached file: ") + e.message());
            discardCommentaryFile();
        }
        throw AppError(CommentaryService::damagedMessage());
    }
}

QList<CommentaryEntry> commentaryEntries(const QList<study::Commentary> &records)
{
    QList<CommentaryEntry> entries;
    entries.reserve(records.size());
    for (const study::Commentary &record : records)
        entries.append({record.author, record.quote, record.source});
    return entries;
}
} // namespace

QVariantMap CommentaryEntry::toVariantMap() const
{
    return {{QStringLiteral("author"), author}, {QStringLiteral("quote"), quote}, {QStringLiteral("source"), source}};
}

CommentaryImportProgress *CommentaryImportProgress::instance()
{
    static CommentaryImportProgress progress;
    return &progress;
}

void CommentaryImportProgress::start()
{
    m_running = true;
    m_share = 0;
    emit changed();
}

// Reports are queued and can arrive after finish; without this test a late one would pull the
// share back below 1.
void CommentaryImportProgress::report(double share)
{
    if (!m_running)
        return;
    m_share = share;
    emit changed();
}

// Does nothing unless start was called, so an import that found the store already filled can call
// it without a signal to the views.
void CommentaryImportProgress::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_share = 1;
    emit changed();
}

// Tries the store first and the map second. A damaged database or a failed query leads on to the
// map; any other import failure, a damaged file included, reaches the caller.
QCoro::Task<QList<CommentaryEntry>> CommentaryService::getCommentariesFor(QString bookEn, int chapter, int verse)
{
    const int generation = commentaryState().generation;
    if (!commentaryState().database || commentaryState().database->isDamaged()) {
        std::shared_ptr<StudyDatabase> opened = co_await StudyDatabase::shared();
        // Overlapping lookups can open the same database; only a different one replaces it, so the
        // imported flag set by another lookup is kept.
        if (commentaryState().generation == generation && opened != commentaryState().database) {
            commentaryState().database = opened;
            commentaryState().imported = false; // a new file holds nothing yet
        }
    }
    std::shared_ptr<StudyDatabase> database = commentaryState().database;
    if (database && !commentaryState().imported) {
        try {
            co_await importCommentariesOnce(database);
        } catch (const StudyDatabaseDamaged &e) {
            debugLog(QStringLiteral("Commentary import failed, answering from the file: ") + e.message());
            // Clears the local pointer only, which makes this lookup skip the query. The shared
            // pointer stays, and isDamaged makes the next lookup open the database again.
            database.reset();
        }
    }
    if (database && commentaryState().imported) {
        try {
            const QList<study::Commentary> records = co_await database->commentaries(bookEn, chapter, verse);
            co_return commentaryEntries(records);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Commentary query failed, answering from the file: ") + errorText(e));
        }
    }
    const std::shared_ptr<const CommentaryMap> map = co_await commentaryMap();
    if (!map)
        co_return QList<CommentaryEntry>();
    // The key is rebuilt as the file writes it: "John", 3 and 16 give "John 3:16". An unknown key
    // gives an empty list.
    co_return map->value(bookEn + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse));
}

void CommentaryService::resetForTests()
{
    CommentaryState &s = commentaryState();
    s.database.reset();
    s.imported = false;
    s.importing = false;
    s.failedFlight = -1;
    s.importFailure = nullptr;
    s.map.reset();
    s.parsing.reset();
    // Makes imports, parses and waits begun earlier recognise themselves as outdated. The flight
    // number is not reset, so no number is used twice.
    ++s.generation;
    CommentaryImportProgress::instance()->finish();
}
