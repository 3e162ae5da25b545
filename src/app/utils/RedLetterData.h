#pragma once
// The verses of the four Gospels that hold words of Jesus: 2149 references, as "Book:chapter:verse"
// keys with the English book name ("Matthew:5:3").

#include <QSet>
#include <QString>

class RedLetterData
{
public:
    static bool contains(const QString &englishBook, int chapter, int verse);
    static QString key(const QString &englishBook, int chapter, int verse);
    // Every key (built once, on first use).
    static const QSet<QString> &references();
};
