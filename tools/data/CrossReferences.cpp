/*
 * Turns the references in a text module's notes into links between verses and stores them in an
 * SQLite table. A Versification built from verse records comes first, since fromNotes checks both
 * ends of a link against it. fromNotes cuts the dump into one block per verse, takes the osisRef
 * values out of it, splits them into book and place, and resolves these to a Passage. What cannot
 * become a link is counted by reason in the result's skipped counters instead of stopping the run.
 * writeDatabase then stores the accepted links.
 */
#include "CrossReferences.h"

#include "platform/AppError.h"
#include "platform/Sqlite.h"
#include "utils/BookNameTables.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace CrossReferences {
namespace {

// Gives keys such as "Gen.1.1". Versification looks verses up by this form and the database stores
// it, so a change here affects both.
QString verseKey(const QString &code, int chapter, int verse)
{
    return QStringLiteral("%1.%2.%3").arg(code).arg(chapter).arg(verse);
}

// A whole decimal number that fits an int, else nothing.
std::optional<int> number(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Maps lower-case names to book codes, so a lookup has to lower-case its name first. It is built
// once, on first use.
const QHash<QString, QString> &looseNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        for (const CanonicalBook &book : canonicalBooks) {
            const QString code = QString::fromUtf16(book.code);
            map.insert(code.toLower(), code);
        }
        // The short forms the notes use, beside the codes themselves.
        const char *const forms[][2] = {
            {"ge", "Gen"},    {"ex", "Exod"},   {"le", "Lev"},    {"nu", "Num"},    {"de", "Deut"},
            {"jos", "Josh"},  {"jud", "Judg"},  {"ru", "Ruth"},   {"1sa", "1Sam"},  {"2sa", "2Sam"},
            {"1ki", "1Kgs"},  {"2ki", "2Kgs"},  {"1ch", "1Chr"},  {"2ch", "2Chr"},  {"ezr", "Ezra"},
            {"ne", "Neh"},    {"es", "Esth"},   {"est", "Esth"},  {"psa", "Ps"},    {"pr", "Prov"},
            {"ec", "Eccl"},   {"so", "Song"},   {"is", "Isa"},    {"la", "Lam"},    {"eze", "Ezek"},
            {"da", "Dan"},    {"ho", "Hos"},    {"joe", "Joel"},  {"am", "Amos"},   {"ob", "Obad"},
            {"jon", "Jonah"}, {"na", "Nah"},    {"zep", "Zeph"},  {"zec", "Zech"},  {"mt", "Matt"},
            {"mr", "Mark"},   {"lu", "Luke"},   {"joh", "John"},  {"ac", "Acts"},   {"ro", "Rom"},
            {"1co", "1Cor"},  {"2co", "2Cor"},  {"ga", "Gal"},    {"php", "Phil"},  {"1th", "1Thess"},
            {"2th", "2Thess"}, {"1ti", "1Tim"}, {"2ti", "2Tim"},  {"tit", "Titus"}, {"phm", "Phlm"},
            {"1pe", "1Pet"},  {"2pe", "2Pet"},  {"1jo", "1John"}, {"1jn", "1John"}, {"2jo", "2John"},
            {"3jo", "3John"}, {"re", "Rev"},
        };
        for (const auto &form : forms)
            map.insert(QLatin1String(form[0]), QLatin1String(form[1]));
        return map;
    }();
    return names;
}

// Contains no capturing group on purpose of the patterns built from it: readPassage counts its
// groups by number, and one more here would shift them.
const QString bookPattern = QStringLiteral("(?:Scofield:)?[1-3]?[A-Za-z]+");

bool isBookToken(const QString &token)
{
    static const QRegularExpression pattern(QStringLiteral("^%1$").arg(bookPattern));
    return pattern.match(token).hasMatch();
}

// Reads the references of one osisRef value and hands each, as book and chapter-and-verse text, to
// take; a part it cannot pair up is handed with an empty book.
template<typename Take>
void splitReferences(const QString &value, Take take)
{
    static const QRegularExpression endsWithBook(QStringLiteral("-%1$").arg(bookPattern));
    // A book holds for the places after it until another is named: "ge 1:1 2:3" hands over ("ge",
    // "1:1") and ("ge", "2:3").
    const QStringList tokens = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString book;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isBookToken(tokens.at(i))) {
            book = tokens.at(i);
            // A book at the very end has no place; the empty book makes readPassage report it as
            // unreadable.
            if (++i == tokens.size()) {
                take(QString(), book);
                break;
            }
        }
        QString place = tokens.at(i);
        // "ge 29:1-ge 31:55": the range's end names its book again.
        if (endsWithBook.match(place).hasMatch() && i + 1 < tokens.size())
            place += QLatin1Char(' ') + tokens.at(++i);
        take(book, place);
    }
}

// A range of verses within one book, both ends included. A single verse has equal ends.
struct Passage
{
    QString code;
    int chapter = 0, verse = 0, endChapter = 0, endVerse = 0;

    QString key() const
    {
        // Gives "Gen.29.1-Gen.31.55" for a range and plain "Gen.1.1" for a single verse, so
        // "1:1-1" and "1:1" get the same key.
        const QString start = verseKey(code, chapter, verse);
        if (endChapter == chapter && endVerse == verse)
            return start;
        return start + QLatin1Char('-') + verseKey(code, endChapter, endVerse);
    }
    bool holds(const QString &otherCode, int c, int v) const
    {
        // Pairs compare the chapter first and the verse second, so 30:40 lies within 29:1 to 31:55
        // although 40 is greater than either verse's start.
        return otherCode == code && std::pair(chapter, verse) <= std::pair(c, v)
            && std::pair(c, v) <= std::pair(endChapter, endVerse);
    }
};

// Unreadable means that the text makes no valid reference; Missing means that it does, but the
// versification lacks the verse or chapter.
enum class Reading { Passage, Unreadable, Missing };

// One reference: the passage, or why it is none.
Reading readPassage(const QString &book, const QString &place, const Versification &kjv, Passage &passage)
{
    // The groups are chapter, verse, the end's book, the end's chapter and the end's verse.
    // "29:1-ge 31:55" fills all five, "1:3-5" fills the first, second and fifth, and "5" just the
    // first.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)(?::(\\d+)(?:-(?:(%1) )?(?:(\\d+):)?(\\d+))?)?$").arg(bookPattern));
    const QRegularExpressionMatch m = pattern.match(place);
    const std::optional<QString> code = bookCode(book);
    if (book.isEmpty() || !code || !m.hasMatch())
        return Reading::Unreadable;
    // A range may not leave its book. Codes are compared rather than spellings, so "ge" and "gen"
    // count as the same.
    if (m.hasCaptured(3) && bookCode(m.captured(3)) != code)
        return Reading::Unreadable;
    const std::optional<int> chapter = number(m.captured(1));
    if (!chapter)
        return Reading::Unreadable;
    passage.code = *code;
    passage.chapter = *chapter;
    if (!m.hasCaptured(2)) { // a whole chapter
        passage.verse = 1;
        passage.endChapter = *chapter;
        // lastVerse gives 0 for an unknown chapter, which the return turns into Missing. If
        // Genesis 1 has 31 verses, "ge 1" becomes 1:1 to 1:31.
        passage.endVerse = kjv.lastVerse(*code, *chapter);
        return passage.endVerse > 0 ? Reading::Passage : Reading::Missing;
    }
    const std::optional<int> verse = number(m.captured(2));
    // Parts that are left out come from the start: "3:16-18" ends at 3:18, and "3:16" ends at
    // itself.
    const std::optional<int> endChapter = m.hasCaptured(4) ? number(m.captured(4)) : chapter;
    const std::optional<int> endVerse = m.hasCaptured(5) ? number(m.captured(5)) : verse;
    if (!verse || !endChapter || !endVerse)
        return Reading::Unreadable;
    passage.verse = *verse;
    passage.endChapter = *endChapter;
    passage.endVerse = *endVerse;
    if (std::pair(passage.endChapter, passage.endVerse) < std::pair(passage.chapter, passage.verse))
        return Reading::Unreadable;
    // Looks up the two ends of the range, not the verses between them.
    if (!kjv.contains(passage.code, passage.chapter, passage.verse)
        || !kjv.contains(passage.code, passage.endChapter, passage.endVerse))
        return Reading::Missing;
    return Reading::Passage;
}

// Returns an empty code for a name that matches no canonical book.
QString codeOfSwordBook(const QString &swordName)
{
    const QString english = SwordText::canonicalBookName(swordName);
    for (const CanonicalBook &book : canonicalBooks)
        if (english == QStringView(book.english))
            return QString::fromUtf16(book.code);
    return QString();
}

} // namespace

Versification Versification::of(const QList<SwordText::VerseRecord> &verses)
{
    Versification result;
    QHash<QString, QString> codes;
    for (const SwordText::VerseRecord &record : verses) {
        // Remembers the code of a book name, so the search through the canonical books runs once
        // per name and not for each verse.
        auto code = codes.constFind(record.book);
        if (code == codes.constEnd())
            code = codes.insert(record.book, codeOfSwordBook(record.book));
        result.m_verses.insert(verseKey(*code, record.chapter, record.verse));
        // The hash creates a missing entry as 0, and taking the maximum makes the order of the
        // records irrelevant.
        int &last = result.m_lastVerses[QStringLiteral("%1.%2").arg(*code).arg(record.chapter)];
        last = std::max(last, record.verse);
    }
    return result;
}

bool Versification::contains(const QString &code, int chapter, int verse) const
{
    return m_verses.contains(verseKey(code, chapter, verse));
}

int Versification::lastVerse(const QString &code, int chapter) const
{
    return m_lastVerses.value(QStringLiteral("%1.%2").arg(code).arg(chapter));
}

int Result::linkedVerses() const
{
    // Counts distinct source verses; a verse with several links counts once.
    QSet<QString> verses;
    for (const Link &link : links)
        verses.insert(link.from);
    return int(verses.size());
}

std::optional<QString> bookCode(const QString &looseName)
{
    QString name = looseName;
    // The 9 characters of the prefix are removed before the lookup, so "Scofield:ge" and "ge" both
    // give "Gen".
    if (name.startsWith(QLatin1String("Scofield:")))
        name = name.mid(9);
    const auto it = looseNames().constFind(name.toLower());
    return it == looseNames().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QStringList noteReferences(const QString &markup)
{
    // The pattern stays within one tag, since it cannot cross a ">", but it does match across line
    // breaks.
    static const QRegularExpression reference(QStringLiteral("<reference\\b[^>]*\\bosisRef=\"([^\"]*)\""));
    QStringList values;
    for (auto it = reference.globalMatch(markup); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

Result fromNotes(const QByteArray &dump, const Versification &kjv)
{
    // The greedy name part leaves only the last number pair for chapter and verse, so book names
    // may contain spaces or digits.
    static const QRegularExpression header(QStringLiteral("^\\$\\$\\$(.+) (\\d+):(\\d+)$"));
    Result result;
    QSet<QPair<QString, QString>> linked;
    const QStringList lines = QString::fromUtf8(dump).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = header.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        QString markup;
        // Looks one line ahead and stops before the next "$$$", so the outer loop's increment
        // lands on that header instead of skipping it.
        for (; i + 1 < lines.size() && !lines.at(i + 1).startsWith(QLatin1String("$$$")); ++i)
            markup += lines.at(i + 1) + QLatin1Char('\n');
        const QStringList references = noteReferences(markup);
        if (references.isEmpty())
            continue;
        const QString code = codeOfSwordBook(m.captured(1));
        const std::optional<int> chapter = number(m.captured(2));
        const std::optional<int> verse = number(m.captured(3));
        // The lambda below reads chapter and verse without checking them again, which holds
        // because it returns first when the source does not exist.
        const bool sourceExists = !code.isEmpty() && chapter && verse && kjv.contains(code, *chapter, *verse);
        const QString from = sourceExists ? verseKey(code, *chapter, *verse) : QString();
        for (const QString &value : references) {
            splitReferences(value, [&](const QString &book, const QString &place) {
                if (!sourceExists) {
                    ++result.skipped.missingVerses;
                    return;
                }
                Passage passage;
                switch (readPassage(book, place, kjv, passage)) {
                case Reading::Unreadable:
                    ++result.skipped.unreadable;
                    return;
                case Reading::Missing:
                    ++result.skipped.missingVerses;
                    return;
                case Reading::Passage:
                    break;
                }
                // A passage that includes the source verse is dropped too: a note at 1:3 pointing
                // to 1:1-5 makes no link.
                if (passage.holds(code, *chapter, *verse)) {
                    ++result.skipped.selfLinks;
                    return;
                }
                const QString to = passage.key();
                // Compares resolved keys, so two spellings of one target are a repeat, while
                // overlapping ranges with different ends are not.
                if (linked.contains({from, to})) {
                    ++result.skipped.repeats;
                    return;
                }
                linked.insert({from, to});
                result.links.append({from, to});
            });
        }
    }
    return result;
}

void writeDatabase(const QString &path, const QList<Link> &links)
{
    // The table is built under another name, so an error while filling it leaves an existing
    // database at path untouched.
    const QString partPath = path + QStringLiteral(".part");
    QFile::remove(partPath);
    try {
        SqliteConnection db(partPath);
        db.run("CREATE TABLE cross_references (from_verse TEXT, to_verse TEXT, votes INTEGER)");
        // Outside a transaction SQLite would commit after each insert, which is far slower.
        db.transaction([&] {
            SqliteStatement insert = db.prepare("INSERT INTO cross_references (from_verse, to_verse, votes) VALUES (?1, ?2, 0)");
            for (const Link &link : links) {
                insert.bind(1, link.from).bind(2, link.to).run();
                // SQLite accepts new bindings only once a statement that has run is reset.
                insert.reset();
            }
        });
        // Creating the index after the rows saves updating it on every insert.
        db.run("CREATE INDEX cross_references_from_verse ON cross_references (from_verse)");
    } catch (const AppError &e) {
        QFile::remove(partPath);
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(e.what())).toStdString());
    }
    // db has gone out of scope with the try block before the file is moved. The old file goes
    // first because QFile::rename does not replace one.
    QFile::remove(path);
    if (!QFile::rename(partPath, path))
        throw std::runtime_error(QStringLiteral("cannot move %1 into place").arg(path).toStdString());
}

} // namespace CrossReferences
