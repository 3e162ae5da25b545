// The interface strings of the reading streak: its summary card, restore dialog, statistics page and
// share card. The design gives them in English for both interface languages, so that the page reads in
// one language whatever the interface's.
// The streak texts the shell already has ("@count days", "days") come from the core table; the verse
// the views quote in Amharic is Scripture, not an interface text (StreakStatsPageState).

#include "l10n/MessageTables.h"

// Gives out the texts of the reading streak for its summary card, statistics page, restore dialog
// and share card. Each row carries the single-text marker, so both interface languages get the
// second column. The table decides nothing about a streak: whether it is active, can be restored
// or has earned an achievement must be settled before a key is picked. Keys share one space with
// the other message tables and may occur only once there; reading_streak is the one key here
// without the streak_ prefix, so the prefix does not keep it apart from the rest.
std::span<const AppMessages::Row> streakMessages()
{
    // Keeps the third column uniform down the table. A row given an Amharic string instead would
    // be the only one to follow the interface language and would stand out on a page that is
    // otherwise English, so translating means doing the rows of a view together. The name is local
    // to the function, which lets the other message files use the same short name without a clash,
    // even if several of them are compiled as one unit. It copies just a pointer, not the text it
    // points to.
    constexpr const char *english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // Summary card and statistics page.
        {"reading_streak", "Reading Streak", english},
        {"streak_back", "Back", english},
        {"streak_current_streak", "Current Streak", english},
        {"streak_current", "Current", english},
        {"streak_longest", "Longest", english},
        {"streak_total", "Total", english},
        {"streak_since_start", "Since Start", english},
        {"streak_active", "Active", english},
        {"streak_pending", "Pending", english},
        {"streak_restore_lost", "Restore Lost Streak", english},
        {"streak_share_tooltip", "Share streak", english},
        {"streak_refresh_tooltip", "Refresh", english},
        {"streak_day_count_one", "@count Day", english},
        {"streak_day_count", "@count Days", english},
        {"streak_read_today", "Today’s reading complete", english},
        {"streak_not_read_today", "Make time to read today", english},
        {"streak_progress_to", "Progress to @goal", english},
        {"streak_goal_week", "7-Day Streak", english},
        {"streak_goal_month", "30-Day Streak", english},
        {"streak_goal_hundred", "100-Day Streak", english},
        {"streak_goal_days", "@count Days!", english},
        {"streak_achievements", "Achievements", english},
        {"streak_achievement_first_day", "First Day", english},
        {"streak_achievement_first_day_desc", "Read for the first time", english},
        {"streak_achievement_week", "Week Warrior", english},
        {"streak_achievement_week_desc", "7-day streak", english},
        {"streak_achievement_month", "Month Master", english},
        {"streak_achievement_month_desc", "30-day streak", english},
        {"streak_achievement_century", "Century Club", english},
        {"streak_achievement_century_desc", "100-day streak", english},
        {"streak_achievement_dedicated", "Dedicated Reader", english},
        {"streak_achievement_dedicated_desc", "50 total days", english},
        {"streak_achievement_century_reader", "Century Reader", english},
        {"streak_achievement_century_reader_desc", "100 total days", english},
        {"streak_message_start", "Start your Bible reading journey today!", english},
        {"streak_message_great_start", "Great start! Keep it up!", english},
        {"streak_message_habit", "You're building a great habit!", english},
        {"streak_message_on_fire", "Amazing! You're on fire!", english},
        {"streak_message_dedication", "Incredible dedication! You're inspiring!", english},
        {"streak_message_legendary", "Legendary! You're a Bible reading champion!", english},
        {"streak_panel_read_today", "Great job! You read today. Keep the momentum going!", english},
        {"streak_panel_not_read_today", "Don't break your streak! Take a moment to read today.", english},

        // Restore dialog.
        {"streak_restore_loading", "Loading restore options...", english},
        {"streak_restore_title", "Restore Your Streak?", english},
        {"streak_restore_lost_label", "Lost Streak:", english},
        {"streak_restore_lost_days", "@count days", english},
        {"streak_restore_chances_label", "Restore Chances:", english},
        {"streak_restore_offer",
         "You can restore your @count-day streak! This will use one of your @chances remaining chances.", english},
        {"streak_cancel", "Cancel", english},
        {"streak_restore_confirm", "Restore Streak", english},
        {"streak_restore_unavailable", "Streak Restore Unavailable", english},
        {"streak_restore_expired", "Restore Window Expired", english},
        {"streak_restore_expired_hint",
         "You can only restore a streak within 7 days of losing it. Start fresh and build a new streak!", english},
        {"streak_restore_no_chances", "No Restore Chances Left", english},
        {"streak_restore_no_chances_hint",
         "You've used all your streak restore chances. Start a new streak and build it up!", english},
        {"streak_restore_got_it", "Got It", english},
        {"streak_restore_done", "Streak restored successfully! 🎉", english},
        {"streak_restore_failed", "Failed to restore streak. Please try again.", english},
        {"streak_restore_error", "An error occurred. Please try again.", english},

        // Share card and share sheet.
        {"streak_card_app_name", "Veltrane", english},
        {"streak_card_subtitle", "Daily Reading Streak", english},
        {"streak_card_day_streak", "DAY STREAK", english},
        {"streak_card_best", "Best", english},
        {"streak_card_total_days", "Total Days", english},
        {"streak_card_level", "Level", english},
        {"streak_level_seed", "Seed", english},
        {"streak_level_flame", "Flame", english},
        {"streak_level_gem", "Gem", english},
        {"streak_level_crown", "Crown", english},
        {"streak_card_footer", "Veltrane App", english},
        {"streak_share_preview", "Preview", english},
        {"streak_share", "Share", english},
        {"streak_sharing", "Sharing...", english},
        {"streak_share_failed", "Could not share. Please try again.", english},
        {"streak_share_text_new", "Join me in daily Bible reading with the free Veltrane app! 📖", english},
        {"streak_share_text",
         "I'm on a @count-day Bible reading streak! 🔥📖 Join me in daily Bible reading with the free Veltrane app.",
         english},
    };
    // Singular and plural are separate keys that the caller chooses between: streak_day_count_one
    // with { count: 1 } gives "1 Day", streak_day_count with { count: 12 } gives "12 Days". In
    // streak_restore_offer, { count: 12, chances: 2 } gives "your 12-day streak" and "one of your
    // 2 remaining chances". A goal's name can fill @goal, so streak_goal_week makes "Progress to
    // 7-Day Streak". The steps 7, 30 and 100 are written out both in the goals and in the
    // achievement descriptions, so a changed step needs both edited; streak_goal_days takes its
    // number as a parameter. The static array outlives the returned view.
    return table;
}
