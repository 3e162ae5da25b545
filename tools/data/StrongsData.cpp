/*
 * Turns Strong's dictionary dumps and tagged verses into a lexicon, a database and JSON.
 * parseDictionary cuts a dump at its numbered headers and parseEntry sorts the text of each entry
 * into fields by the elements that enclose it. From the verses, renderings and verseCounts gather
 * how each number is translated and how often it occurs. writeDatabase joins both sides through
 * the entry's id, so the ids in the verses and those of the entries must have the same form.
 * groupedJson and lexiconJson give the same data as JSON objects.
 */
#include "StrongsData.h"

#include "platform/Sqlite.h"
#include "utils/BookNameTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace StrongsData {
namespace {
using SwordText::OJson;

QString decodeEntities(QString text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand comes last: decoded first, "&amp;lt;" would turn into "&lt;" and then wrongly
    // into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The word boundary keeps a short key such as "n" from matching the end of a longer attribute
// name. A missing attribute gives a null string, which toInt() reads as 0.
QString attribute(const QString &tag, const QString &key)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(key));
    const QRegularExpressionMatch match = pattern.match(tag);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Blanks collapsed, then the blanks and stray separators at either end removed.
QString tidy(const QString &text)
{
    QString out = text.simplified();
    static const QString stray = QStringLiteral(",; ");
    while (!out.isEmpty() && stray.contains(out.front()))
        out.remove(0, 1);
    while (!out.isEmpty() && stray.contains(out.back()))
        out.chop(1);
    return out;
}

// The text of one field of the description: the separators of the format cannot appear in a value.
QString fieldValue(QString text)
{
    text.replace(QLatin1Char('$'), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char(' '));
    return text.simplified();
}

// Where the definition gives way to the KJV renderings: ":--", ": -", ";--" and their spaced forms.
const QRegularExpression &renderingsSeparator()
{
    // A single dash counts only with blanks on both sides, so a colon directly followed by a
    // hyphenated ending does not cut the definition.
    static const QRegularExpression pattern(QStringLiteral(":\\s*--|:\\s+-\\s|;\\s*--"));
    return pattern;
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}
} // namespace

// Removes the braces around a word and sets a comma after it where the sentence goes on: "{ab}
// father" becomes "ab, father", "({ab}) father" becomes "(ab), father", and "{ab}; father" becomes
// "ab; father". A brace that is never closed is copied as it stands.
QString unbrace(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype close = c == u'{' ? text.indexOf(QLatin1Char('}'), i + 1) : -1;
        if (close < 0) {
            out.append(c);
            ++i;
            continue;
        }
        out.append(text.mid(i + 1, close - i - 1));
        i = close + 1;
        // Closing brackets are copied first so that the comma lands after them, not inside.
        while (i < text.size() && (text.at(i) == u')' || text.at(i) == u']'))
            out.append(text.at(i++));
        // Only looks ahead: i stays put, so the blanks themselves are copied by the main loop
        // after the comma.
        qsizetype next = i;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        // No comma at the end, or before punctuation of its own.
        if (next < text.size() && !QStringLiteral(",.;:").contains(text.at(next)))
            out.append(QLatin1Char(','));
    }
    return out;
}

// Walks the markup with a stack of open elements and sends each run of text to the fields whose
// element is open at any depth. The splitting into derivation, definition and KJV renderings
// follows at the end, on the collected text.
LexiconEntry parseEntry(const QString &markup, bool isHebrew)
{
    LexiconEntry entry;
    entry.isHebrew = isHebrew;
    entry.number = attribute(markup, QStringLiteral("n")).toInt();

    // The open elements, each with its kind: "orth", "trans", "writing", "pron", "def", "orig" or "".
    QStringList open;
    QString lemma, translit, pron, definition, origin, beforeDefinition;
    // These flags keep the first lemma, transliteration and pronunciation; later ones in the same
    // entry, such as those of words it cites, are not added.
    bool lemmaDone = false, translitDone = false, pronDone = false, definitionSeen = false;
    auto inside = [&open](const QString &kind) { return open.contains(kind); };
    auto addText = [&](const QString &text) {
        // Origin wins over definition, so an origin nested in a definition does not appear in
        // both.
        if (inside(QStringLiteral("orig")))
            origin += text;
        else if (inside(QStringLiteral("def")))
            definition += text;
        if (inside(QStringLiteral("orth")) && !lemmaDone)
            lemma += text;
        if (inside(QStringLiteral("trans")) && !translitDone)
            translit += text;
        if (inside(QStringLiteral("pron")) && !pronDone)
            pron += text;
        // Collects the loose text between the end of the pronunciation and the first definition,
        // which stands in as the derivation when a Greek entry has no origin text.
        if (pronDone && !definitionSeen && !inside(QStringLiteral("writing")) && !inside(QStringLiteral("pron")))
            beforeDefinition += text;
    };

    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype tagStart = markup.indexOf(QLatin1Char('<'), i);
        // The text before a tag is added before the tag changes the stack, so it still belongs to
        // the elements open until then.
        addText(decodeEntities(markup.mid(i, (tagStart < 0 ? markup.size() : tagStart) - i)));
        if (tagStart < 0)
            break;
        const qsizetype tagEnd = markup.indexOf(QLatin1Char('>'), tagStart);
        // An unfinished tag ends the walk; the fields read so far are kept.
        if (tagEnd < 0)
            break;
        const QString tag = markup.mid(tagStart, tagEnd - tagStart + 1);
        i = tagEnd + 1;
        const bool closing = tag.startsWith(QStringLiteral("</"));
        const bool selfClosing = tag.endsWith(QStringLiteral("/>"));
        static const QRegularExpression nameEnd(QStringLiteral("[\\s/>]"));
        const QString name = tag.mid(closing ? 2 : 1).section(nameEnd, 0, 0);
        // A self-closing tag has no closing partner and must not be pushed, or the stack would
        // stay one too deep. A line break becomes a blank so that words do not run together.
        if (selfClosing) {
            if (name == u"lb")
                addText(QStringLiteral(" "));
            continue;
        }
        if (!closing) {
            QString kind;
            if (name == u"orth") {
                const QString type = attribute(tag, QStringLiteral("type"));
                kind = type.isEmpty() ? QStringLiteral("orth") : type;
            } else if (name == u"pron" || name == u"def" || name == u"orig") {
                kind = name;
            }
            if (kind == u"def")
                definitionSeen = true;
            // Elements of no interest are pushed too, with an empty kind, because each closing tag
            // pops one item without comparing names. This relies on well-nested markup.
            open.append(kind);
            continue;
        }
        if (open.isEmpty())
            continue;
        const QString kind = open.takeLast();
        // An empty element does not count as the first one, so a later element with text can still
        // fill the field.
        if (kind == u"orth" && !lemma.trimmed().isEmpty())
            lemmaDone = true;
        else if (kind == u"trans" && !translit.trimmed().isEmpty())
            translitDone = true;
        else if (kind == u"pron")
            pronDone = true;
        else if (kind == u"def")
            definition += QLatin1Char(' '); // the parts of a definition split by other elements
    }

    entry.lemma = lemma.simplified();
    entry.translit = unbrace(translit).simplified();
    entry.pron = unbrace(pron).simplified();
    QString meaning = unbrace(definition.simplified());
    // The renderings are cut off before the semicolon is looked for, because they may contain
    // semicolons and ";--" is itself a separator. "a root; father:--chief" first gives the
    // renderings "chief" and leaves "a root; father".
    const QRegularExpressionMatch separator = renderingsSeparator().match(meaning);
    if (separator.hasMatch()) {
        entry.kjvDef = tidy(meaning.mid(separator.capturedEnd()));
        meaning = meaning.left(separator.capturedStart());
    }
    if (isHebrew) {
        // In a Hebrew entry the derivation stands before the first semicolon: "a root; father"
        // gives "a root" and "father". Without a semicolon everything is the definition and the
        // derivation stays empty.
        const qsizetype semicolon = meaning.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) {
            entry.derivation = tidy(meaning.left(semicolon));
            meaning = meaning.mid(semicolon + 1);
        }
    } else {
        entry.derivation = tidy(unbrace(origin.trimmed().isEmpty() ? beforeDefinition : origin));
    }
    entry.strongsDef = tidy(meaning);
    return entry;
}

// An entry reaches from the end of its header to the start of the next, so each is taken only when
// the following header, or the end of the text, is found.
QList<LexiconEntry> parseDictionary(const QByteArray &dump, bool isHebrew)
{
    QList<LexiconEntry> entries;
    const QString text = QString::fromUtf8(dump);
    static const QRegularExpression header(QStringLiteral("^\\$\\$\\$([0-9]+)\\s*$"), QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = header.globalMatch(text);
    QRegularExpressionMatch current;
    QSet<int> numbers; // the Hebrew dump holds one entry twice: the first is kept
    auto take = [&](qsizetype end) {
        // True on the first call, when no header has been read yet and there is nothing to take.
        if (!current.hasMatch())
            return;
        const QString markup = text.mid(current.capturedEnd(), end - current.capturedEnd());
        LexiconEntry entry = parseEntry(markup, isHebrew);
        // The header's number replaces the one parseEntry read from the markup; leading zeros
        // vanish, so "00430" is 430.
        entry.number = current.captured(1).toInt();
        if (entry.number > 0 && markup.contains(QStringLiteral("<entryFree")) && !numbers.contains(entry.number)) {
            numbers.insert(entry.number);
            entries.append(entry);
        }
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch next = it.next();
        // The previous entry must be taken before current moves on, since take reads its start and
        // number from current.
        take(next.capturedStart());
        current = next;
    }
    take(text.size());
    return entries;
}

// Counts how often each number is rendered by each wording and keeps the 20 most frequent, most
// used first. A word with several numbers counts its rendering for each of them.
QHash<QString, QStringList> renderings(const QList<SwordText::VerseRecord> &verses)
{
    struct Count
    {
        QString rendering;
        int uses = 0;
    };
    QHash<QString, QList<Count>> counts;
    for (const SwordText::VerseRecord &record : verses) {
        for (const SwordText::StrongWord &word : record.content.strongWords) {
            if (word.rendering.isEmpty())
                continue;
            for (const QString &id : word.ids) {
                QList<Count> &list = counts[id];
                auto found = std::find_if(list.begin(), list.end(), [&](const Count &c) { return c.rendering == word.rendering; });
                if (found == list.end())
                    list.append({word.rendering, 1});
                else
                    ++found->uses;
            }
        }
    }
    QHash<QString, QStringList> result;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        QList<Count> list = it.value();
        // The stable sort keeps renderings with equal counts in the order they first occur in the
        // verses, so the list is the same on every run.
        std::stable_sort(list.begin(), list.end(), [](const Count &a, const Count &b) { return a.uses > b.uses; });
        QStringList top;
        for (qsizetype i = 0; i < list.size() && i < 20; ++i)
            top.append(list.at(i).rendering);
        result.insert(it.key(), top);
    }
    return result;
}

// Adds one for each id strongIds() lists for a verse, so the figure is a number of verses as long
// as that list names no id twice.
QHash<QString, int> verseCounts(const QList<SwordText::VerseRecord> &verses)
{
    QHash<QString, int> counts;
    for (const SwordText::VerseRecord &record : verses)
        for (const QString &id : record.content.strongIds())
            ++counts[id];
    return counts;
}

// Writes the fields as name::value pairs joined by "$" and leaves out empty ones: lemma "ab" and
// definition "father" alone give "wrd::ab$definition::father". The derivation and the KJV
// renderings of the entry are not part of it.
QString description(const LexiconEntry &entry, const QStringList &usage)
{
    QStringList fields;
    auto add = [&fields](const char *name, const QString &value) {
        const QString cleaned = fieldValue(value);
        if (!cleaned.isEmpty())
            fields.append(QLatin1String(name) + QStringLiteral("::") + cleaned);
    };
    add("wrd", entry.lemma);
    add("trans", entry.translit);
    add("pron", entry.pron);
    add("definition", entry.strongsDef);
    add("usage", usage.join(QStringLiteral(", ")));
    return fields.join(QLatin1Char('$'));
}

// Builds the database beside the target under a ".part" name and moves it into place at the end,
// so an exception while filling it leaves the existing file untouched. A leftover from an earlier
// run is removed first, as its tables would make the CREATE statements fail.
void writeDatabase(const QString &path, const QList<SwordText::VerseRecord> &verses, const QList<LexiconEntry> &entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    {
        // The connection lives in its own block so that it is closed before the file is renamed.
        SqliteConnection db(partial);
        db.transaction([&] {
            db.run("CREATE TABLE chapters (_id INTEGER PRIMARY KEY, title TEXT NOT NULL)");
            db.run("CREATE TABLE texts (chapter_id INTEGER NOT NULL, chapter_num INTEGER NOT NULL, "
                   "rank INTEGER NOT NULL, text TEXT NOT NULL)");
            db.run("CREATE TABLE strongs (number INTEGER NOT NULL, is_hebrew INTEGER NOT NULL, description TEXT NOT NULL)");
            db.run("CREATE TABLE strongs_usage (id TEXT PRIMARY KEY, verses INTEGER NOT NULL)");

            QHash<QString, int> bookIds;
            SqliteStatement chapter = db.prepare("INSERT INTO chapters (_id, title) VALUES (?1, ?2)");
            for (int i = 0; i < 66; ++i) {
                const QString title = QString::fromUtf16(canonicalBooks[i].english);
                // Book ids are the position in canonicalBooks plus one, 1 to 66; texts.chapter_id
                // refers to them, so the "chapters" table in fact holds the books.
                bookIds.insert(title, i + 1);
                chapter.reset();
                chapter.bind(1, i + 1).bind(2, title).run();
            }
            SqliteStatement text = db.prepare("INSERT INTO texts (chapter_id, chapter_num, rank, text) VALUES (?1, ?2, ?3, ?4)");
            for (const SwordText::VerseRecord &record : verses) {
                // Checked first because value() would give an unknown book the id 0, which no row
                // of chapters has.
                if (!bookIds.contains(record.book))
                    fail(QStringLiteral("strongs.sqlite: unknown book %1").arg(record.book));
                text.reset();
                text.bind(1, bookIds.value(record.book)).bind(2, record.chapter).bind(3, record.verse);
                text.bind(4, record.content.taggedText).run();
            }
            const QHash<QString, QStringList> usage = renderings(verses);
            SqliteStatement strong = db.prepare("INSERT INTO strongs (number, is_hebrew, description) VALUES (?1, ?2, ?3)");
            for (const LexiconEntry &entry : entries) {
                strong.reset();
                strong.bind(1, entry.number).bind(2, entry.isHebrew ? 1 : 0);
                // An entry no verse uses gets an empty list, and its description then has no usage
                // field.
                strong.bind(3, description(entry, usage.value(entry.id()))).run();
            }
            const QHash<QString, int> counts = verseCounts(verses);
            SqliteStatement count = db.prepare("INSERT INTO strongs_usage (id, verses) VALUES (?1, ?2)");
            // In key order: the hash's order changes from run to run, and with it the file's size.
            QStringList ids = counts.keys();
            ids.sort();
            for (const QString &id : ids) {
                count.reset();
                count.bind(1, id).bind(2, counts.value(id)).run();
            }
            // Indexes are created after the rows, which builds each once instead of updating it
            // with every insert.
            db.run("CREATE INDEX texts_verse ON texts (chapter_id, chapter_num, rank)");
            db.run("CREATE INDEX strongs_number ON strongs (number, is_hebrew)");
        });
        // Stores statistics for SQLite's query planner, so it has to follow the data and the
        // indexes.
        db.run("ANALYZE");
    }
    // QFile::rename does not overwrite an existing file, so the old database has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        fail(QStringLiteral("cannot move %1 into place").arg(partial));
}

// Nests the verses as book, chapter, verse, with the numbers as string keys; operator[] creates
// the missing levels. A verse that occurs twice keeps its last record.
OJson groupedJson(const QList<SwordText::VerseRecord> &verses)
{
    OJson grouped = OJson::object();
    for (const SwordText::VerseRecord &record : verses) {
        // Made an array explicitly, so a verse without Strong's numbers has [] and not null.
        OJson ids = OJson::array();
        for (const QString &id : record.content.strongIds())
            ids.push_back(id.toStdString());
        grouped[record.book.toStdString()][std::to_string(record.chapter)][std::to_string(record.verse)] =
            {{"text", record.content.text().toStdString()}, {"strongs", ids}};
    }
    return grouped;
}

OJson lexiconJson(const QList<LexiconEntry> &entries)
{
    OJson lexicon = OJson::object();
    for (const LexiconEntry &entry : entries) {
        OJson value = OJson::object();
        auto add = [&value](const char *key, const QString &text) {
            // A missing key means the entry has no such field; readers must not expect all six.
            if (!text.isEmpty())
                value[key] = text.toStdString();
        };
        add("lemma", entry.lemma);
        add("translit", entry.translit);
        add("pron", entry.pron);
        add("derivation", entry.derivation);
        add("strongs_def", entry.strongsDef);
        add("kjv_def", entry.kjvDef);
        lexicon[entry.id().toStdString()] = value;
    }
    return lexicon;
}
} // namespace StrongsData
