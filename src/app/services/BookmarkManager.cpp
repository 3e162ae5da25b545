/*
 * Turns verse references into dash-joined text keys and back, and holds the marker palette. Keys
 * are read from the right, since a book name may itself contain dashes.
 */
#include "services/BookmarkManager.h"

QString BookmarkManager::singleKey(const QString &book, int chapter, int verse)
{
    return book + QLatin1Char('-') + QString::number(chapter) + QLatin1Char('-') + QString::number(verse);
}

QString BookmarkManager::verseKey(const Verse &verse)
{
    QString key = singleKey(verse.book(), verse.chapter(), verse.verse());
    // A verse with an end gets a fourth part, the form parseRangeKey reads: "John-3-16-18".
    if (verse.verseEnd())
        key += QLatin1Char('-') + QString::number(*verse.verseEnd());
    return key;
}

std::optional<VerseRange> BookmarkManager::parseRangeKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    if (parts.size() < 4)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(parts.size() - 3 + i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Whatever precedes the last three numbers is the book, its dashes restored: "A-B-3-16-18"
    // gives "A-B", 3, 16, 18.
    return VerseRange{parts.mid(0, parts.size() - 3).join(QLatin1Char('-')), numbers[0], numbers[1], numbers[2]};
}

std::optional<VerseRange> BookmarkManager::parseSingleKey(const QString &key)
{
    const qsizetype verseDash = key.lastIndexOf(QLatin1Char('-'));
    // With the dash at 0 the search would start from -1, which Qt takes as the last character, and
    // find the same dash again.
    const qsizetype chapterDash = verseDash > 0 ? key.lastIndexOf(QLatin1Char('-'), verseDash - 1) : -1;
    if (chapterDash < 0)
        return std::nullopt;
    bool chapterOk = false;
    bool verseOk = false;
    const int chapter = key.mid(chapterDash + 1, verseDash - chapterDash - 1).toInt(&chapterOk);
    const int verse = key.mid(verseDash + 1).toInt(&verseOk);
    const QString book = key.left(chapterDash);
    // toInt also accepts "03", so "John-03-16" is refused here because it rebuilds as "John-3-16".
    if (!chapterOk || !verseOk || singleKey(book, chapter, verse) != key)
        return std::nullopt;
    return VerseRange{book, chapter, verse, verse};
}

const QList<QRgb> &BookmarkManager::markerColors()
{
    static const QList<QRgb> colors{0xFF42A5F5, 0xFF66BB6A, 0xFFEC407A, 0xFFAB47BC,
                                    0xFFFFA726, 0xFF26A69A, 0xFFF06292, 0xFF8D6E63};
    return colors;
}

const QStringList &BookmarkManager::markerColorNames()
{
    // Eight entries, as in markerColors; keep both lists the same length and order.
    static const QStringList names{QStringLiteral("Blue"),   QStringLiteral("Green"), QStringLiteral("Red"),
                                   QStringLiteral("Purple"), QStringLiteral("Orange"), QStringLiteral("Teal"),
                                   QStringLiteral("Pink"),   QStringLiteral("Brown")};
    return names;
}
