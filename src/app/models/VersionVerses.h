#pragma once
// A version loaded whole: its verses in the order of the text, and the same verses by chapter.

#include "models/ChapterMap.h"
#include "models/Verse.h"

#include <QList>

struct VersionVerses
{
    QList<Verse> verses;
    ChapterMap chapters;
};
