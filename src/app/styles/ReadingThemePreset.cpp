/*
 * Holds the built-in reading themes as one constant list, built on the first call and shared by
 * reference. The rows are filled by position, so their values must follow the order in which the
 * struct declares its fields.
 */
#include "styles/ReadingThemePreset.h"

const QList<ReadingThemePreset> &ReadingThemePreset::builtIn()
{
    using Appearance::ThemeMode;
    // The background index counts within the row's own mode: 1 is Classic Paper in a light row but
    // Midnight OLED in a dark one. High Contrast takes dark entry 6, Deep Focus.
    static const QList<ReadingThemePreset> presets = {
        {QStringLiteral("Pure Light"), QStringLiteral("Clean white with crisp study contrast"), ThemeMode::Light, 0,
         QColor::fromRgba(0xFF006773), 1.45},
        {QStringLiteral("Classic Paper"), QStringLiteral("Warm page, calm ink, balanced for long reading"),
         ThemeMode::Light, 1, QColor::fromRgba(0xFF1565C0), 1.35},
        {QStringLiteral("Sepia Study"), QStringLiteral("Soft parchment warmth for slower reading"), ThemeMode::Light, 2,
         QColor::fromRgba(0xFFB7791F), 1.5},
        {QStringLiteral("Soft Comfort"), QStringLiteral("Gentle contrast for tired eyes"), ThemeMode::Light, 4,
         QColor::fromRgba(0xFF1B7A3C), 1.55},
        {QStringLiteral("Amharic Heritage"), QStringLiteral("Green and gold inspired by Ethiopian manuscript color"),
         ThemeMode::Light, 6, QColor::fromRgba(0xFF0F6B3D), 1.45},
        {QStringLiteral("Night Scripture"), QStringLiteral("Low glare dark reading with soft text"), ThemeMode::Dark, 0,
         QColor::fromRgba(0xFF4DB6AC), 1.5},
        {QStringLiteral("Midnight OLED"), QStringLiteral("Pure black for battery-friendly night reading"),
         ThemeMode::Dark, 1, QColor::fromRgba(0xFF80CBC4), 1.5},
        {QStringLiteral("High Contrast"), QStringLiteral("Sharper dark palette for maximum legibility"), ThemeMode::Dark,
         6, QColor::fromRgba(0xFFFFD166), 1.4},
    };
    return presets;
}
