/*
 * Converts the theme mode and the marked-verse style to text and back. An unknown theme text falls
 * back to System, while an unknown style text gives an empty optional, so there the caller chooses
 * the fallback.
 */
#include "styles/Appearance.h"

namespace Appearance {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::Light;
    if (name == QLatin1String("dark"))
        return ThemeMode::Dark;
    return ThemeMode::System;
}

namespace {
// Both style conversions search this one table. A style without a row here would be written as
// "highlighter" and could not be read back as itself.
constexpr std::pair<MarkedVerseStyle, const char *> styleNames[] = {
    {MarkedVerseStyle::Rounded, "rounded"},
    {MarkedVerseStyle::Rectangle, "rectangle"},
    {MarkedVerseStyle::TextOnly, "textOnly"},
    {MarkedVerseStyle::Highlighter, "highlighter"},
};
} // namespace

QString markedVerseStyleName(MarkedVerseStyle style)
{
    for (const auto &[value, name] : styleNames)
        if (value == style)
            return QString::fromLatin1(name);
    return QStringLiteral("highlighter");
}

std::optional<MarkedVerseStyle> markedVerseStyleFromName(const QString &name)
{
    for (const auto &[value, text] : styleNames)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

} // namespace Appearance
