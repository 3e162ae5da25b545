/*
 * Turns a selection of verses into plain text. One sorted copy feeds both parts: runs of equal
 * book and chapter become the references of the first line, and the same order then gives the
 * verse lines below it.
 */
#include "utils/VerseFormatter.h"

#include <QStringList>
#include <algorithm>

namespace {
// "1-3,5": runs of consecutive verse numbers.
QString runsOf(const QList<int> &numbers)
{
    QStringList runs;
    int i = 0;
    while (i < numbers.size()) {
        // j walks to the last number that continues the run: 1, 2, 3, 5 gives "1-3" and then "5".
        // A repeated number does not continue a run, so 3, 3 gives "3,3".
        int j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        runs.append(i == j ? QString::number(numbers.at(i))
                           : QString::number(numbers.at(i)) + QLatin1Char('-') + QString::number(numbers.at(j)));
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}
} // namespace

QString VerseFormatter::superscript(int number)
{
    static const char16_t digits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString out;
    // The minus sign of a negative number is not a digit and stays as it is.
    for (const QChar c : QString::number(number))
        out.append(c.isDigit() ? QChar(digits[c.unicode() - '0']) : c);
    return out;
}

QString VerseFormatter::formatSelectedVerses(const QList<Verse> &selection, const QString &versionLabel)
{
    if (selection.isEmpty())
        return QString();
    QList<Verse> verses = selection;
    // Books are ordered by comparing their names as strings, not by their place in the Bible. The
    // runs below rely on this order; equal verses keep the order of the selection.
    std::stable_sort(verses.begin(), verses.end(), [](const Verse &a, const Verse &b) {
        if (const int byBook = QString::compare(a.book(), b.book()); byBook != 0)
            return byBook < 0;
        if (a.chapter() != b.chapter())
            return a.chapter() < b.chapter();
        return a.verse() < b.verse();
    });

    // Groups by book and chapter, in order of first appearance (the list is sorted, so groups are runs).
    QStringList references;
    for (int i = 0; i < verses.size();) {
        const Verse &first = verses.at(i);
        QList<int> numbers;
        int j = i;
        for (; j < verses.size() && verses.at(j).book() == first.book() && verses.at(j).chapter() == first.chapter(); ++j)
            numbers.append(verses.at(j).verse());
        references.append(first.book() + QLatin1Char(' ') + QString::number(first.chapter()) + QLatin1Char(':')
                          + runsOf(numbers));
        i = j;
    }

    QStringList lines;
    for (int i = 0; i < verses.size(); ++i) {
        const Verse &verse = verses.at(i);
        lines.append(superscript(verse.verse()) + QLatin1Char(' ') + verse.text().trimmed());
        // Only verse numbers are compared: 3 followed by 5 puts a row of dots between the lines,
        // while 3 followed by 4, or by a smaller number in a later chapter, does not.
        if (i + 1 < verses.size() && verses.at(i + 1).verse() - verse.verse() > 1)
            lines.append(QStringLiteral("..........."));
    }
    return references.join(QStringLiteral(", ")) + QStringLiteral(" (") + versionLabel
        + QStringLiteral(")\n••••••••••\n") + lines.join(QLatin1Char('\n'));
}
