/*
 * Tells whether a verse is in a built-in list covering the four Gospels. The list is kept as
 * compact text and unfolded on first use into a set with one key per verse, so each later question
 * is a single hash lookup. Building and asking share the same key function, which is what makes
 * them match.
 */
#include "utils/RedLetterData.h"

#include <QStringList>

namespace {
// Per book: chapters separated by ";", each "chapter:verses" with runs of consecutive verses written
// "first-last".
struct BookReferences
{
    // Plain pointers to literals let the table be a compile-time constant; the strings must end in
    // a null, since they are read up to it.
    const char16_t *book;
    const char16_t *verses;
};

constexpr BookReferences redLetterReferences[] = {
    {u"Matthew", u"3:15; 4:4,7,10,17,19; 5:3-48; 6:1-34; 7:1-27; 8:3-4,7,10-13,20,22,26,32; 9:2,4-6,9,12,15,22,24,28-30,37-38; 10:3,5-42; 11:4-5,7-30; 12:3-8,11-13,25-37,39-45,48-50; 13:3-52; 14:13,16,18,27-31; 15:3-20,24-28,32-34; 16:2-4,6,8-13,15-28; 17:7,10-14,16-20,22,24-27; 18:1-35; 19:4-9,11,14,17-30; 20:1-16,18,21-23,25-28,32; 21:3,13,16,19,21-22,24-46; 22:1-14,18-22,29-32,37-40,42-45; 23:2-39; 24:1-51; 25:1-46; 26:2,10-13,18-19,21-29,31-32,34,36-46,50-56,64; 27:11,46; 28:9-10,18-20"},
    {u"Mark", u"1:15,17,25,38,41-44; 2:5-11,14,17,19-22,25-28; 3:4-5,23-35; 4:3-35,40; 5:8-9,19,30-34,36,39; 6:4,10-11,31,37,50; 7:6-13,18-29; 8:5,12,15,17-21,29,33-38; 9:1,12-13,16,19-29,31,35-50; 10:3-9,11,14-31,33-34,36-40,42-45,49-52; 11:2-3,14,17,22-33; 12:1-11,15-17,24-31,34-40,43-44; 13:2-37; 14:6-9,13-15,18-25,27-31,34-42,48-49,62; 15:2,34; 16:15-18"},
    {u"Luke", u"2:49; 3:22; 4:4,8,12,18-19,21,23-27,35,41-43; 5:4,10,12-14,20-24,27-28,31-32,34-35,37-39; 6:3-5,9-10,20-49; 7:9,13-14,22-35,40-50; 8:4-18,20-22,25,30,39,45-48,50-52,54-55; 9:1-5,13,18-20,22-27,41,44,46-48,50,55-56,58-62; 10:2-42; 11:2-13,17-54; 12:1-59; 13:1-9,12-13,15-21,24-35; 14:1-35; 15:3-32; 16:1-13,15,19-31; 17:1-37; 18:1-17,19-34,40-42; 19:5-27,30-31,40-44,46; 20:3-4,8-18,23-47; 21:1-36; 22:8-38,42,46,48,51-53,67-70; 23:3,28-31,34,43,46; 24:25-27,38-51"},
    {u"John", u"1:38-39,42-43,47-51; 2:4,7-8,10,16,19; 3:3-21; 4:7,10,13-26,32,34-38,44,48,50; 5:6-8,14,17-47; 6:5,12,20,26-58,61-65,67,70; 7:6-8,16-29,33-34,37-38; 8:7,10-12,14-58; 9:3-5,7,35-41; 10:1-18,25-38; 11:4,7-15,23,25-26,34,39-42; 12:7-8,23-28,30-36,44-50; 13:6-8,10-21,26-27,31-36,38; 14:1-31; 15:1-27; 16:1-33; 17:1-26; 18:4-9,11,20-21,23,34-37; 19:11,26-30; 20:15-17,19-23,26-29; 21:5-6,10,12,15-23"},
};
} // namespace

// For example "Matthew:3:15". The book must be spelled and capitalised as in the table, and the
// numbers carry no padding.
QString RedLetterData::key(const QString &englishBook, int chapter, int verse)
{
    return englishBook + QLatin1Char(':') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse);
}

// The set is built once, by the first call, and lives until the program ends, so the returned
// reference stays valid.
const QSet<QString> &RedLetterData::references()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const BookReferences &entry : redLetterReferences) {
            const QString book = QString::fromUtf16(entry.book);
            // Parts after the first start with the blank that follows the semicolon, as in "
            // 4:4,7,10,17,19".
            for (const QString &chapterPart : QString::fromUtf16(entry.verses).split(QLatin1Char(';'))) {
                const int chapter = chapterPart.section(QLatin1Char(':'), 0, 0).trimmed().toInt();
                for (const QString &run : chapterPart.section(QLatin1Char(':'), 1).split(QLatin1Char(','))) {
                    const int first = run.section(QLatin1Char('-'), 0, 0).toInt();
                    // A verse without a hyphen is a run of one. In chapter 5 of Matthew, "3-48"
                    // gives first 3 and last 48, so 46 keys are added.
                    const int last = run.contains(QLatin1Char('-')) ? run.section(QLatin1Char('-'), 1).toInt() : first;
                    for (int verse = first; verse <= last; ++verse)
                        set.insert(key(book, chapter, verse));
                }
            }
        }
        return set;
    }();
    return keys;
}

// A book outside the table, or a name in another language, is simply not found and gives false.
bool RedLetterData::contains(const QString &englishBook, int chapter, int verse)
{
    return references().contains(key(englishBook, chapter, verse));
}
