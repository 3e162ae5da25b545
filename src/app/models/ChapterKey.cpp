/*
 * Joins a book name and a chapter number into one text key and takes such a key apart again.
 */
#include "models/ChapterKey.h"

#include <QStringList>

namespace ChapterKey {
QString make(const QString &book, int chapter)
{
    return book + QLatin1Char(' ') + QString::number(chapter);
}

QString bookOf(const QString &key)
{
    // Skipping empty parts collapses repeated blanks, so the result can differ from the original
    // spelling.
    QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        words.removeLast();
    return words.join(QLatin1Char(' '));
}

std::optional<int> chapterOf(const QString &key)
{
    // Without a blank the index is -1 and the whole key is read as the number: "12" gives 12.
    const qsizetype blank = key.lastIndexOf(QLatin1Char(' '));
    bool ok = false;
    const int number = QStringView(key).mid(blank + 1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
} // namespace ChapterKey
