/*
 * Decides from two stored preferences, the day of the last prompt and the rated flag, whether the
 * rating prompt is due.
 */
#include "services/AppRatingService.h"

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

bool AppRatingService::shouldPrompt()
{
    const PreferenceStore &store = PreferenceStore::instance();
    const QString last = store.getString(lastPromptDayKey).value_or(QString());
    const QDate lastDay = QDate::fromString(last, QStringLiteral("yyyy-MM-dd"));
    if (lastDay.isValid()) {
        // Whole 24-hour units from that day's local midnight to now.
        const qint64 elapsedMs = QDateTime(lastDay, QTime(0, 0)).msecsTo(Clock::now());
        // At 89 days and 23 hours the division gives 89, still too early. A stored day in the
        // future gives a negative count and also refuses.
        if (elapsedMs / 86400000 < intervalDays)
            return false;
    }
    if (store.getBool(submittedKey).value_or(false))
        return false;
    return last != Clock::todayText();
}

void AppRatingService::markPromptShown()
{
    PreferenceStore::instance().setString(lastPromptDayKey, Clock::todayText());
}

void AppRatingService::markRated()
{
    PreferenceStore::instance().setBool(submittedKey, true);
}
