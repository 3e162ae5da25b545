#pragma once
// The store-rating prompt's schedule: at most once in 90 days, never again once the user chose to
// rate. Days are local calendar days of the Clock.

#include <QString>

class AppRatingService
{
public:
    static inline const QString lastPromptDayKey = QStringLiteral("app_rating_last_prompt_day");
    static inline const QString submittedKey = QStringLiteral("app_rating_submitted");
    static constexpr int intervalDays = 90;

    static bool shouldPrompt();
    // Today, before the dialog opens (closing it in any way still counts as a prompt).
    static void markPromptShown();
    static void markRated();
};
