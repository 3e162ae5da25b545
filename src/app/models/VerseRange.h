#pragma once
// A marked verse range taken apart (book, chapter, first and last verse), used to test whether a
// verse lies inside it.

#include "models/Verse.h"

struct VerseRange
{
    QString book;
    int chapter = 0;
    int start = 0;
    int end = 0;

    bool contains(const Verse &verse) const
    {
        return verse.book() == book && verse.chapter() == chapter && start <= verse.verse()
            && verse.verse() <= end;
    }
};
