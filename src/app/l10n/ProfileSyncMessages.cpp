// The interface strings of the account profile header and editor, the sync button, the question about
// another account's data, and backup and restore.

#include "l10n/MessageTables.h"

// Serves the texts for the profile, syncing, another account's data, and backup and restore as a
// view over one static table. Languages are decided row by row: a third string follows the
// interface, the marker shows the second column in both. Some texts are shaped to be set into
// others, which takes two lookups, the inner one first. A relative time such as sync_minutes_ago
// fits @when in sync_now_last_synced, and a cause such as backup_write_failed fits @reason in
// backup_export_failed. Such causes start in lower case and have no full stop, so that they read
// on after the colon.
std::span<const AppMessages::Row> profileSyncMessages()
{
    // Marks an intended single text, here in a table where such rows stand among translated ones.
    // A few rows look alike in both languages without it: profile_count_unknown and
    // profile_connection_announced repeat their text, and profile_app_title has the same Amharic
    // in both columns. Those count as translated, and an edit to one of their columns does not
    // reach the other, whereas a marked row has just one text to edit. To translate a marked row,
    // put the Amharic string in place of this name and keep its @names, since a value appears only
    // where its name stands.
    constexpr const char *english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // Profile header
        {"profile_app_title", "መጽሐፍ ቅዱስ", "መጽሐፍ ቅዱስ"},
        {"profile_sign_in_prompt", "Sign in to access your profile", "መገለጫዎን ለመክፈት ይግቡ"},
        {"profile_sign_in", "Sign in", "ይግቡ"},
        {"profile_caption", "MY PROFILE", "የእኔ መገለጫ"},
        {"profile_followers", "Followers", "ተከታዮች"},
        {"profile_following", "Following", "የሚከተሏቸው"},
        {"profile_communities", "Communities", "ማኅበረሰቦች"},
        {"profile_count_unknown", "—", "—"},
        {"profile_connection_announced", "@label: @value", "@label: @value"},
        {"profile_edit", "Edit profile", "መገለጫ አርትዕ"},
        {"profile_streak_one", "@count day streak", "@count ቀናት በተከታታይ"},
        {"profile_streak_many", "@count days streak", "@count ቀናት በተከታታይ"},
        {"profile_photo", "Profile photo", english},
        // Profile editor
        {"profile_change_photo", "Change photo", "ፎቶ ቀይር"},
        {"profile_display_name", "Display name", "ስም"},
        {"profile_enter_name", "Enter your name", "ስምዎን ያስገቡ"},
        {"profile_note", "Your name and photo appear with your community activity. Your email stays private.",
         "ስምዎ እና ፎቶዎ በማኅበረሰቡ ውስጥ ይታያሉ።"},
        {"profile_save", "Save changes", "አስቀምጥ"},
        {"profile_saved", "Profile saved", "መገለጫዎ ተቀምጧል"},
        {"profile_photo_invalid", "Choose a valid JPG or PNG photo smaller than 2 MB.",
         "እስከ 2 MB የሆነ JPG ወይም PNG ፎቶ ይምረጡ።"},
        // The file dialog's filter when a photo is picked.
        {"profile_photo_filter", "Photos (*.jpg *.jpeg *.png)", "ፎቶዎች (*.jpg *.jpeg *.png)"},
        {"profile_error_session", "Please sign in again, then save your profile.", "እንደገና ይግቡና መገለጫዎን ያስቀምጡ።"},
        {"profile_error_unavailable", "The server could not find where profiles are changed. Please try again later.",
         "አገልጋዩ መገለጫ የሚቀየርበትን ቦታ ሊያገኝ አልቻለም። ቆይተው ይሞክሩ።"},
        {"profile_error_invalid", "Check your name and photo. Use a JPG or PNG smaller than 2 MB.",
         "ስምዎን እና ፎቶዎን ያረጋግጡ። እስከ 2 MB የሆነ JPG ወይም PNG ይጠቀሙ።"},
        {"profile_error_server", "The server could not save your profile. Please try again later.",
         "አገልጋዩ መገለጫዎን ማስቀመጥ አልቻለም። ቆይተው ይሞክሩ።"},
        {"profile_error_connection", "Could not connect. Check your connection and try again.",
         "መቀመጥ አልተቻለም። ግንኙነትዎን ያረጋግጡና እንደገና ይሞክሩ።"},
        // Sync button
        {"sync_syncing", "Syncing…", "በማመሳሰል ላይ…"},
        {"sync_failed_retry", "Sync failed. Tap to retry", "እንደገና ይሞክሩ"},
        {"sync_now", "Sync now", "አሁን አመሳስል"},
        {"sync_now_last_synced", "Sync now · Last synced @when", "አሁን አመሳስል · Last synced @when"},
        {"sync_just_now", "just now", english},
        {"sync_minutes_ago", "@countm ago", english},
        {"sync_hours_ago", "@counth ago", english},
        {"sync_days_ago", "@countd ago", english},
        {"sync_backed_up", "Your data is backed up.", english},
        {"sync_failed", "Sync failed. Check your connection.", english},
        {"sync_failed_session", "Sync failed: the account server no longer accepts your sign-in. Sign in again.",
         "ማመሳሰል አልተሳካም፤ የመለያ አገልጋዩ መግባትዎን ከእንግዲህ አይቀበልም። እባክዎ እንደገና ይግቡ።"},
        {"sync_failed_server", "Sync failed: the account server answered with an error (@status). Please try again later.",
         "ማመሳሰል አልተሳካም፤ የመለያ አገልጋዩ በስህተት መለሰ (@status)። እባክዎ ቆይተው እንደገና ይሞክሩ።"},
        {"sync_failed_reply", "Sync failed: the account server's answer could not be read. Please try again later.",
         "ማመሳሰል አልተሳካም፤ የመለያ አገልጋዩን ምላሽ ማንበብ አልተቻለም። እባክዎ ቆይተው እንደገና ይሞክሩ።"},
        // Another account's data on this device
        {"sync_snapshot_refused", "Nothing was synced: the data on the server could not be read. Your data on this computer is unchanged.",
         "ምንም አልተመሳሰለም፤ በአገልጋዩ ላይ ያለው መረጃ ሊነበብ አልቻለም። በዚህ ኮምፒውተር ላይ ያለው መረጃዎ አልተለወጠም።"},
        {"sync_snapshot_too_large", "Nothing was synced: your data takes @size MiB, and the account server takes at most @limit MiB. Your data on this computer is unchanged.",
         "ምንም አልተመሳሰለም፤ መረጃዎ @size MiB ይይዛል፤ የመለያ አገልጋዩ የሚቀበለው ቢበዛ @limit MiB ነው። በዚህ ኮምፒውተር ላይ ያለው መረጃዎ አልተለወጠም።"},
        {"sync_account_question", "This device holds data of another account.", english},
        {"sync_account_add", "Add it to this account", english},
        {"sync_account_keep_apart", "Keep it apart", english},
        {"sync_account_kept_apart", "The other account's data was saved to:\n@path",
         "የሌላው መለያ መረጃ እዚህ ተቀምጧል፦\n@path"},
        {"sync_account_keep_failed", "Nothing was changed: the other account's data could not be saved (@reason).",
         "ምንም አልተለወጠም፤ የሌላው መለያ መረጃ ሊቀመጥ አልቻለም (@reason)።"},
        // The account and settings page until the other settings come
        // Backup and restore
        {"backup_sheet_text", "Export saves your highlights, notes, bookmarks, reading history, streaks, and preferences "
                              "to a file you can restore later or transfer to a new device.", english},
        {"backup_export", "Export backup", english},
        {"backup_import", "Restore from file", english},
        {"backup_saved_to", "Saved to:\n@path", english},
        {"backup_export_failed", "Export failed: @reason", english},
        {"backup_write_failed", "the backup could not be written to @path", "ምትኬው ወደ @path ሊጻፍ አልቻለም"},
        {"backup_records_damaged", "some saved marks or notes are damaged on the disk and could not be read, so no backup was made",
         "አንዳንድ የተቀመጡ ምልክቶች ወይም ማስታወሻዎች በዲስኩ ላይ ስለተበላሹ ሊነበቡ አልቻሉም፤ ስለዚህ ምትኬ አልተሠራም"},
        {"backup_import_failed", "Import failed: @reason", english},
        {"backup_cancelled", "Cancelled.", english},
        {"backup_no_path", "Could not read file path.", english},
        {"backup_unsupported_version", "Unsupported backup format version.", english},
        {"backup_error_reading", "Error reading backup: @reason", english},
        {"backup_restored", "Restore successful! Restart the app to apply all changes.", english},
        {"backup_restored_unsaved", "Restored for now, but not saved yet: Veltrane keeps trying. Free some disk space before you close it, or the restore is lost.", english},
    };
    // With { count: 5 } sync_minutes_ago gives "5m ago": the parameter is count, and the m that
    // touches it is the unit. In profile_photo_filter the patterns in parentheses are what a Qt
    // file dialog matches file names against, so they are equal in both columns and only the word
    // before them is translated. backup_sheet_text is two adjacent literals that the compiler
    // joins; a comma between them would make the second half a column of its own. The 2 MB limit
    // is plain text in both columns of profile_photo_invalid and profile_error_invalid, four
    // places to keep in step.
    return table;
}
