// The interface strings of the verse of the day, its notifications and the verse-card studio. The
// studio's texts are English in both interface languages by design, but for the words Today says in
// Amharic (the greetings, the verse of the day, a count of days); the card's heading follows the
// script of the verse instead.

#include "l10n/MessageTables.h"

// Supplies one block of the application's message table: each row pairs a key with its English
// text and either an Amharic text or the englishByDesign marker, which stands where a translation
// would. Words starting with @ are slots for values given at display time, so their names are part
// of the agreement with whoever shows the text, and both columns of a row must use the same ones.
// The table picks nothing itself: singular and plural, hours or minutes, and the two card headings
// are separate keys, and the caller has to choose. The rows are built once and handed out as a
// read-only view.
std::span<const AppMessages::Row> studioMessages()
{
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // Verse-of-the-day page.
        {"studio_title_daily", "Verse of the Day", "የዕለቱ ጥቅስ"},
        {"studio_title_custom", "Share word of God", AppMessages::englishByDesign},
        {"studio_edit_verse", "Edit verse", AppMessages::englishByDesign},
        {"studio_save_changes", "Save changes", "አስቀምጥ"},
        {"studio_customize", "Customize", AppMessages::englishByDesign},
        {"studio_good_morning", "Good Morning", "እንደምን አደሩ"},
        {"studio_good_afternoon", "Good Afternoon", "እንደምን ዋሉ"},
        {"studio_good_evening", "Good Evening", "እንደምን አመሹ"},
        {"studio_motto", "Start your day with God's Word.", AppMessages::englishByDesign},
        {"studio_streak_day", "@count day", "@count ቀን"},
        {"studio_streak_days", "@count days", "@count ቀናት"},
        {"studio_countdown_hours", "New verse in @hoursh @minutesm", AppMessages::englishByDesign},
        {"studio_countdown_minutes", "New verse in @minutesm", AppMessages::englishByDesign},
        {"studio_load_error_title", "Couldn't load today's verse", AppMessages::englishByDesign},
        {"studio_load_error_message", "Please check your connection or try again.", AppMessages::englishByDesign},
        {"studio_try_again", "Try Again", "እንደገና ይሞክሩ"},
        {"studio_download", "Download", AppMessages::englishByDesign},
        {"studio_share_image", "Share Image", AppMessages::englishByDesign},
        {"studio_use_this_card", "Use this card", AppMessages::englishByDesign},
        {"studio_customize_card", "Customize Card", AppMessages::englishByDesign},
        {"studio_reading_streak", "Reading Streak", "ተከታታይ ንባብ"},
        {"studio_view_stats", "View stats", AppMessages::englishByDesign},
        {"studio_editor_hint", "Select and delete unwanted text", AppMessages::englishByDesign},
        {"studio_verse_loading", "Loading...", AppMessages::englishByDesign},
        // Image export.
        {"studio_share_text", "Verse of the Day (@version)", AppMessages::englishByDesign},
        {"studio_image_downloaded", "Image downloaded", AppMessages::englishByDesign},
        {"studio_png_filter", "PNG images (*.png)", AppMessages::englishByDesign},
        {"studio_error_capturing", "Error capturing image: @error", AppMessages::englishByDesign},
        {"studio_error_downloading", "Error downloading image: @error", AppMessages::englishByDesign},
        // Customisation sheet and colour picker.
        {"studio_undo_change", "Undo change", AppMessages::englishByDesign},
        {"studio_done", "Done", AppMessages::englishByDesign},
        {"studio_save_style", "Save style", AppMessages::englishByDesign},
        {"studio_apply_saved", "Apply saved", AppMessages::englishByDesign},
        {"studio_reset_style", "Reset style", AppMessages::englishByDesign},
        {"studio_style_saved", "Style saved successfully", AppMessages::englishByDesign},
        {"studio_section_color", "Color & Theme", AppMessages::englishByDesign},
        {"studio_section_format", "Canvas Format", AppMessages::englishByDesign},
        {"studio_section_typography", "Typography", AppMessages::englishByDesign},
        {"studio_section_styling", "Card Styling", AppMessages::englishByDesign},
        {"studio_custom", "Custom", AppMessages::englishByDesign},
        {"studio_size_chip", "@name (@label)", AppMessages::englishByDesign},
        {"studio_align_left", "Left", AppMessages::englishByDesign},
        {"studio_align_center", "Center", AppMessages::englishByDesign},
        {"studio_scale_smaller", "Smaller (80%)", AppMessages::englishByDesign},
        {"studio_scale_balanced", "Balanced", AppMessages::englishByDesign},
        {"studio_scale_larger", "Larger (120%)", AppMessages::englishByDesign},
        {"studio_switch_heading", "Header badge", AppMessages::englishByDesign},
        {"studio_switch_heading_hint", "Display \"Verse of the Day\" ribbon", AppMessages::englishByDesign},
        {"studio_switch_gradient", "Gradient background", AppMessages::englishByDesign},
        {"studio_switch_gradient_hint", "Blend color tones smoothly", AppMessages::englishByDesign},
        {"studio_switch_emboss", "Embossed text", AppMessages::englishByDesign},
        {"studio_switch_emboss_hint", "Subtle 3D highlight on lettering", AppMessages::englishByDesign},
        {"studio_switch_corners", "Square corners", AppMessages::englishByDesign},
        {"studio_switch_corners_hint", "Sharp poster edges instead of rounded", AppMessages::englishByDesign},
        {"studio_copy_verse", "Copy verse text", AppMessages::englishByDesign},
        {"studio_verse_copied", "Verse copied", "ጥቅሱ ተቀድቷል"},
        {"studio_select_color", "Select Color", AppMessages::englishByDesign},
        {"studio_cancel", "Cancel", "ሰርዝ"},
        {"studio_select", "Select", AppMessages::englishByDesign},
        // Notifications.
        {"notification_daily_verse_title", "📖 @reference", AppMessages::englishByDesign},
        {"notification_test_title", "Daily Bible Verse - @reference", AppMessages::englishByDesign},
        {"notification_plan_reminder_title", "Time for today’s reading",
         "የዛሬው ንባብ ጊዜ ደርሷል"},
        {"notification_plan_reminder_body", "Your reading plan is waiting for you.",
         "የንባብ ዕቅድዎ እየጠበቀዎት ነው።"},
        // The card's heading follows the verse's script.
        {"studio_card_heading", "VERSE OF THE DAY", AppMessages::englishByDesign},
        {"studio_card_heading_ethiopic", "የዕለቱ ጥቅስ", "የዕለቱ ጥቅስ"},
    };
    // The array converts to a span that holds only its address and length, so the table must stay
    // static: a plain local array would be gone when the caller reads it. The length comes from
    // the array type, so a new row needs no count changed elsewhere. Some slots touch literal
    // letters: in "New verse in @hoursh @minutesm" the names are hours and minutes, and 3 and 20
    // are meant to read "New verse in 3h 20m"; renaming a slot must keep the unit letter. The
    // Ethiopic card heading repeats its text in both columns, so the interface language cannot
    // change it.
    return table;
}
