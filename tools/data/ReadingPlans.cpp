/*
 * Builds the reading plans from the chapters of the Amharic text. catalogueJson flattens the text
 * into one ordered list with readingsOf, filters the Gospels out of it, and has planJson spread
 * each list over its days. Order comes from the JSON object itself, so the input must be an
 * ordered one.
 */
#include "ReadingPlans.h"

#include "utils/BookNameTables.h"

#include <QHash>
#include <stdexcept>

namespace ReadingPlans {

QStringList readingsOf(const OJson &amharicText)
{
    QHash<QString, QString> englishByAmharic;
    for (const CanonicalBook &book : canonicalBooks)
        englishByAmharic.insert(QString::fromUtf16(book.amharic), QString::fromUtf16(book.english));
    QStringList readings;
    for (const auto &[book, chapters] : amharicText.items()) {
        const QString english = englishByAmharic.value(QString::fromStdString(book));
        // Stops the whole build, since a book passed over would silently be missing from the
        // plans.
        if (english.isEmpty())
            throw std::runtime_error("reading plans: the book \"" + book + "\" is not in the book-name table");
        for (const auto &[chapter, verses] : chapters.items())
            readings.append(english + QLatin1Char(' ') + QString::fromStdString(chapter));
    }
    return readings;
}

OJson planJson(const QString &id, const QString &title, const QString &titleAm, const QStringList &readings, int days)
{
    const qsizetype n = readings.size();
    // With no readings the length is 0 and the loop does not run, so the division by length is
    // never reached.
    const qsizetype length = std::min<qsizetype>(days, n);
    OJson dayArray = OJson::array();
    for (qsizetype k = 1; k <= length; ++k) {
        OJson dayReadings = OJson::array();
        // Whole-number division shares out the remainder: 89 readings over 30 days give day 1 the
        // indexes 0 and 1, day 2 the indexes 2 to 4, and day 30 ends at 88.
        for (qsizetype i = (k - 1) * n / length; i < k * n / length; ++i)
            dayReadings.push_back(readings.at(i).toStdString());
        dayArray.push_back({{"day", k}, {"readings", std::move(dayReadings)}});
    }
    return {{"id", id.toStdString()},
            {"title", title.toStdString()},
            {"titleAm", titleAm.toStdString()},
            {"totalDays", length},
            {"days", std::move(dayArray)}};
}

OJson catalogueJson(const OJson &amharicText)
{
    const QStringList all = readingsOf(amharicText);
    QStringList gospels;
    const QStringList gospelBooks{QStringLiteral("Matthew"), QStringLiteral("Mark"), QStringLiteral("Luke"),
                                  QStringLiteral("John")};
    // The section drops only the last word, the chapter, so "1 John 3" is compared as "1 John" and
    // does not pass for "John".
    for (const QString &reading : all)
        if (gospelBooks.contains(reading.section(QLatin1Char(' '), 0, -2)))
            gospels.append(reading);
    OJson plans = OJson::array();
    // A text without such chapters gets no such plan (a plan has at least one day).
    if (!all.isEmpty())
        plans.push_back(planJson(QStringLiteral("bible_in_a_year"), QStringLiteral("Bible in a Year"),
                                 QStringLiteral("መጽሐፍ ቅዱስ በአንድ ዓመት"), all, 365));
    if (!gospels.isEmpty())
        plans.push_back(planJson(QStringLiteral("gospels"), QStringLiteral("Gospels"), QStringLiteral("ወንጌላት"), gospels, 30));
    return plans;
}
} // namespace ReadingPlans
