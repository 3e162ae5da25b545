/*
 * Splits a stored plan reading into book and chapter, then builds from them either a label or the
 * verse to open. Both uses go through the same parse, so they agree on which texts are readings.
 */
#include "utils/PlanReadingText.h"

#include "utils/BookNameMapping.h"
#include "utils/GeezNumberConverter.h"

#include <QStringList>

std::optional<PlanReading> parsePlanReading(const QString &text)
{
    // Joining with the same blank restores names of several words: "Song of Solomon 2" gives up
    // "2" and the rest becomes "Song of Solomon" again.
    QStringList parts = text.trimmed().split(QLatin1Char(' '));
    if (parts.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int chapter = parts.takeLast().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return PlanReading{parts.join(QLatin1Char(' ')), chapter};
}

QString formatReadingText(const QString &text, const QString &language, bool geezNumerals)
{
    const std::optional<PlanReading> reading = parsePlanReading(text);
    if (!reading)
        return text;
    const QString name = convertBookName(reading->book, QStringLiteral("en"), language);
    const QString chapter = geezNumerals && language == u"am" ? GeezNumberConverter::toGeez(reading->chapter)
                                                              : QString::number(reading->chapter);
    return name + QLatin1Char(' ') + chapter;
}

std::optional<Verse> planReadingVerse(const QString &text, const QString &language)
{
    const std::optional<PlanReading> reading = parsePlanReading(text);
    if (!reading)
        return std::nullopt;
    // For any other language the English name is kept without asking the mapping.
    const bool localized = language == u"am" || language == u"om" || language == u"ti";
    const QString book = localized ? convertBookName(reading->book, QStringLiteral("en"), language) : reading->book;
    return Verse(book, reading->chapter, 1, QString());
}
