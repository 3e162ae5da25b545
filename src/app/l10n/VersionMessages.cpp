// The interface strings of the version sheets, the version picker and the download dialog.

#include "l10n/MessageTables.h"

// Supplies the rows for choosing, downloading, updating and deleting Bible versions, as a
// read-only view of a table built on the first call and kept until the program ends. Only two rows
// carry Amharic text, the notice of a set-aside download and the clearing of the search; the
// others hold the marker in that column. A slot may occur more than once in a text, as @version
// does in both languages of the set-aside notice, so filling in just the first occurrence would
// leave a raw name on screen.
std::span<const AppMessages::Row> versionMessages()
{
    // A short local name for the marker, so that the rows stay readable; being constexpr, it holds
    // the same value as the full name and can be used in the static table below.
    constexpr auto english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        {"version_set_aside", "The downloaded @version text could not be read. It was set aside as @path; download @version again to use it.",
         "የወረደው የ@version ጽሑፍ ሊነበብ አልቻለም። @path ተብሎ ተለይቶ ተቀምጧል፤ ለመጠቀም @version ን እንደገና ያውርዱ።"},
        {"version_switch_to_update", "Switch to another version first, then update this one.", english},
        {"download_background", "Background", english},
        {"version_manage_selected_note", "Switch to another version first to re-download or delete this one.", english},
        {"version_redownload", "Re-download (get latest)", english},
        {"version_redownload_hint", "Replaces the cached copy with a fresh download", english},
        {"version_delete", "Delete from device", english},
        {"version_delete_hint", "Frees space; download again anytime", english},
        {"version_picker_close", "Close version picker", english},
        {"version_picker_intro", "Choose a translation for your reading.", english},
        {"version_picker_search_hint", "Search name, language or abbreviation", english},
        {"version_picker_clear_search", "Clear search", "ፍለጋውን አጽዳ"},
        {"version_update_badge", "UPDATE", english},
        {"version_selected", "Selected", english},
        {"version_update", "Update", english},
        {"version_get", "Get", english},
        {"version_cancel_download", "Cancel download", english},
        {"version_sheet_title", "Select Bible Version", english},
        {"version_none_found", "No versions found", english},
        {"download_failed_title", "Could not download data", english},
        {"download_heading", "Downloading @title", english},
        {"download_failed_hint", "Check your internet connection and try again.", english},
        {"download_failed_disk_hint", "The file could not be saved on this computer: the disk may be full. Free some space and try again.", english},
        {"download_one_time", "This is a one-time download (~@size).", english},
        {"download_size_unknown", "several MB", english},
        {"download_size", "@size MB", english},
        {"download_received", "@received MB downloaded", english},
        {"download_progress", "@received / @total MB", english},
        {"download_connecting", "Connecting…", english},
        {"version_section_mine", "My Bibles", english},
        {"version_section_suggested", "Suggested", english},
        {"version_section_available", "Available to download", english},
        {"version_downloading_percent", "@percent%  downloading…", english},
        {"version_all_languages", "All languages", english},
        {"version_download_failed_check", "Download failed for @version. Check your connection.", english},
        {"version_deleted", "@version deleted from device", english},
        {"version_download_failed", "Download failed for @version.", english},
        {"version_download_not_saved", "Download failed for @version: it could not be saved on this computer. Free some disk space and try again.", english},
    };
    // The view stays valid after the return because the array is static. Units are part of some
    // texts and not of others: "@received / @total MB" with 3 and 12 reads "3 / 12 MB", so those
    // values come as bare numbers, while "(~@size)" adds no unit and needs a value that brings its
    // own, such as "12 MB".
    return table;
}
