#include "widgets/common/AppIcons.h"

#include "platform/DebugLog.h"

#include <QFontDatabase>
#include <QHash>

namespace {
// The icons the views use, by their name in the font.
const QHash<QString, char16_t> &codepoints()
{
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
        {"palette", 0xe40a},       {"people_outline", 0xe7fc},    {"person", 0xe7fd},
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
        {"format_paint", 0xe243},  {"rounded_corner", 0xe920},    {"crop_16_9", 0xe3bc},
        {"highlight", 0xe25f},     {"tag", 0xe9ef},
    };
    return table;
}
} // namespace

QString AppIcons::family()
{
    static const QString loaded = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/qt/qml/Veltrane/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            debugLog(QStringLiteral("Icon font could not be loaded"));
            return QString();
        }
        return families.constFirst();
    }();
    return loaded;
}

QString AppIcons::glyph(const QString &name)
{
    const auto it = codepoints().constFind(name);
    return it == codepoints().constEnd() ? QString() : QString(QChar(*it));
}
