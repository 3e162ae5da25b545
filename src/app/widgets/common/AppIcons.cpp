/*
 * Gives the views their icons as text: family() registers the icon font and names it, and glyph()
 * turns an icon name into the one-character string that this font draws as the icon. The two work
 * separately, so a text item needs both; the character alone, in another font, has no agreed
 * shape. Each keeps its data in a function-local static, built on first use and unchanged
 * afterwards. Neither throws for a missing font or name: the result is an empty string, and only
 * the missing font is logged.
 */
#include "widgets/common/AppIcons.h"

#include "platform/DebugLog.h"

#include <QFontDatabase>
#include <QHash>

namespace {
// The icons the views use, by their name in the font.
const QHash<QString, char16_t> &codepoints()
{
    // Each value is a code point in Unicode's Private Use Area and must fit one char16_t, because
    // glyph() makes a single QChar of it; a code point above 0xffff would need a surrogate pair. A
    // new entry also needs a glyph at that place in the bundled font, as nothing here compares the
    // table with the font. QHash keeps one value per key and a later entry replaces an earlier
    // one, so a name listed twice, as "psychology" is, must carry the same value both times.
    static const QHash<QString, char16_t> table{
        {"add", 0xe145},           {"auto_stories", 0xe666},      {"blur_on", 0xe3a5},
        {"bookmark", 0xe866},      {"bookmark_border", 0xe867},   {"bookmarks", 0xe98b},
        {"calendar_month", 0xebcc}, {"calendar_today", 0xe935},   {"check", 0xe5ca},
        {"check_circle", 0xe86c},  {"chevron_left", 0xe5cb},      {"chevron_right", 0xe5cc},
        {"close", 0xe5cd},         {"dark_mode", 0xe51c},         {"delete", 0xe872},
        {"edit_note", 0xe745},     {"error", 0xe000},             {"event_note", 0xe616},
        {"favorite", 0xe87d},      {"format_color_text", 0xe23c}, {"fullscreen", 0xe5d0},
        {"group", 0xe7ef},         {"groups", 0xf233},            {"info", 0xe88e},
        {"label", 0xe892},         {"local_fire_department", 0xef55}, {"menu_book", 0xea19},
        {"palette", 0xe40a},       {"people_outline", 0xe7fc},    {"people", 0xe7fb}, {"psychology", 0xea4a},    {"person", 0xe7fd},
        {"person_outline", 0xe7ff}, {"search", 0xe8b6},           {"system_update", 0xe62a},
        {"text_fields", 0xe262},   {"tune", 0xe429},              {"view_agenda", 0xe8e9},
        {"view_sidebar", 0xf114},  {"arrow_drop_down", 0xe5c5},   {"blur_circular", 0xe3a2},
        {"translate", 0xe8e2},     {"history", 0xe889},           {"view_column", 0xe8ec},
        {"school", 0xe80c},        {"headphones", 0xf01f},        {"pause_circle_filled", 0xe035},
        {"download", 0xf090},      {"update", 0xe923},            {"refresh", 0xe5d5},
        {"chrome_reader_mode", 0xe86d},
        {"link", 0xe157},          {"sticky_note_2", 0xf1fc},
        {"share", 0xe80d},         {"edit", 0xe3c9},              {"remove_circle_outline", 0xe15d},
        {"search_off", 0xea76},    {"settings", 0xe8b8},          {"more_vert", 0xe5d4},
        {"label_outline", 0xe893}, {"short_text", 0xe261},        {"church", 0xeaae},
        {"auto_awesome", 0xe65f},  {"eco", 0xea35},               {"wb_twilight", 0xe1c6},
        {"history_edu", 0xea3e},   {"waves", 0xe176},
        {"play_arrow", 0xe037}, {"pause", 0xe034}, {"stop", 0xe047}, {"download_done", 0xf091},
        {"open_in_new", 0xe89e}, {"content_copy", 0xe14d}, {"compare_arrows", 0xe915}, {"hub", 0xe9f4},
        {"format_quote", 0xe244}, {"library_books", 0xe02f}, {"north_east", 0xf1e1}, {"arrow_upward", 0xe5d8},
        {"description", 0xe873}, {"folder", 0xe2c7}, {"schedule", 0xe8b5}, {"save", 0xe161}, {"title", 0xe264},
        {"sort", 0xe164}, {"help_outline", 0xe8fd}, {"sentiment_dissatisfied", 0xe811},
        {"sentiment_satisfied", 0xe813}, {"sentiment_very_satisfied", 0xe815}, {"replay", 0xe042},
        {"favorite_border", 0xe87e}, {"note_add", 0xe89c}, {"more_horiz", 0xe5d3}, {"image", 0xe3f4},
        {"widgets", 0xe1bd}, {"flag", 0xe153}, {"format_color_reset", 0xe23b}, {"drag_handle", 0xe25d},
        {"add_circle_outline", 0xe148}, {"restart_alt", 0xf053}, {"vertical_align_top", 0xe25a},
        {"vertical_align_bottom", 0xe258}, {"arrow_forward", 0xe5c8}, {"travel_explore", 0xe2db},
        {"category", 0xe574}, {"keyboard", 0xe312}, {"filter_list", 0xe152}, {"grid_view", 0xe9b0},
        {"expand_more", 0xe5cf}, {"expand_less", 0xe5ce}, {"cancel", 0xe5c9}, {"arrow_back", 0xe5c4},
        {"format_paint", 0xe243}, {"rounded_corner", 0xe920}, {"crop_16_9", 0xe3bc}, {"highlight", 0xe25f},
        {"tag", 0xe9ef},
        {"bolt", 0xea0b}, {"diamond", 0xead5}, {"workspace_premium", 0xe7af}, {"restore", 0xe8b3},
        {"heart_broken", 0xeac2}, {"block", 0xe14b}, {"emoji_events", 0xea23}, {"star", 0xe838},
        {"notifications", 0xe7f4}, {"public", 0xe80b}, {"skip_next", 0xe044}, {"trending_up", 0xe8e5},
        {"local_cafe", 0xe541}, {"celebration", 0xea65}, {"undo", 0xe166},
        {"sync", 0xe627}, {"cloud_off", 0xe2c1}, {"add_a_photo", 0xe439}, {"upload_file", 0xe9fc},
        {"file_download", 0xe2c4}, {"cloud_done", 0xe2bf},
        {"crop_square", 0xe3c6}, {"crop_portrait", 0xe3c5}, {"crop_5_4", 0xe3c0},
        {"smartphone", 0xe32c}, {"crop_landscape", 0xe3c3}, {"aspect_ratio", 0xe85b}, {"colorize", 0xe3b8},
        {"bookmark_add", 0xe598}, {"format_align_left", 0xe236},
        {"format_align_center", 0xe234}, {"gradient", 0xe3e9}, {"wb_sunny", 0xe430}, {"nights_stay", 0xea46},
        {"access_time", 0xe192},
        {"chat_bubble_outline", 0xe0cb}, {"verified_user", 0xe8e8}, {"lock", 0xe897}, {"add_comment", 0xe266},
        {"send", 0xe163},          {"visibility", 0xe8f4},        {"visibility_off", 0xe8f5},
        {"phone_iphone", 0xe325},  {"account_balance", 0xe84f},   {"payments", 0xef63},
        {"volunteer_activism", 0xea70}, {"mail", 0xe158},         {"star_border", 0xe83a},
        // The interactive tour and the tutorial page.
        {"dashboard", 0xe871}, {"manage_search", 0xf02f}, {"touch_app", 0xe913}, {"handyman", 0xf10b},
        {"swap_horiz", 0xe8d4}, {"explore", 0xe87a}, {"spa", 0xeb4c}, {"self_improvement", 0xea78},
        {"psychology", 0xea4a}, {"play_circle_outline", 0xe039}, {"queue_music", 0xe03d},
        {"download_for_offline", 0xf000}, {"font_download", 0xe167}, {"language", 0xe894}, {"backup", 0xe864},
        {"checklist", 0xe6b1}, {"task_alt", 0xe2e6}, {"military_tech", 0xea3f}, {"done_all", 0xe877},
        {"arrow_downward", 0xe5db}, {"saved_search", 0xea11}, {"swipe", 0xe9ec},
        {"campaign", 0xef49}, {"shield", 0xe9e0},
        // The settings hub.
        {"cloud_upload", 0xe2c3}, {"help", 0xe887}, {"privacy_tip", 0xf0dc}, {"logout", 0xe9ba}, {"login", 0xea77},
        {"person_add", 0xe7fe}, {"light_mode", 0xe518}, {"phone_android", 0xe324}, {"warning", 0xe002},
        {"clear_all", 0xe0b8}, {"history_toggle_off", 0xf17d}, {"error_outline", 0xe001},
        {"radio_button_unchecked", 0xe836},
        // The community.
        {"thumb_up", 0xe8dc}, {"thumb_up_off_alt", 0xe9f3}, {"repeat", 0xe040}, {"style", 0xe41d},
        {"push_pin", 0xf10d}, {"forum", 0xe0bf}, {"dynamic_feed", 0xea14}, {"manage_accounts", 0xf02e},
        {"account_circle", 0xe853}, {"post_add", 0xea20}, {"all_inclusive", 0xeb3d}, {"chat", 0xe0b7},
        {"key", 0xe73c}, {"exit_to_app", 0xe879}, {"group_add", 0xe7f0}, {"filter_alt_off", 0xeb32},
        {"delete_forever", 0xe92b}, {"photo_camera", 0xe412}, {"cloud_sync", 0xeb5a},
    };
    // The reference stays valid until the program ends, so callers may hold iterators into the
    // table.
    return table;
}
} // namespace

// The first call must come after the QGuiApplication is made, since QFontDatabase needs it.
QString AppIcons::family()
{
    // The lambda runs once, on the first call, and its result is kept, a failure included: after a
    // failed load later calls return the empty name without trying again or logging again.
    static const QString loaded = [] {
        // The path lies in the Qt resources, so it must match the resource prefix and font folder
        // given in the build; a moved or renamed font shows up only at run time, as the failure
        // below.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/qt/qml/Veltrane/fonts/MaterialIcons-Regular.ttf"));
        // addApplicationFont returns -1 on failure, and 0 is a valid id, hence the test for >= 0.
        // The family name is asked from the font, so it need not match the file's name.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            debugLog(QStringLiteral("Icon font could not be loaded"));
            return QString();
        }
        return families.constFirst();
    }();
    return loaded;
}

// The lookup is exact and case-sensitive: "search" gives the single character 0xe8b6, while
// "Search" gives an empty string. An unknown name is not logged, so a misspelt icon shows as an
// empty text.
QString AppIcons::glyph(const QString &name)
{
    const auto it = codepoints().constFind(name);
    // Both calls of codepoints() return the same table, so the iterator and the end it is compared
    // with belong together; a table returned by value would break this.
    return it == codepoints().constEnd() ? QString() : QString(QChar(*it));
}
