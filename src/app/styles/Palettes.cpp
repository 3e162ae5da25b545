/*
 * Builds three fixed colour lists, each on its first use, and hands them out by const reference,
 * so callers share one copy. The background lists are addressed by position: reordering or
 * inserting entries changes what an index held elsewhere, such as in the reading theme presets,
 * selects.
 */
#include "styles/Palettes.h"

#include <algorithm>

namespace Palettes {
namespace {
NamedColor named(const char *name, QRgb argb)
{
    return {QString::fromUtf8(name), QColor::fromRgba(argb)};
}
} // namespace

const QList<NamedColor> &lightBackgrounds()
{
    static const QList<NamedColor> list = {
        named("Pure Light", 0xFFFFFFFF),  named("Classic Paper", 0xFFFAF8F3), named("Sepia", 0xFFF5EDD8),
        named("Study White", 0xFFF7F8FA), named("Soft Comfort", 0xFFEEF4F0),  named("Candlelight", 0xFFFFF7E8),
        named("Heritage", 0xFFF2F7F3),    named("Gentle Cream", 0xFFFFFBF2),
    };
    return list;
}

const QList<NamedColor> &darkBackgrounds()
{
    static const QList<NamedColor> list = {
        named("Night Scripture", 0xFF1C1C1E), named("Midnight OLED", 0xFF000000), named("Quiet Ink", 0xFF171923),
        named("Dark Sepia", 0xFF1C1A14),      named("Forest Night", 0xFF0F1F0F),  named("Heritage Night", 0xFF111A17),
        named("Deep Focus", 0xFF080A12),
    };
    return list;
}

const QList<NamedColor> &accentColors()
{
    static const QList<NamedColor> list = {
        named("Teal", 0xFF006773), named("Blue", 0xFF1565C0),  named("Indigo", 0xFF3949AB),
        named("Rose", 0xFFBE185D), named("Red", 0xFFB71C1C),   named("Gold", 0xFFB7791F),
        named("Green", 0xFF1B7A3C), named("Heritage", 0xFF0F6B3D),
    };
    return list;
}

QColor background(bool dark, int index)
{
    const auto &list = dark ? darkBackgrounds() : lightBackgrounds();
    // An index outside the list lands on the nearest end: with dark set, 9 gives entry 6, Deep
    // Focus, and -1 gives entry 0. The list must not be empty, or the upper bound would be -1.
    return list.at(std::clamp<int>(index, 0, int(list.size()) - 1)).color;
}
} // namespace Palettes
