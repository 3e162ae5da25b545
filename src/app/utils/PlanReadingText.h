#pragma once
// A reading of a reading plan is stored as the English book name, one blank and the chapter
// ("Genesis 1", "Song of Solomon 2"), whatever version the user reads. These turn it into the label
// shown in the language of the selected version, and into the verse the reader opens at.
//
// Reading: the text trimmed and split at each blank; the last part is the chapter in decimal, the
// parts before it the book. A text that does not read so ("Genesis", "John 3:16") is no reading.

#include "models/Verse.h"

#include <QString>
#include <optional>

struct PlanReading
{
    QString book; // English
    int chapter = 0;
};

std::optional<PlanReading> parsePlanReading(const QString &text);

// The book in `language` ("am", "en", "om", "ti"; unmapped: the English name) and the chapter, in
// Ge'ez numerals when asked for and the language is Amharic. No reading: the text unchanged.
QString formatReadingText(const QString &text, const QString &language, bool geezNumerals);

// Verse 1 of the chapter, the book in the version's language for "am", "om" and "ti" and in English
// otherwise; none for a text that is no reading.
std::optional<Verse> planReadingVerse(const QString &text, const QString &language);
