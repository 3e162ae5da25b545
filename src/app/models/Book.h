#pragma once
// One book of one version: its name as the version spells it (the book key of the version text) and
// its number of chapters. Lists of books keep the order of the version text.

#include <QString>

struct Book
{
    QString name;
    int chapterCount = 1;

    friend bool operator==(const Book &a, const Book &b)
    {
        return a.name == b.name && a.chapterCount == b.chapterCount;
    }
};
