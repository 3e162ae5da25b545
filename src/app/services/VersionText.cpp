/*
 * Reads a version's JSON (book, then chapter, then verse key) into verses, book lists or the text
 * of one verse. Each parse function builds a Document, takes its top-level object and walks down
 * the levels with simdjson's on-demand reader, which goes forward through the text and decodes
 * values as they are reached. Results are copied into Qt types before the Document goes, since the
 * reader's values and views point into its buffers. Heading rules are applied by parseBook alone;
 * the other readers leave a heading inside the verse text. Values of an unexpected kind are
 * skipped or give an empty result, while broken JSON throws InvalidJson.
 */
#include "services/VersionText.h"

#include "models/ChapterKey.h"
#include "platform/Json.h"
#include "utils/CheckedUtf8.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <simdjson.h>

namespace ondemand = simdjson::ondemand;

namespace {
// Runs a parse, turning simdjson's errors (broken JSON, a value of an unexpected kind) into InvalidJson.
template<typename Parse>
auto reportingJsonErrors(Parse parse)
{
    // The on-demand reader reports errors while values are read, not up front, so the whole walk
    // has to run inside parse and not just the opening of the document. Other exceptions pass
    // through unchanged.
    try {
        return parse();
    } catch (const simdjson::simdjson_error &e) {
        throw VersionText::InvalidJson(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
    }
}

// A string value as text. Its UTF-8 has been checked with the whole document: a string without
// escapes (nearly every verse) is decoded where it lies in the JSON (which has the parser's padding
// after it), the rest from the parser's unescaped copy.
QString stringText(ondemand::value value)
{
    // The last quote in the token is the closing one: for "ab" followed by a blank it is at index
    // 3, so substr(1, 2) gives ab.
    const std::string_view token = value.raw_json_token(); // the quoted string and any blanks after it
    const std::string_view inside = token.substr(1, token.rfind('"') - 1);
    if (inside.find('\\') == std::string_view::npos)
        return CheckedUtf8::toQString(inside, qsizetype(simdjson::SIMDJSON_PADDING));
    return CheckedUtf8::toQString(value.get_string());
}

// A member value as text: a string as it is, a number or boolean in its JSON form; null, an object or
// an array give nothing.
std::optional<QString> memberText(ondemand::value value)
{
    switch (value.type()) {
    case ondemand::json_type::string:
        return stringText(value);
    case ondemand::json_type::number:
    case ondemand::json_type::boolean: {
        // The raw token of a number or boolean can run on over blanks up to the next JSON sign, so
        // they are cut off: 12 and a line break become 12.
        std::string_view token = value.raw_json_token();
        while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
            token.remove_suffix(1);
        return Json::toQ(token);
    }
    default:
        return std::nullopt;
    }
}

// Reads one verse entry; nothing for an entry of another kind or without text.
std::optional<Verse> readVerseEntry(const QString &book, int chapter, std::string_view key, ondemand::value entry,
                               bool applyHeadingRules)
{
    // A range key sets both ends: "3-5" gives verse 3 with verseEnd 5.
    const VersionText::VerseKey verseKey = VersionText::parseVerseKey(key);
    QString text;
    std::optional<QString> title;
    switch (entry.type()) {
    case ondemand::json_type::string:
        text = stringText(entry);
        // A heading is looked for in plain strings of verse 1, which includes keys that are not a
        // number, as they read as 1. An object entry brings its own "title" instead.
        if (applyHeadingRules && verseKey.verse == 1) {
            VersionText::HeadedText headed = VersionText::splitHeading(text);
            text = std::move(headed.text);
            title = std::move(headed.title);
        }
        break;
    case ondemand::json_type::object:
        // Members may come in any order, and a repeated one replaces the value before it. A "text"
        // that is null or a list becomes empty, which drops the entry below.
        for (auto field : entry.get_object()) {
            const std::string_view name = field.unescaped_key();
            if (name == "text")
                text = memberText(field.value()).value_or(QString());
            else if (name == "title")
                title = memberText(field.value());
        }
        // An empty title is made none, so that a verse either has a title with text or has no
        // title.
        if (title && title->isEmpty())
            title.reset();
        break;
    default:
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    return Verse(book, chapter, verseKey.verse, std::move(text), verseKey.verseEnd, std::move(title));
}

// Appends the verses of one chapter object, and with byChapter adds them to their chapter there too
// (while their records are at hand).
void readChapter(const QString &book, int chapter, ondemand::object entries, bool applyHeadingRules,
                 QList<Verse> &out, ChapterMap *byChapter = nullptr)
{
    // out may already hold other chapters and books; first marks where this chapter's verses
    // start, so that mid(first) hands on just these.
    const qsizetype first = out.size();
    for (auto field : entries) {
        const std::string_view key = field.unescaped_key();
        if (std::optional<Verse> verse = readVerseEntry(book, chapter, key, field.value(), applyHeadingRules))
            out.append(std::move(*verse));
    }
    // A chapter without a usable verse adds no run. Two keys of a book that read as the same
    // number, such as "1" and "+1", each add their own run under one chapter key.
    if (byChapter && out.size() > first)
        byChapter->appendRun(ChapterKey::make(book, chapter), out.mid(first));
}

// Appends the verses of one book object.
void readBook(const QString &book, ondemand::object chapters, bool applyHeadingRules, QList<Verse> &out,
              ChapterMap *byChapter = nullptr)
{
    for (auto field : chapters) {
        // A chapter key that is not an integer is read as chapter 1, the same fallback
        // parseVerseKey has for verses.
        const int chapter = VersionText::readInt(field.unescaped_key()).value_or(1);
        ondemand::value value = field.value();
        if (value.type() == ondemand::json_type::object)
            readChapter(book, chapter, value.get_object(), applyHeadingRules, out, byChapter);
    }
}

// simdjson reads a little past the end of its input: the text is read where it lies when its buffer
// has that room to spare (readVersionFile and the restore of the built-in text leave it), else it is
// copied into a padded buffer.
struct Document
{
    // text shares the bytes of json instead of copying them. The view is made from json's pointer
    // and stays valid because text holds a reference to that same buffer.
    explicit Document(const QByteArray &json) : text(json)
    {
        static_assert(VersionText::parsePadding >= qsizetype(simdjson::SIMDJSON_PADDING));
        if (text.data_ptr().freeSpaceAtEnd() >= VersionText::parsePadding) { // data_ptr() does not detach
            // The last argument is the readable capacity, text plus padding, which tells simdjson
            // how far it may read past the end.
            view = simdjson::padded_string_view(json.constData(), size_t(json.size()),
                                                size_t(json.size() + VersionText::parsePadding));
        } else {
            copy = simdjson::padded_string(json.constData(), size_t(json.size()));
            view = copy;
        }
    }
    QByteArray text; // keeps the bytes read in place alive
    simdjson::padded_string copy;
    simdjson::padded_string_view view;
    // Declared before document so that it is destroyed after it: the document works on the
    // parser's buffers.
    ondemand::parser parser;
    ondemand::document document;

    // The top-level object, or nothing when the top level is something else.
    std::optional<ondemand::object> topObject()
    {
        // The returned object reads through document and parser, so this Document has to outlive
        // it and whatever is taken from it. Calling this again would restart the parser and make
        // earlier values invalid.
        document = parser.iterate(view);
        if (document.type() != ondemand::json_type::object)
            return std::nullopt;
        return document.get_object().value();
    }
};

// Every verse of every book, in the order of the text, and with byChapter grouped by chapter.
std::optional<VersionVerses> parseWholeVersion(const QByteArray &json, bool byChapter)
{
    // No value means that the top level is not an object; an object without usable books gives a
    // version with no verses. A book whose value is not an object is passed over.
    return reportingJsonErrors([&]() -> std::optional<VersionVerses> {
        Document doc(json);
        std::optional<ondemand::object> books = doc.topObject();
        if (!books)
            return std::nullopt;
        VersionVerses version;
        ChapterMap *const chapters = byChapter ? &version.chapters : nullptr;
        for (auto field : *books) {
            const QString book = Json::toQ(field.unescaped_key());
            ondemand::value value = field.value();
            if (value.type() == ondemand::json_type::object)
                readBook(book, value.get_object(), false, version.verses, chapters);
        }
        return version;
    });
}
} // namespace

namespace VersionText {
std::optional<int> readInt(std::string_view text)
{
    // std::from_chars accepts a minus but no plus, so a leading plus is removed first: "+7" gives
    // 7.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12a" stops at the a and gives nothing, as do " 7", an
    // empty text and a number too large for int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

VerseKey parseVerseKey(std::string_view key)
{
    // Without a dash, substr(0, npos) is the whole key. "3-x" gives verse 3 without an end, "abc"
    // gives verse 1, and "-3" gives verse 1 with the end 3, since nothing stands before its dash.
    const size_t dash = key.find('-');
    VerseKey result;
    result.verse = readInt(key.substr(0, dash)).value_or(1);
    if (dash != std::string_view::npos)
        result.verseEnd = readInt(key.substr(dash + 1));
    return result;
}

// Tries the "::" separator first and then the known psalm titles; the first rule that leaves some
// verse text wins. A title is split off only when text remains, so a verse is not lost to its
// heading.
HeadedText splitHeading(const QString &text)
{
    static const QStringList headingWords{"መዝሙር", "ጸሎት", "ትምህርት", "ጽሕፈት", "እርገት",
                                          "አለቃ", "ምስጋና", "ሰሎሞን", "ሙሴ", "ዳዊት"};
    static const QStringList psalmTitles{"የዳዊት መዝሙር።", "መዝሙር።", "የዳዊት ጸሎት።", "ጸሎት።",
                                         "ትምህርት።", "የምስጋና መዝሙር።", "መዝሙርና ምስጋና።", "የጽሕፈት መዝሙር።"};
    const QString separator = QStringLiteral("::");

    // A heading before "::".
    if (const qsizetype at = text.indexOf(separator); at >= 0) {
        const QString heading = text.left(at).trimmed();
        const QString rest = text.mid(at + separator.size()).trimmed();
        // A "::" alone is not enough: what stands before it must end like a heading or contain one
        // of the heading words. Otherwise the text goes on to the title phrases with its "::"
        // still in place.
        const bool looksLikeHeading = heading.endsWith(QStringLiteral("።")) || heading.endsWith(QStringLiteral("፤"))
            || std::any_of(headingWords.begin(), headingWords.end(),
                           [&heading](const QString &word) { return heading.contains(word); });
        if (!rest.isEmpty() && looksLikeHeading)
            return {rest, heading};
    }
    // A psalm title at the start of the text.
    for (const QString &phrase : psalmTitles) {
        const qsizetype at = text.indexOf(phrase);
        if (at < 0)
            continue;
        // The title is everything up to the end of the phrase. When nothing follows, the next
        // phrase is tried.
        const qsizetype cut = at + phrase.size();
        if (cut == text.size())
            continue;
        QString rest = text.mid(cut).trimmed();
        // "::" is dropped whole, so no lone ":" is left at the start of the verse.
        while (rest.startsWith(QStringLiteral("፤")) || rest.startsWith(separator) || rest.startsWith(QLatin1Char(' ')))
            rest = rest.mid(rest.startsWith(separator) ? separator.size() : 1).trimmed();
        if (!rest.isEmpty())
            return {rest, text.left(cut).trimmed()};
    }
    // No rule matched: the text is returned as it came, not trimmed.
    return {text, std::nullopt};
}

std::optional<QList<Verse>> parseVersion(const QByteArray &json)
{
    std::optional<VersionVerses> version = parseWholeVersion(json, false);
    if (!version)
        return std::nullopt;
    return std::move(version->verses);
}

std::optional<VersionVerses> parseVersionWithChapters(const QByteArray &json)
{
    return parseWholeVersion(json, true);
}

QList<Verse> parseBook(const QByteArray &json, const QString &book)
{
    // Unlike the whole-version read, this splits headings off and sorts the verses.
    return reportingJsonErrors([&]() -> QList<Verse> {
        Document doc(json);
        std::optional<ondemand::object> books = doc.topObject();
        if (!books)
            return {};
        // Keys are compared as UTF-8 bytes, which saves making a QString of each book name. The
        // array is a local because the string_view made from it needs it to stay alive.
        const QByteArray wanted = book.toUtf8();
        QList<Verse> verses;
        for (auto field : *books) {
            if (field.unescaped_key().value() != std::string_view(wanted.constData(), size_t(wanted.size())))
                continue;
            ondemand::value value = field.value();
            if (value.type() == ondemand::json_type::object)
                readBook(book, value.get_object(), true, verses);
            // The first book of that name ends the walk, even if its value is not an object; the
            // books behind it are not visited.
            break;
        }
        // Sorts by number, so chapter 2 comes before chapter 10 whatever the order in the JSON.
        // The sort is stable: "3" and "3-4" both start at verse 3 and keep their order from the
        // text.
        std::stable_sort(verses.begin(), verses.end(), [](const Verse &a, const Verse &b) {
            return a.chapter() != b.chapter() ? a.chapter() < b.chapter() : a.verse() < b.verse();
        });
        return verses;
    });
}

QList<Verse> parseChapter(const QByteArray &json, const QString &book, int chapter)
{
    return reportingJsonErrors([&]() -> QList<Verse> {
        Document doc(json);
        std::optional<ondemand::object> books = doc.topObject();
        if (!books)
            return {};
        const QByteArray wantedBook = book.toUtf8();
        // The chapter is matched as text, not through readInt: for chapter 3 the key "3" is found,
        // "03" and "+3" are not.
        const std::string wantedChapter = std::to_string(chapter);
        for (auto bookField : *books) {
            if (bookField.unescaped_key().value() != std::string_view(wantedBook.constData(), size_t(wantedBook.size())))
                continue;
            ondemand::value chapters = bookField.value();
            if (chapters.type() != ondemand::json_type::object)
                return {};
            for (auto chapterField : chapters.get_object()) {
                if (chapterField.unescaped_key().value() != wantedChapter)
                    continue;
                ondemand::value entries = chapterField.value();
                if (entries.type() != ondemand::json_type::object)
                    return {};
                QList<Verse> verses;
                // Headings stay in the text here, and the verses keep the order of the JSON,
                // without the sort of parseBook.
                readChapter(book, chapter, entries.get_object(), false, verses);
                return verses;
            }
            return {};
        }
        return {};
    });
}

VerseLookup findVerse(const QByteArray &json, const std::function<bool(const QString &book)> &isBook, int chapter,
                      int verse)
{
    return reportingJsonErrors([&]() -> VerseLookup {
        Document doc(json);
        std::optional<ondemand::object> books = doc.topObject();
        VerseLookup lookup;
        if (!books)
            return lookup;
        // Set before the search, so a caller can tell a document of the wrong shape from a verse
        // that was not found.
        lookup.topIsObject = true;
        const std::string chapterKey = std::to_string(chapter);
        const std::string verseKey = std::to_string(verse);
        // A verse value's text: a string as it is, an object's "text" member, else empty.
        const auto textOfEntry = [](ondemand::value entry) -> QString {
            if (entry.type() == ondemand::json_type::string)
                return Json::toQ(entry.get_string());
            if (entry.type() == ondemand::json_type::object) {
                QString text;
                for (auto field : entry.get_object())
                    if (field.unescaped_key().value() == "text")
                        text = memberText(field.value()).value_or(QString());
                return text;
            }
            return QString();
        };
        for (auto bookField : *books) {
            const QString book = Json::toQ(bookField.unescaped_key());
            if (!isBook(book))
                continue;
            // The name is kept even when the chapter or verse is then missing, so the caller
            // learns which book was accepted. The first book isBook accepts is the one searched;
            // later ones are not tried.
            lookup.book = book;
            ondemand::value chapters = bookField.value();
            if (chapters.type() != ondemand::json_type::object)
                return lookup;
            for (auto chapterField : chapters.get_object()) {
                if (chapterField.unescaped_key().value() != chapterKey)
                    continue;
                ondemand::value entries = chapterField.value();
                if (entries.type() != ondemand::json_type::object)
                    return lookup;
                std::optional<QString> exact;
                std::optional<QString> inRange;
                // An exact key wins over a range wherever it stands, so the walk goes on after a
                // range is found. For verse 4, "3-5" is remembered, and a later "4" still replaces
                // it and ends the loop.
                for (auto entry : entries.get_object()) {
                    const std::string_view key = entry.unescaped_key();
                    if (key == verseKey) {
                        exact = textOfEntry(entry.value());
                        break;
                    }
                    // The first range that holds the verse is kept; later entries are then checked
                    // for the exact key alone.
                    if (inRange)
                        continue;
                    const size_t dash = key.find('-');
                    // A range has exactly one dash: "3" and "3-5-7" are both passed over.
                    if (dash == std::string_view::npos || key.find('-', dash + 1) != std::string_view::npos)
                        continue;
                    const std::optional<int> first = readInt(key.substr(0, dash));
                    const std::optional<int> last = readInt(key.substr(dash + 1));
                    // Both ends count: "3-5" holds verses 3, 4 and 5. Unlike in parseVerseKey, an
                    // end that is not a number rules the key out and does not become 1.
                    if (first && last && *first <= verse && verse <= *last)
                        inRange = textOfEntry(entry.value());
                }
                // An exact entry with empty text still hides the range, as value_or looks at
                // whether exact is set and not at its content. Text that is blank after trimming
                // leaves lookup.text as it was.
                const QString text = exact.value_or(inRange.value_or(QString())).trimmed();
                if (!text.isEmpty())
                    lookup.text = text;
                return lookup;
            }
            return lookup;
        }
        return lookup;
    });
}

std::optional<QList<Book>> parseBookList(const QByteArray &json)
{
    return reportingJsonErrors([&]() -> std::optional<QList<Book>> {
        Document doc(json);
        std::optional<ondemand::object> books = doc.topObject();
        if (!books)
            return std::nullopt;
        QList<Book> list;
        for (auto field : *books) {
            const QString name = Json::toQ(field.unescaped_key());
            ondemand::value value = field.value();
            if (value.type() != ondemand::json_type::object)
                continue;
            int chapters = 0;
            // Counts keys that read as integers, without looking at their values: "1", "2" and
            // "intro" make 2 chapters. The count is not the highest chapter number when numbers
            // are left out.
            for (auto chapter : value.get_object())
                if (readInt(chapter.unescaped_key()))
                    ++chapters;
            // A book without a numbered chapter is left out of the list.
            if (chapters > 0)
                list.append({name, chapters});
        }
        return list;
    });
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Checks the encoding alone: bytes that are not JSON can pass, and an empty array does.
    return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()));
}
} // namespace VersionText
