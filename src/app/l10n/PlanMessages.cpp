// The interface strings of the reading plans: the plan page, its cards and sheets, the create page and
// the start options. The design gives them in English alone, shown in both interface languages, so
// that each of these pages reads in one language whatever the interface's.

#include "l10n/MessageTables.h"

// Hands out the reading-plan texts, from the errors about a plan's JSON through the page, cards
// and sheets to the start options. Each row ends in the same marker, so a switch of the interface
// language leaves these words as they are. Texts with changing parts are whole templates with
// @names: the caller picks the key and passes values under exactly these names, so a name changed
// here has to be changed where the text is looked up, or its value finds no place. The table is
// set up once and shared by later calls.
std::span<const AppMessages::Row> planMessages()
{
    // Stands in the third column of each row below. Putting an Amharic string in its place is
    // enough to translate a row, but a single translated row would break the rule that a page
    // reads in one language: an Amharic plan_cancel would sit beside an English
    // plan_abandon_title. Rows shown together are therefore best translated together. The value
    // has to remain the marker shared with the other tables; an empty string or a second copy of
    // the English would no longer say that the single text is intended.
    constexpr const char *english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // The plan records and commands.
        {"plan_json_not_object", "A reading plan must be a JSON object.", english},
        {"plan_json_member", "The plan's \"@member\" is missing or not valid.", english},
        {"plan_json_length", "A reading plan lasts from 1 to 3660 days.", english},
        {"plan_json_day_number", "A reading plan's days are numbered from 1 to 3660.", english},
        {"plan_unknown", "Unknown plan", english},
        {"plan_create_invalid", "Choose a title, readings, and chapters per day.", english},
        {"plan_custom_description", "Your personal reading plan", english},
        {"plan_not_stored", "The plan could not be stored.", english},

        // The plan page.
        {"plan_title", "Reading Plans", english},
        {"plan_notifications_unavailable", "Notifications are not available on this computer.", english},
        {"plan_load_failed", "The reading plans could not be loaded: @error", english},
        {"plan_create_own", "Create your own plan", english},
        {"plan_reminder_title", "Daily reading reminder", english},
        {"plan_reminder_subtitle", "For all active plans · @time", english},
        {"plan_reminder_change", "Change reminder time", english},
        {"plan_active_heading", "Active Plans", english},
        {"plan_all_heading", "All Plans", english},
        {"plan_all_hint_more", "Start another plan to read multiple tracks at once.", english},
        {"plan_all_hint_first", "Select a reading plan to start your journey through the Bible.", english},
        {"plan_days_pill", "@count days", english},
        {"plan_active_pill", "Active", english},
        {"plan_already_running", "Already Running", english},
        {"plan_start", "Start Plan", english},
        {"plan_back", "Back", english},
        {"plan_close", "Close", english},

        // The active plan card.
        {"plan_badge_community", "Community Cohort", english},
        {"plan_badge_friends_count", "With @count friends", english},
        {"plan_badge_friends", "With Friends", english},
        {"plan_completed", "Completed", english},
        {"plan_abandon", "Abandon", english},
        {"plan_percent", "@percent%", english},
        {"plan_day_progress", "Day @day/@total", english},
        {"plan_congratulations", "Congratulations!", english},
        {"plan_completed_message", "You completed the \"@title\" plan!", english},
        {"plan_restart", "Restart Plan", english},
        {"plan_today_heading", "Today's Reading", english},
        {"plan_mark_day_complete", "Mark Day @day Complete", english},
        {"plan_mark_day_incomplete", "Mark Day @day Incomplete", english},
        {"plan_next_day_heading", "Day @day Reading", english},
        {"plan_stat_done", "Done", english},
        {"plan_stat_pace", "Pace", english},
        {"plan_stat_remaining", "Remaining", english},
        {"plan_progress_heading", "Progress", english},
        {"plan_view_all_days", "View All Days", english},
        {"plan_week_label", "W@week", english},

        // The schedule and day sheets, and the progress and abandon operations.
        {"plan_schedule_title", "Full Plan Schedule", english},
        {"plan_schedule_subtitle", "@title (@count Days)", english},
        {"plan_day_title", "Day @day", english},
        {"plan_day_of_total", "Day @day of @total", english},
        {"plan_assigned_readings", "Assigned Scripture Readings:", english},
        {"plan_progress_failed", "Could not save progress: @error", english},
        {"plan_abandon_title", "Abandon plan?", english},
        {"plan_abandon_message", "Your progress in \"@title\" will be lost.", english},
        {"plan_cancel", "Cancel", english},

        // The create page and its time picker.
        {"plan_create_title", "Create reading plan", english},
        {"plan_name_label", "Plan name", english},
        {"plan_name_hint", "My daily Gospel reading", english},
        {"plan_chapters_per_day", "Chapters per day", english},
        {"plan_daily_reminder", "Daily reminder", english},
        {"plan_choose_books", "Choose books", english},
        {"plan_choose_books_hint", "Books are read in Bible order. Your plan starts today.", english},
        {"plan_book_chapters", "@count chapters", english},
        {"plan_create_summary", "@chapters chapters · @count days", english},
        {"plan_create_button", "Create and start plan", english},
        {"plan_creating", "Creating…", english},
        {"plan_create_input_error", "Enter a plan name and select at least one book.", english},
        {"plan_create_failed", "Could not save your plan. Please try again.", english},
        {"plan_time_title", "Select time", english},
        {"plan_time_ok", "OK", english},

        // The start options.
        {"plan_options_heading", "Start @title", english},
        {"plan_mode_solo", "Read on my own", english},
        {"plan_mode_friends", "Read with friends", english},
        {"plan_mode_community", "Read with a community", english},
        {"plan_options_sign_in", "Sign in and choose your visibility in Community first.", english},
        {"plan_options_no_friends", "No accepted friends yet. Send a friend request in Community and wait for acceptance.", english},
        {"plan_options_no_community", "Join or create a community first.", english},
        {"plan_options_choose", "Choose people or a community before starting.", english},
        {"plan_options_start", "Start plan", english},
        {"plan_options_starting", "Starting…", english},
    };
    // The characters after a parameter's name stay in the text: { day: 3, total: 30 } turns
    // plan_day_progress into "Day 3/30" and plan_day_of_total into "Day 3 of 30", { percent: 45 }
    // turns plan_percent into "45%", and { week: 2 } turns plan_week_label into "W2". Escaped
    // quotes are part of the wording, so a title appears between quotation marks in
    // plan_completed_message. The range 1 to 3660 is written out in both plan_json_length and
    // plan_json_day_number, so the two rows must change together, and with the check they
    // describe. The array is static, so the returned view stays valid.
    return table;
}
