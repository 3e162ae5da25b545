// The interface strings of the communities: the failures of the community operations and the
// directory of channels and groups with its create dialog. The operations' failures are given in
// English alone; the directory's texts in both languages.

#include "l10n/MessageTables.h"

// Builds the community table once and returns a read-only view of it. Rows that end in the local
// name english show one text in both languages, while rows with a third string change with the
// language. Among the operations' failures community_reply_unreadable is the one with Amharic, and
// in the create dialog community_image_failed is the one without. In some rows, such as
// community_intro_title, the Amharic is a sentence of its own and not a translation, so an edit to
// one column need not carry over to the other.
std::span<const AppMessages::Row> communityMessages()
{
    // A short name for the shared marker, so that a row says in one word that its single text is
    // intended. Repeating the English text in the third column would look the same on screen, but
    // the row would then pass for a translated one. Being constexpr, the pointer is a compile-time
    // constant, so the contents of the static table do not depend on the call that first reaches
    // it.
    constexpr const char *english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // The community action.
        {"community_account_changed", "Account changed. Open communities again.", english},
        {"community_sign_in_needed", "Sign in to use communities.", english},
        {"community_session_expired", "Your session has expired. Sign in again from your account settings.", english},
        {"community_unavailable", "Communities are not available yet. Please try again later.", english},
        {"community_request_failed", "Could not complete your request.", english},
        {"community_connection_failed", "Could not connect. Check your internet connection and try again.", english},
        {"community_reply_unreadable", "Could not read the community's reply. Please try again later.",
         "የማኅበረሰቡን ምላሽ ማንበብ አልተቻለም። እባክዎ ቆይተው እንደገና ይሞክሩ።"},
        // The community state and its writes.
        {"community_default_name", "Bible reader", english},
        {"community_choose_first", "Choose or join a community first.", english},
        {"community_join_first", "Join this community first.", english},
        {"community_sign_in_to_post", "Sign in to submit posts for this community.", english},
        {"community_cards_admins_only", "Only community admins can upload cards.", english},
        {"community_comments_restricted", "Comments are restricted to channel admins or group members.", english},
        {"community_cannot_edit_comments", "You cannot edit comments in this community.", english},
        // The directory.
        {"community_directory_title", "Channels & groups", "ቻናሎች እና ቡድኖች"},
        {"community_intro_eyebrow", "FIND YOUR COMMUNITY", "ማኅበረሰብ"},
        {"community_intro_title", "There is a place for you here.", "አብረን በእምነት እናድግ"},
        {"community_intro_message", "Explore teachings, shared prayer, and conversations that help you grow in faith.",
         "ይፋዊ ጽሑፎችን ያለ መለያ ያንብቡ። ለመቀላቀል ወይም ለመፍጠር ይግቡ።"},
        {"community_search_hint", "Search communities", "ማኅበረሰብ ፈልግ"},
        {"community_filter_explore", "Explore", "ሁሉም"},
        {"community_filter_mine", "My communities", "የእኔ ማኅበረሰቦች"},
        {"community_create", "Create", "ፍጠር"},
        {"community_empty_title", "No communities found", "ማኅበረሰብ አልተገኘም።"},
        {"community_empty_mine", "Communities you join will appear here. Explore to find your first one.", "ሌላ ቃል ይሞክሩ።"},
        {"community_empty_search", "Try another search or pull down to refresh.", "ሌላ ቃል ይሞክሩ።"},
        {"community_explore_all", "Explore all communities", "ሁሉም"},
        {"community_kind_channel", "Channel", "ቻናል"},
        {"community_kind_group", "Group", "ቡድን"},
        {"community_card_line", "@kind · @count members", "@kind · @count አባላት"},
        {"community_card_line_owner", "@kind · @count members · Owner", "@kind · @count አባላት · ባለቤት"},
        {"community_view_posts", "View posts", "ጽሑፎችን ይመልከቱ"},
        {"community_join", "Join", "ተቀላቀል"},
        {"community_leave", "Leave", "ልቀቁ"},
        {"community_chip_admin", "Admin", "አስተዳዳሪ"},
        {"community_chip_joined", "Joined", "ተቀላቅለዋል"},
        // The create dialog.
        {"community_create_title", "Create community", "ማኅበረሰብ ፍጠር"},
        {"community_name_label", "Name", "ስም"},
        {"community_name_required", "Enter a name", "ስም ያስገቡ"},
        {"community_description_label", "Description", "መግለጫ"},
        {"community_upload_picture", "Upload Profile Picture", "ፎቶ ይምረጡ"},
        {"community_remove_picture", "Remove picture", "ፎቶ አስወግድ"},
        {"community_private", "Private", "የግል"},
        {"community_private_on", "Invitation required to read and join", "በግብዣ ብቻ"},
        {"community_private_off", "Anyone can read posts, even without an account.", "ማንም ያለ መለያ ጽሑፎችን ማንበብ ይችላል።"},
        {"community_image_too_large", "Image must be smaller than 1000 KB.", "ምስሉ ከ 1000 KB በታች መሆን አለበት።"},
        {"community_image_failed", "Failed to select image: @error", english},
    };
    // The span takes its length from the array's type, so a new row needs no count adjusted. Rows
    // that share a text remain separate keys: community_empty_mine and community_empty_search have
    // the same Amharic but different English, so merging them would lose a text. Card lines are
    // whole templates: { kind: "Group", count: 12 } gives "Group · 12 members", and the owner's
    // row "Group · 12 members · Owner", which lets each language place its own words around the
    // values.
    return table;
}
