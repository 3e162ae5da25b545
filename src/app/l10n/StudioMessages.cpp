// The interface strings of the verse of the day, its notifications and the verse-card studio.

#include "l10n/MessageTables.h"

std::span<const AppMessages::Row> studioMessages()
{
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // Notifications.
        {"notification_daily_verse_title", "📖 @reference", AppMessages::englishByDesign},
        {"notification_test_title", "Daily Bible Verse - @reference", AppMessages::englishByDesign},
        {"notification_plan_reminder_title", "Time for today’s reading",
         "የዛሬው ንባብ ጊዜ ደርሷል"},
        {"notification_plan_reminder_body", "Your reading plan is waiting for you.",
         "የንባብ ዕቅድዎ እየጠበቀዎት ነው።"},
    };
    return table;
}
