/*
 * Binds the plan text helpers to the app's current language and numeral settings, which are looked
 * up at each call.
 */
#include "pages/plans/PlanReadings.h"

#include "platform/ProvidedInstance.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "utils/PlanReadingText.h"

QString PlanReadings::targetLanguage()
{
    // Without a reading state the language falls back to English.
    const MainProvider *reading = ProvidedInstance<MainProvider>::get();
    return reading ? reading->versionLanguage(reading->selectedVersion()) : QStringLiteral("en");
}

QString PlanReadings::label(const QString &reading)
{
    // Without a font provider the Ge'ez numerals count as switched off.
    const FontProvider *fonts = ProvidedInstance<FontProvider>::get();
    return formatReadingText(reading, targetLanguage(), fonts && fonts->useGeezNumbers());
}

QVariant PlanReadings::verseFor(const QString &reading)
{
    // A text that cannot be parsed gives an invalid QVariant, which callers must test for.
    const std::optional<Verse> verse = planReadingVerse(reading, targetLanguage());
    return verse ? QVariant::fromValue(*verse) : QVariant();
}
