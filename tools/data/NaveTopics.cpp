/*
 * Turns a dump of the Nave module into the JSON array of topics. parseDump cuts the dump into
 * entries and hands the markup of each to parseEntry, which separates headings, references and
 * pointers in one pass. topicsJson then walks the entries twice: first it gathers the names of
 * entries without references under the entries they point to, then it resolves references through
 * parseOsisRef and writes the topics with those names as extra tags. The versification passed in
 * supplies the last verse where a reference ends in a bare chapter.
 */
#include "NaveTopics.h"

#include "utils/BookNameTables.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace NaveTopics {
namespace {
// Works in one pass from left to right, so decoded text is not read again: "&amp;lt;" becomes
// "&lt;", not "<". An entity the pattern does not list stays as written.
QString decodeEntities(const QString &text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name.startsWith(u'#')) {
            // "&#x2019;" is captured as "#x2019" and read as hexadecimal from its third character;
            // "&#8217;" is read as decimal from the second and gives the same character.
            const char32_t code = name.startsWith(u"#x") ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
            out += QString::fromUcs4(&code, 1);
        } else {
            // The apostrophe can be the fallback because the pattern admits no sixth name.
            out += name == u"amp" ? QStringLiteral("&") : name == u"lt" ? QStringLiteral("<") : name == u"gt" ? QStringLiteral(">")
                : name == u"quot" ? QStringLiteral("\"") : QStringLiteral("'");
        }
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// A piece of a heading: without the arrow the module puts before a line, blanks and the separators
// left between references.
QString cleanPiece(QString piece)
{
    piece = piece.simplified();
    static const QString strip = QStringLiteral(" ;,:→");
    // Any mix of these characters goes, so "; → Priest," becomes "Priest" and a piece made of
    // separators alone becomes empty, which parseEntry drops.
    while (!piece.isEmpty() && strip.contains(piece.front()))
        piece.remove(0, 1);
    while (!piece.isEmpty() && strip.contains(piece.back()))
        piece.chop(1);
    return piece.trimmed();
}

// The name goes into the pattern unescaped, so it must hold no regex characters. A missing
// attribute and an empty one both give an empty string.
QString attribute(const QString &tag, const QString &name)
{
    const QRegularExpression pattern(name + QStringLiteral("=\"([^\"]*)\""));
    return pattern.match(tag).captured(1);
}

// The index is the position in canonicalBooks, built into a hash once; -1 marks a code outside the
// 66 books, which parseOsisRef rejects.
int bookIndexOf(const QString &code)
{
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> map;
        for (int i = 0; i < 66; ++i)
            map.insert(QString::fromUtf16(canonicalBooks[i].code), i);
        return map;
    }();
    return indexes.value(code, -1);
}
} // namespace

// Text collects in piece until a reference or a structural tag ends it. "Priest <ref
// osisRef="Exod.28">Ex 28</ref>; of Israel<lb/>" gives the pieces "Priest" and "of Israel", joined
// as the heading "Priest of Israel".
Entry parseEntry(const QString &name, const QString &markup)
{
    Entry entry;
    entry.name = name;
    QStringList pieces; // of the heading being read
    QString piece;
    bool inOsisRef = false;
    const auto endPiece = [&] {
        // Entities are decoded before the trim, so a separator written as an entity is stripped as
        // well.
        if (const QString cleaned = cleanPiece(decodeEntities(piece)); !cleaned.isEmpty())
            pieces << cleaned;
        piece.clear();
    };
    const auto endHeading = [&] {
        endPiece();
        if (!pieces.isEmpty() && !entry.headings.contains(pieces.join(QLatin1Char(' '))))
            entry.headings << pieces.join(QLatin1Char(' '));
        pieces.clear();
    };
    // Splitting happens on the raw markup, before any decoding, so an escaped "&lt;" in the text
    // cannot be mistaken for a tag.
    static const QRegularExpression token(QStringLiteral("<[^>]*>|[^<]+"));
    for (auto it = token.globalMatch(markup); it.hasNext();) {
        const QString part = it.next().captured(0);
        if (!part.startsWith(u'<')) {
            // The wording of a reference is kept out of the heading but still goes into plainText.
            if (!inOsisRef)
                piece += part;
            entry.plainText += decodeEntities(part);
            continue;
        }
        static const QRegularExpression tagName(QStringLiteral("^</?([A-Za-z]+)"));
        const QString tag = tagName.match(part).captured(1);
        const bool closing = part.startsWith(u"</");
        if (tag == u"ref") {
            if (closing) {
                inOsisRef = false;
                continue;
            }
            if (const QString osis = attribute(part, QStringLiteral("osisRef")); !osis.isEmpty()) {
                endPiece(); // the reference's own text is not part of the heading
                entry.osisRefs << osis;
                inOsisRef = true;
            } else if (const QString target = attribute(part, QStringLiteral("target")); target.startsWith(u"Nave:")) {
                // Drops the five characters of "Nave:". The text of such a pointer stays in the
                // heading, as inOsisRef is not set.
                entry.targets << target.mid(5).trimmed();
            }
            continue;
        }
        // Opening and closing tags both end a heading; the second of two in a row finds no pieces
        // and adds nothing.
        if (tag == u"lb" || tag == u"item" || tag == u"list" || tag == u"def" || tag == u"entryFree")
            endHeading();
        // Keeps words on either side of a tag apart; the final simplified() collapses the surplus
        // blanks.
        entry.plainText += QLatin1Char(' ');
    }
    endHeading();
    entry.plainText = entry.plainText.simplified();
    return entry;
}

// An entry's markup is the single line after its "$$$" line, which is then stepped over. A name on
// the last line has no markup and gives no entry.
QList<Entry> parseDump(const QByteArray &dump)
{
    QList<Entry> entries;
    const QStringList lines = QString::fromUtf8(dump).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("$$$")))
            continue;
        entries << parseEntry(lines.at(i).mid(3).trimmed(), lines.at(i + 1));
        ++i;
    }
    return entries;
}

QString titleCase(const QString &name)
{
    QString out = name;
    bool startOfWord = true;
    for (QChar &c : out) {
        if (c.isLetter()) {
            c = startOfWord ? c.toUpper() : c.toLower();
            startOfWord = false;
        } else {
            // An apostrophe does not start a word, any other non-letter does: "ABED-NEGO" becomes
            // "Abed-Nego", but "AARON'S" becomes "Aaron's".
            startOfWord = c != u'\'' && c != u'’';
        }
    }
    return out;
}

std::optional<Reference> parseOsisRef(const QString &osisRef, const Versification &versification)
{
    struct Point
    {
        int book = -1;
        int chapter = 0;
        // Left unset for a bare chapter, so that the start can default to verse 1 and the end to
        // the chapter's last verse.
        std::optional<int> verse;
    };
    const auto point = [](const QString &text) -> std::optional<Point> {
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() < 2 || parts.size() > 3)
            return std::nullopt;
        Point p;
        p.book = bookIndexOf(parts.at(0));
        bool ok = false;
        p.chapter = parts.at(1).toInt(&ok);
        if (p.book < 0 || !ok || p.chapter < 1)
            return std::nullopt;
        if (parts.size() == 3) {
            p.verse = parts.at(2).toInt(&ok);
            if (!ok || *p.verse < 1)
                return std::nullopt;
        }
        return p;
    };
    const QStringList ends = osisRef.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return std::nullopt;
    // Without a hyphen, first and last are the same part: "Exod.28" is both start and end, and
    // spans verse 1 to the last verse of chapter 28.
    const std::optional<Point> start = point(ends.first());
    const std::optional<Point> end = point(ends.last());
    if (!start || !end || end->book != start->book)
        return std::nullopt;
    const auto lastVerse = [&](int chapter) { return versification.value({start->book, chapter}, 0); };
    Reference reference{start->book, start->chapter, start->verse.value_or(1), end->chapter,
                        end->verse.value_or(lastVerse(end->chapter))};
    // An unknown chapter gets 0 as its last verse and fails the first test. The pairs compare
    // chapter before verse, so 1:20 to 2:3 passes and 2:3 to 1:20 does not.
    if (reference.endVerse < 1 || std::pair(reference.endChapter, reference.endVerse) < std::pair(reference.chapter, reference.verse))
        return std::nullopt;
    return reference;
}

nlohmann::ordered_json topicsJson(const QList<Entry> &entries, const Versification &versification, Counts *counts)
{
    Counts tally;
    tally.entries = int(entries.size());
    QHash<QString, qsizetype> entryByName;
    for (qsizetype i = 0; i < entries.size(); ++i)
        entryByName.insert(entries.at(i).name, i);

    // Pointers first: the names that become tags of the entries they point to.
    QHash<QString, QStringList> pointerNames;
    for (const Entry &entry : entries) {
        // The test is on the raw references: an entry whose references are all dropped later is
        // neither a pointer nor a topic.
        if (!entry.osisRefs.isEmpty())
            continue;
        ++tally.pointers;
        QStringList targets = entry.targets;
        // Fallback for a pointer without a target in its markup: "See NEBO" counts only if an
        // entry has exactly that name.
        static const QRegularExpression plainSee(QStringLiteral("^(?:→ *)?See (.+)$"));
        if (targets.isEmpty())
            if (const QString named = plainSee.match(entry.plainText).captured(1).trimmed(); entryByName.contains(named))
                targets << named;
        for (const QString &target : std::as_const(targets))
            if (!pointerNames[target].contains(titleCase(entry.name)))
                pointerNames[target] << titleCase(entry.name);
    }

    nlohmann::ordered_json topics = nlohmann::ordered_json::array();
    for (const Entry &entry : entries) {
        QList<Reference> references;
        for (const QString &osis : entry.osisRefs) {
            const std::optional<Reference> reference = parseOsisRef(osis, versification);
            if (!reference) {
                ++tally.droppedReferences;
                continue;
            }
            if (!references.contains(*reference))
                references << *reference;
        }
        // Pointer names gathered for an entry that ends here are lost with it; pointers are not
        // followed further.
        if (references.isEmpty())
            continue;
        tally.references += int(references.size());
        const QString name = titleCase(entry.name);
        QStringList tags = entry.headings;
        for (const QString &pointer : pointerNames.value(entry.name))
            if (!tags.contains(pointer))
                tags << pointer;
        QString letter;
        // The first letter, not the first character, so a leading digit or quote is passed over. A
        // name without letters leaves the category empty.
        for (const QChar c : name)
            if (c.isLetter()) {
                letter = c.toUpper();
                break;
            }
        nlohmann::ordered_json tagArray = nlohmann::ordered_json::array();
        for (const QString &tag : std::as_const(tags))
            tagArray.push_back(tag.toStdString());
        nlohmann::ordered_json referenceArray = nlohmann::ordered_json::array();
        for (const Reference &r : std::as_const(references))
            referenceArray.push_back({{"bookIndex", r.bookIndex}, {"chapter", r.chapter}, {"verse", r.verse},
                                      {"endChapter", r.endChapter}, {"endVerse", r.endVerse}});
        // The id is taken from the size before the append, so ids run from 1 without gaps even
        // though entries are left out. Leaving out another entry shifts the ids after it.
        topics.push_back({{"id", int(topics.size()) + 1},
                          {"type", 1},
                          {"labels",
                           {{"en", {{"name", name.toStdString()}, {"tags", tagArray}, {"alphabet_category", letter.toStdString()}}}}},
                          {"references", referenceArray}});
    }
    tally.topics = int(topics.size());
    if (counts)
        *counts = tally;
    return topics;
}
} // namespace NaveTopics
