/*
 * Turns a module dump into verse records and those records into JSON. parseDump cuts the dump into
 * entries at their "$$$" lines, resolves the book name and hands the markup to convertMarkup, a
 * single pass over tags and text that fills a character string, a parallel list of colours and a
 * table of tags by character index. toRuns then cleans these together, so the plain runs and the
 * tagged text come from the same characters. The JSON writers at the end read only the finished
 * records.
 */
#include "SwordText.h"

#include "utils/BookNameTables.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace SwordText {
namespace {
// Elements that sit inside a run of words: their tags join the words around them without a gap.
bool isInline(const QString &name)
{
    // An element not listed here puts a blank where its tag stood, so "one<lb/>two" gives "one
    // two". Listing "q" matters for its self-closing form, which convertMarkup does not handle in
    // its own branch for quotations.
    static const QStringList names{"w", "transChange", "divineName", "seg", "foreign", "q", "hi", "name",
                                   "catchWord", "rdg", "reference"};
    return names.contains(name);
}

// Elements whose whole content is left out.
bool isSkipped(const QString &name)
{
    return name == u"note" || name == u"speaker";
}

// One tag split into its parts; source keeps the whole tag with its angle brackets, and attributes
// are looked up in it on demand.
struct Tag
{
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QString source;
    QString attribute(const QString &key) const
    {
        // The value must stand in double quotes. It is returned as written, with entities
        // undecoded, and a missing attribute gives an empty string.
        const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(key));
        const QRegularExpressionMatch match = pattern.match(source);
        return match.hasMatch() ? match.captured(1) : QString();
    }
};

Tag readTag(const QString &source)
{
    Tag tag;
    tag.source = source;
    // Drops the angle brackets, so the source must hold both. The body is a view into source, not
    // a copy; only the name is copied out at the end.
    QStringView body = QStringView(source).mid(1, source.size() - 2).trimmed();
    if (body.startsWith(u'/')) {
        tag.closing = true;
        body = body.mid(1);
    }
    // The slash goes before the name is read; otherwise "<lb/>" would give the name "lb/".
    if (body.endsWith(u'/')) {
        tag.selfClosing = true;
        body.chop(1);
    }
    qsizetype end = 0;
    while (end < body.size() && !body.at(end).isSpace())
        ++end;
    tag.name = body.left(end).toString();
    return tag;
}

QString decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not as
    // "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

// Collapses white space to single blanks, drops paragraph signs and trims, keeping each character's
// colour; then joins characters of one colour into runs (a run of blanks alone joins the run before).
// The tagged text is the same text with the tags written after the characters they follow.
QList<Run> toRuns(const QString &chars, const QList<bool> &red, const QHash<qsizetype, QString> &tagsAfter,
                  QString &tagged)
{
    // text and flags grow in step, one colour for each character kept. tagsAfter is keyed by
    // positions in chars, not in text, so it is looked up with the index of the input loop.
    QString text;
    QList<bool> flags;
    bool pendingSpace = false;
    bool spaceRed = false;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const QChar c = chars.at(i);
        if (c == QChar(0x00B6))
            continue;
        // A blank is only noted here and written before the next kept character, which drops
        // trailing blanks; the test for empty text drops leading ones. A gap takes the colour of
        // its first blank, and a paragraph sign inside it does not split it in two.
        if (c.isSpace()) {
            if (!pendingSpace)
                spaceRed = red.at(i);
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !text.isEmpty()) {
            text.append(QLatin1Char(' '));
            tagged.append(QLatin1Char(' '));
            flags.append(spaceRed);
        }
        pendingSpace = false;
        text.append(c);
        tagged.append(c);
        tagged.append(tagsAfter.value(i));
        flags.append(red.at(i));
    }
    QList<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (runs.isEmpty() || runs.last().isRed != flags.at(i))
            runs.append({QString(), flags.at(i)});
        runs.last().text.append(text.at(i));
    }
    // A run of blanks joins the run before whatever its colour, which can bring two runs of one
    // colour together: red "a", plain " ", red "b" become the single red run "a b".
    QList<Run> merged;
    for (const Run &run : runs) {
        if (!merged.isEmpty() && (run.text.trimmed().isEmpty() || merged.last().isRed == run.isRed))
            merged.last().text += run.text;
        else
            merged.append(run);
    }
    return merged;
}

// Whether a left-out note (or label) stood between two words that the module writes without a blank
// of their own ("knew<note>…</note>Eve", "conceived,<note>…</note>and"): the blank is put back, but
// never before punctuation or after an opening quotation mark.
bool wordsMeetAcrossLeftOut(QChar before, QChar after)
{
    static const QString closing = QStringLiteral(".,;:!?”’)");
    static const QString opening = QStringLiteral("“‘(");
    const bool endsWord = before.isLetterOrNumber() || before.isMark() || closing.contains(before);
    const bool startsWord = after.isLetterOrNumber() || opening.contains(after);
    return endsWord && startsWord;
}

QString collapsed(const QString &text)
{
    // The signs are removed first, so that the blanks on either side of one fall together and
    // collapse to one.
    QString out = text;
    out.remove(QChar(0x00B6));
    return out.simplified();
}
} // namespace

QString ConvertedVerse::text() const
{
    QString out;
    for (const Run &run : runs)
        out += run.text;
    return out;
}

bool ConvertedVerse::hasRedWords() const
{
    return std::any_of(runs.begin(), runs.end(), [](const Run &run) { return run.isRed; });
}

QStringList ConvertedVerse::strongIds() const
{
    QStringList ids;
    for (const StrongWord &word : strongWords)
        for (const QString &id : word.ids)
            if (!ids.contains(id))
                ids.append(id);
    return ids;
}

QStringList strongIdsOfLemma(const QString &lemma)
{
    // The zeros are matched outside the captured digits, yet one digit must remain: "G0025" gives
    // 25 and "H0" gives 0. The pattern covers the whole part, so a number with a letter after it
    // is passed over.
    static const QRegularExpression entry(QStringLiteral("^strong:([HG])0*([0-9]+)$"));
    QStringList ids;
    for (const QString &part : lemma.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = entry.match(part);
        if (m.hasMatch())
            ids.append(m.captured(1) + QString::number(m.captured(2).toLongLong()));
    }
    return ids;
}

// The order of the branches matters: content being left out is dealt with first, so titles, words
// and quotations inside a note change no state. Text goes to the title or to the verse's words,
// depending on inTitle.
ConvertedVerse convertMarkup(const QString &markup)
{
    QString chars;       // the words, with the colour of each character in red
    QList<bool> red;
    QString title;
    QList<bool> jesusQuotes; // open <q> elements: whether each holds words of Christ
    // Only tags of this name change skipDepth, so nesting is followed without tracking the other
    // elements inside.
    QString skipped;     // name of the element being left out
    int skipDepth = 0;
    bool inTitle = false;
    bool titleTaken = false; // a title before the words is taken once; later ones are left out
    bool afterLeftOut = false; // an element's content was just left out
    struct OpenWord
    {
        QStringList ids;
        qsizetype start = 0;
        bool inText = false; // among the verse's words, not in a title
    };
    QList<OpenWord> openWords;
    QList<StrongWord> strongWords;
    QHash<qsizetype, QString> tagsAfter; // index in chars -> tags written after that character
    // The tags go after the last character of the element's words; an element without words joins
    // the word before it.
    auto tagWord = [&](const OpenWord &word) {
        if (!word.inText || word.ids.isEmpty())
            return;
        // Steps back over blanks and paragraph signs because toRuns looks up tags only at
        // characters it keeps; tags stored at a dropped one would be lost. For "loved " starting
        // at 0, the tags go to index 4.
        qsizetype last = chars.size() - 1;
        while (last >= 0 && (chars.at(last).isSpace() || chars.at(last) == QChar(0x00B6)))
            --last;
        // With no word before it, an empty element at the start has nothing to hang on and gives
        // neither a tag nor a strongWords entry.
        if (last < 0)
            return;
        for (const QString &id : word.ids)
            tagsAfter[last] += QStringLiteral("[[") + id + QStringLiteral("]]");
        // For a self-closing element start equals the length of chars, so its rendering is empty.
        strongWords.append({word.ids, collapsed(chars.mid(word.start))});
    };

    auto append = [&](const QString &text) {
        // One open quotation of Christ is enough, so a quotation by someone else nested inside it
        // stays red.
        const bool isRed = std::find(jesusQuotes.begin(), jesusQuotes.end(), true) != jesusQuotes.end();
        if (afterLeftOut && !text.isEmpty()) {
            // The flag lasts until the next text that is not empty, so a tag standing between the
            // note and the following word does not lose the blank.
            afterLeftOut = false;
            if (!chars.isEmpty() && wordsMeetAcrossLeftOut(chars.back(), text.front())) {
                chars += QLatin1Char(' ');
                red.append(isRed);
            }
        }
        chars += text;
        for (qsizetype i = 0; i < text.size(); ++i)
            red.append(isRed);
    };

    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype open = markup.indexOf(QLatin1Char('<'), i);
        // Entities are decoded only after the text is cut at the tags, so a "<" that comes from
        // "&lt;" is not read as the start of one.
        const QString textPart = decodeEntities(markup.mid(i, (open < 0 ? markup.size() : open) - i));
        if (!textPart.isEmpty() && skipDepth == 0) {
            if (inTitle)
                title += textPart;
            else
                append(textPart);
        }
        if (open < 0)
            break;
        const qsizetype close = markup.indexOf(QLatin1Char('>'), open);
        // A "<" that is never closed ends the conversion; the text before it has already been
        // taken.
        if (close < 0)
            break;
        const Tag tag = readTag(markup.mid(open, close - open + 1));
        i = close + 1;

        if (skipDepth > 0) {
            // For "<note>a<note>b</note>c</note>" the depth goes 1, 2, 1, 0, and text counts again
            // only after the outer end.
            if (tag.name == skipped && !tag.selfClosing)
                skipDepth += tag.closing ? -1 : 1;
            afterLeftOut = skipDepth == 0;
            continue;
        }
        if (isSkipped(tag.name) && !tag.closing && !tag.selfClosing) {
            skipped = tag.name;
            skipDepth = 1;
            continue;
        }
        if (tag.name == u"title" && !tag.selfClosing) {
            if (!tag.closing && !titleTaken && chars.trimmed().isEmpty()) {
                inTitle = true;
            } else if (!tag.closing) {
                // A title that is not taken is left out by the same mechanism as a note, so the
                // words around it also get their blank back.
                skipped = tag.name;
                skipDepth = 1;
            } else if (inTitle) {
                inTitle = false;
                titleTaken = true;
            }
            continue;
        }
        if (tag.name == u"w") {
            // Elements without ids and those inside a title are stacked too, so that each closing
            // tag takes the element it belongs to; tagWord then ignores them.
            OpenWord word{strongIdsOfLemma(tag.attribute(QStringLiteral("lemma"))), chars.size(), !inTitle};
            if (tag.selfClosing)
                tagWord(word);
            else if (!tag.closing)
                openWords.append(word);
            else if (!openWords.isEmpty())
                tagWord(openWords.takeLast());
            continue;
        }
        if (tag.name == u"q" && !tag.selfClosing) {
            if (tag.closing) {
                if (!jesusQuotes.isEmpty())
                    jesusQuotes.removeLast();
            } else {
                // Quotations by other speakers are pushed as false; without them a closing tag
                // would remove the wrong entry and end the red too early.
                jesusQuotes.append(tag.attribute(QStringLiteral("who")) == u"Jesus");
            }
            continue;
        }
        if (!isInline(tag.name) && !inTitle)
            append(QStringLiteral(" "));
    }
    ConvertedVerse verse;
    verse.title = collapsed(title);
    verse.runs = toRuns(chars, red, tagsAfter, verse.taggedText);
    verse.strongWords = strongWords;
    return verse;
}

QString canonicalBookName(const QString &swordName)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        for (const CanonicalBook &book : canonicalBooks) {
            const QString english = QString::fromUtf16(book.english);
            map.insert(english, english);
            // SWORD writes the number of a book in Roman numerals.
            static const QRegularExpression numbered(QStringLiteral("^([123]) (.+)$"));
            const QRegularExpressionMatch m = numbered.match(english);
            // The digit becomes that many letters I, so "3 John" is also found as "III John".
            if (m.hasMatch())
                map.insert(QString(QStringLiteral("I")).repeated(m.captured(1).toInt()) + QLatin1Char(' ')
                               + m.captured(2),
                           english);
        }
        map.insert(QStringLiteral("Revelation of John"), QStringLiteral("Revelation"));
        return map;
    }();
    // An unknown name gives an empty string, which parseDump takes as the sign to drop the entry.
    return names.value(swordName);
}

QList<VerseRecord> parseDump(const QByteArray &dump)
{
    // The book name may hold blanks itself: "$$$I Samuel 3:4" splits into "I Samuel", 3 and 4.
    static const QRegularExpression header(QStringLiteral("^\\$\\$\\$(.+) (\\d+):(\\d+)$"));
    QList<VerseRecord> verses;
    QString pendingTitle; // from a chapter's verse 0, for its verse 1

    const QStringList lines = QString::fromUtf8(dump).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("$$$")))
            continue;
        QStringList body;
        qsizetype next = i + 1;
        for (; next < lines.size() && !lines.at(next).startsWith(QStringLiteral("$$$")); ++next)
            body << lines.at(next);
        const QRegularExpressionMatch m = header.match(lines.at(i));
        // Leaves i on the entry's last line, so that the loop's increment lands on the next
        // header.
        i = next - 1;
        if (!m.hasMatch())
            continue;
        const QString book = canonicalBookName(m.captured(1));
        const int chapter = m.captured(2).toInt();
        const int verse = m.captured(3).toInt();
        // Entries of chapter 0 stop here, before their titles could reach pendingTitle.
        if (book.isEmpty() || chapter == 0)
            continue;
        ConvertedVerse content = convertMarkup(body.join(QLatin1Char('\n')));
        if (verse == 0) {
            // Only the title of a verse 0 is used, not its words. An empty one also replaces a
            // title still waiting.
            pendingTitle = content.title;
            continue;
        }
        if (verse == 1 && !pendingTitle.isEmpty()) {
            content.title = content.title.isEmpty() ? pendingTitle : pendingTitle + QLatin1Char(' ') + content.title;
            pendingTitle.clear();
        }
        if (content.text().isEmpty())
            continue;
        verses.append({book, chapter, verse, std::move(content)});
    }
    return verses;
}

OJson versionJson(const QList<VerseRecord> &verses)
{
    OJson version = OJson::object();
    for (const VerseRecord &record : verses) {
        // Missing books and chapters are created on access, in the order of the records. The
        // reference is fetched anew for each record because inserting into ordered JSON can move
        // existing elements.
        OJson &chapter = version[record.book.toStdString()][std::to_string(record.chapter)];
        const std::string text = record.content.text().toStdString();
        if (record.content.title.isEmpty())
            chapter[std::to_string(record.verse)] = text;
        else
            chapter[std::to_string(record.verse)] = {{"text", text}, {"title", record.content.title.toStdString()}};
    }
    return version;
}

OJson redLetterSpans(const QList<VerseRecord> &verses)
{
    OJson spans = OJson::object();
    for (const VerseRecord &record : verses) {
        if (!record.content.hasRedWords())
            continue;
        OJson runs = OJson::array();
        // Runs that are not red go in as well, so the pieces joined give the whole verse text.
        for (const Run &run : record.content.runs)
            runs.push_back({{"text", run.text.toStdString()}, {"isRed", run.isRed}});
        spans[QStringLiteral("%1:%2:%3").arg(record.book).arg(record.chapter).arg(record.verse).toStdString()] = runs;
    }
    return spans;
}
} // namespace SwordText
