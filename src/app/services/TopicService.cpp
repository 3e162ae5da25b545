/*
 * Turns the topic asset into searchable topics and picks the verses their references name out of a
 * version's text. TopicService::load() hands the reading and parsing to a background worker;
 * callers that arrive meanwhile share that read, and a successful result stays cached for later
 * calls. Parsing is strict: a malformed record ends the whole parse through fail(), while a
 * reference whose chapters or verses are out of bounds is only dropped. readTopicPassages works
 * apart from the cache, on the JSON and the references it is given.
 */
#include "services/TopicService.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "services/VersionText.h"
#include "utils/AmharicFuzzySearch.h"
#include "utils/BookNameMapping.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFuture>
#include <algorithm>
#include <simdjson.h>

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw AppError(message);
}

// Failures name the topic by its zero-based position in the array, because a topic whose id cannot
// be read has nothing else to be known by. A missing key, the text "3" and the number 3.0 all fail
// here.
int intField(const OJson &object, const char *key, int topicIndex)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        fail(QStringLiteral("Topic %1: \"%2\" is not an integer").arg(topicIndex).arg(QLatin1String(key)));
    const qint64 value = found->get<qint64>();
    // The value is read as 64 bits first, so that 2147483648 is refused instead of being cut down
    // to a negative int.
    if (value < INT_MIN || value > INT_MAX)
        fail(QStringLiteral("Topic %1: \"%2\" is out of range").arg(topicIndex).arg(QLatin1String(key)));
    return int(value);
}

TopicLabel labelFromJson(const OJson &object, int topicIndex)
{
    const auto name = object.is_object() ? object.find("name") : OJson::const_iterator();
    // For anything but an object, name is an empty iterator that must not be compared or followed;
    // the is_object() test has to stay first so that the rest is skipped.
    if (!object.is_object() || name == object.end() || !name->is_string())
        fail(QStringLiteral("Topic %1: a label has no text \"name\"").arg(topicIndex));
    const auto tags = object.find("tags");
    const auto letter = object.find("alphabet_category");
    if (tags == object.end() || !tags->is_array() || letter == object.end() || !letter->is_string())
        fail(QStringLiteral("Topic %1: a label lacks its \"tags\" or \"alphabet_category\"").arg(topicIndex));
    TopicLabel label;
    label.name = Json::toQ(name->get<std::string>());
    label.letter = Json::toQ(letter->get<std::string>());
    for (const OJson &tag : *tags) {
        if (!tag.is_string())
            fail(QStringLiteral("Topic %1: a tag is not text").arg(topicIndex));
        label.tags.append(Json::toQ(tag.get<std::string>()));
    }
    return label;
}

BibleTopic topicFromJson(const OJson &object, int topicIndex)
{
    if (!object.is_object())
        fail(QStringLiteral("Topic %1 is not an object").arg(topicIndex));
    BibleTopic topic;
    topic.id = intField(object, "id", topicIndex);
    topic.type = intField(object, "type", topicIndex);
    const auto labels = object.find("labels");
    // An empty object is refused too, since BibleTopic::label() falls back to the first label and
    // needs one to exist.
    if (labels == object.end() || !labels->is_object() || labels->empty())
        fail(QStringLiteral("Topic %1: \"labels\" is not an object of labels").arg(topicIndex));
    QStringList searchParts;
    for (auto it = labels->begin(); it != labels->end(); ++it) {
        TopicLabel label = labelFromJson(it.value(), topicIndex);
        // The names and tags of all languages go into one search text, so a query finds the topic
        // whichever language is displayed.
        searchParts << label.name + QLatin1Char(' ') + label.tags.join(QLatin1Char(' '));
        topic.labels.append({Json::toQ(it.key()), std::move(label)});
    }
    // Kept with the topic: the shared normalisation cache is too small for every topic's labels.
    topic.searchForm = AmharicFuzzySearch::normalize(searchParts.join(QLatin1Char(' ')), true, false).text;
    const auto references = object.find("references");
    if (references == object.end() || !references->is_array())
        fail(QStringLiteral("Topic %1: \"references\" is not an array").arg(topicIndex));
    for (const OJson &entry : *references) {
        if (!entry.is_object())
            fail(QStringLiteral("Topic %1: a reference is not an object").arg(topicIndex));
        TopicReference reference{intField(entry, "bookIndex", topicIndex), intField(entry, "chapter", topicIndex),
                                 intField(entry, "verse", topicIndex), intField(entry, "endChapter", topicIndex),
                                 intField(entry, "endVerse", topicIndex)};
        // This check comes before the chapter check because the index is used there to look up the
        // chapter count and, in the log line, the book's name.
        if (reference.bookIndex < 0 || reference.bookIndex >= BOOK_ORDER.size())
            fail(QStringLiteral("Topic %1: book index %2 is not one of the 66 books").arg(topicIndex).arg(reference.bookIndex));
        const int chapters = bookChapterCount(reference.bookIndex);
        // Only the order of the chapters and the lower bound of the verses are checked; the number
        // of verses in a chapter is not known here. In a book of 4 chapters, 3:1 to 5:2 is dropped
        // and 3:1 to 4:2 is kept.
        if (reference.chapter < 1 || reference.endChapter < reference.chapter || reference.endChapter > chapters
            || reference.verse < 1 || reference.endVerse < 1) {
            debugLog(QStringLiteral("Topic %1: skipped the reference %2, outside %3 (%4 chapters)")
                         .arg(topic.id)
                         .arg(reference.display(QStringLiteral("en")), reference.book())
                         .arg(chapters));
            continue;
        }
        topic.references.append(reference);
    }
    return topic;
}

struct LoadResult
{
    TopicList topics;
    QString error;
};

// Reports failure as a value: topics is null and error holds the text. load() tells success from
// failure by that null alone, and each caller waiting for the same read can then throw its own
// error.
LoadResult readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    try {
        return {std::make_shared<const QList<BibleTopic>>(parseBibleTopics(file.readAll())), {}};
    } catch (const std::exception &e) {
        return {nullptr, errorText(e)};
    }
}

// What load(), cachedTopics() and resetForTests() share. It has no lock, so they must run on one
// thread; readAsset, which goes to the worker, does not touch it.
struct ServiceState
{
    TopicList cached;
    std::optional<QFuture<LoadResult>> inFlight;
    int generation = 0; // of the load in flight
};

ServiceState &topicState()
{
    static ServiceState s;
    return s;
}
} // namespace

QString TopicReference::book() const
{
    return BOOK_ORDER.value(bookIndex);
}

QString TopicReference::display(const QString &language) const
{
    QString text = localizedBookName(book(), language) + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':')
        + QString::number(verse);
    // The end is shortened as far as it stays clear: 1:3 to 2:4 gives "1:3-2:4", 1:3 to 1:5 gives
    // "1:3-5", and a single verse stays "1:3".
    if (endChapter != chapter)
        text += QLatin1Char('-') + QString::number(endChapter) + QLatin1Char(':') + QString::number(endVerse);
    else if (endVerse != verse)
        text += QLatin1Char('-') + QString::number(endVerse);
    return text;
}

const TopicLabel &BibleTopic::label(const QString &language) const
{
    // Tries the asked language, then English, then whichever label comes first. The result refers
    // into this topic and must not outlive it.
    for (const auto &[code, label] : labels)
        if (code == language)
            return label;
    for (const auto &[code, label] : labels)
        if (code == u"en")
            return label;
    return labels.first().second; // a parsed topic has at least one label
}

QStringList BibleTopic::queryWords(const QString &query)
{
    // The query has to be normalised compatibly with searchForm, or its words would not be found
    // there. Splitting once lets a caller test many topics with the same words through
    // matchesWords.
    return AmharicFuzzySearch::normalizeForSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool BibleTopic::matchesWords(const QStringList &queryWords) const
{
    // Each word may occur anywhere in the search text, also inside a longer word or in another
    // label than its neighbour. A query without words matches every topic.
    return std::all_of(queryWords.cbegin(), queryWords.cend(),
                       [this](const QString &word) { return searchForm.contains(word); });
}

bool BibleTopic::matches(const QString &query) const
{
    return matchesWords(queryWords(query));
}

QList<BibleTopic> parseBibleTopics(const QByteArray &json)
{
    QString error;
    const std::optional<OJson> document = Json::parse(json, &error);
    if (!document)
        fail(QStringLiteral("The topics are not JSON: ") + error);
    if (!document->is_array())
        fail(QStringLiteral("The topics are not a JSON array"));
    QList<BibleTopic> topics;
    topics.reserve(qsizetype(document->size()));
    int index = 0;
    // The first bad entry throws out of the loop, so the caller gets either the complete list or
    // none.
    for (const OJson &entry : *document)
        topics.append(topicFromJson(entry, index++));
    return topics;
}

namespace {
void addVerses(const simdjson::dom::object &chapterEntries, const QString &bookKey, int chapter,
               const TopicReference &reference, QList<Verse> &verses)
{
    for (const auto field : chapterEntries) {
        const std::string_view key = field.key;
        const size_t dash = key.find('-');
        // An entry's key is one verse or a span. "16" has no dash, so the whole key is read and
        // serves as both ends; "16-18" gives 16 and 18. Keys that are not numbers are passed over.
        const std::optional<int> first = VersionText::readInt(key.substr(0, dash));
        const std::optional<int> last = dash == std::string_view::npos ? first
                                                                       : VersionText::readInt(key.substr(key.rfind('-') + 1));
        if (!first || !last)
            continue;
        // An entry is kept when it overlaps the reference, not only when it lies inside. For 3:16
        // to 3:17, the entry "15-16" stays because its last verse reaches 16, while "18" is left
        // out by the next test. Chapters between the first and the last have no verse limit.
        if (chapter == reference.chapter && *last < reference.verse)
            continue;
        if (chapter == reference.endChapter && reference.endVerse < *first)
            continue;
        std::string_view text;
        // A verse is either plain text or an object with a "text" member. Any other shape counts
        // as empty and is skipped below, so one odd entry does not fail the passage.
        if (field.value.is_object()) {
            if (field.value["text"].get_string().get(text) != simdjson::SUCCESS)
                text = {};
        } else if (field.value.get_string().get(text) != simdjson::SUCCESS) {
            text = {};
        }
        const QString verseText = Json::toQ(text);
        if (verseText.trimmed().isEmpty())
            continue;
        verses.append(Verse(bookKey, chapter, *first, verseText, *last != *first ? std::optional<int>(*last) : std::nullopt));
    }
}
} // namespace

QList<TopicPassage> readTopicPassages(const QByteArray &json, const QList<TopicReference> &references)
{
    // The parser owns the memory behind every element, object and string view taken from the
    // document, so it must live until the last passage is built.
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.parse(json.constData(), size_t(json.size())).get(document) != simdjson::SUCCESS)
        fail(QStringLiteral("The version text is not JSON"));
    simdjson::dom::object top;
    if (document.get_object().get(top) != simdjson::SUCCESS)
        fail(QStringLiteral("The version text is not an object of books"));
    std::vector<std::pair<QString, simdjson::dom::element>> books;
    for (const auto field : top)
        books.emplace_back(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), field.value);

    // Each book is looked up once, however many references name it.
    QHash<int, std::optional<std::pair<QString, simdjson::dom::object>>> bookByIndex;
    QList<TopicPassage> passages;
    passages.reserve(references.size());
    for (const TopicReference &reference : references) {
        auto found = bookByIndex.find(reference.bookIndex);
        // A book that is not found is remembered as an empty entry, so it is not searched for
        // again. Among several matching keys the first in the version wins.
        if (found == bookByIndex.end()) {
            simdjson::dom::object object;
            std::optional<std::pair<QString, simdjson::dom::object>> entry;
            for (const auto &[key, value] : books) {
                if (matchesBibleBook(key, reference.book())) {
                    if (value.get_object().get(object) != simdjson::SUCCESS)
                        fail(QStringLiteral("The book \"%1\" of the version is not an object").arg(key));
                    entry.emplace(key, object);
                    break;
                }
            }
            found = bookByIndex.insert(reference.bookIndex, entry);
        }
        // Every reference gets its passage, in the order given, even when it has no verses;
        // results can therefore be paired with references by position.
        TopicPassage passage{reference, {}};
        if (*found) {
            const auto &[bookKey, book] = **found;
            // Bounded by the book, whatever the reference claims.
            const int lastChapter = std::min(reference.endChapter, bookChapterCount(reference.bookIndex));
            for (int chapter = std::max(reference.chapter, 1); chapter <= lastChapter; ++chapter) {
                simdjson::dom::object chapterEntries;
                // A chapter that is absent or not an object is skipped, and the passage keeps the
                // verses of the others.
                if (book[std::to_string(chapter)].get_object().get(chapterEntries) != simdjson::SUCCESS)
                    continue;
                addVerses(chapterEntries, bookKey, chapter, reference, passage.verses);
            }
            // The entries come in the order of the JSON, where "10" may stand before "2"; here
            // they are put in numeric order. Entries starting at the same verse keep their order
            // from the file.
            std::stable_sort(passage.verses.begin(), passage.verses.end(), [](const Verse &a, const Verse &b) {
                return a.chapter() != b.chapter() ? a.chapter() < b.chapter() : a.verse() < b.verse();
            });
        }
        passages.append(std::move(passage));
    }
    return passages;
}

QCoro::Task<TopicList> TopicService::load()
{
    ServiceState &s = topicState();
    if (s.cached)
        co_return s.cached;
    if (!s.inFlight) {
        s.inFlight = BackgroundWorker::start(readAsset, Folders::assetPath(assetName));
        ++s.generation;
    }
    // The future and its generation are copied before the wait, because another waiter or
    // resetForTests() may clear or replace the shared ones meanwhile.
    const QFuture<LoadResult> future = *s.inFlight;
    const int generation = s.generation;
    const LoadResult result = co_await BackgroundWorker::awaitResult(future);
    ServiceState &after = topicState();
    // The first waiter to resume clears the read and stores its result; later ones find nothing in
    // flight and just return theirs. If load 1 was reset (generation 2) and a new load began (3),
    // the waiter of 1 leaves the new one alone. After a failure nothing is cached, so the next
    // call reads the asset again.
    if (after.inFlight && after.generation == generation) {
        after.inFlight.reset();
        if (result.topics)
            after.cached = result.topics;
    }
    if (!result.topics)
        throw AppError(result.error);
    co_return result.topics;
}

TopicList TopicService::cachedTopics()
{
    // Null until a load has succeeded; this starts none.
    return topicState().cached;
}

void TopicService::resetForTests()
{
    ServiceState &s = topicState();
    s.cached.reset();
    s.inFlight.reset();
    ++s.generation; // a load still running is not kept
}
