/*
 * Holds the verse card presets as one constant list, built on first use, and converts it to a list
 * of maps for the views. Presets are chosen by position, and VerseCardDesign also looks for the
 * name "Lalibela", so both the order and that name carry meaning.
 */
#include "styles/VerseCardStylePreset.h"

#include <QVariantMap>

const QList<VerseCardStylePreset> &VerseCardStylePreset::all()
{
    // With the gradient on, the accent counts as much as the other two colours in
    // VerseCardDesign's mean background colour, so changing it can tip the light or dark decision.
    static const QList<VerseCardStylePreset> presets{
        {QStringLiteral("Lalibela"), QStringLiteral("menu_book"), {0xFFFBF7ED, 0xFFF1E6CD, 0xFFD4A843}, true},
        {QStringLiteral("Cathedral"), QStringLiteral("church"), {0xFF071A2F, 0xFF0F4C6D, 0xFFE2B85A}, false},
        {QStringLiteral("Covenant"), QStringLiteral("auto_awesome"), {0xFF1A0D2F, 0xFF54226F, 0xFFE8BC62}, false},
        {QStringLiteral("Psalmist"), QStringLiteral("eco"), {0xFF142718, 0xFF55743A, 0xFFE8D36F}, false},
        {QStringLiteral("Resurrection"), QStringLiteral("wb_twilight"), {0xFFFFF0C8, 0xFFEAA85A, 0xFFB94F35}, true},
        {QStringLiteral("Manuscript"), QStringLiteral("history_edu"), {0xFFF6E7C3, 0xFFD0A45B, 0xFF714827}, true},
        {QStringLiteral("Ember"), QStringLiteral("local_fire_department"), {0xFF210B0A, 0xFF8F241B, 0xFFFFB34D}, false},
        {QStringLiteral("Monolith"), QStringLiteral("dark_mode"), {0xFF101214, 0xFF2B3135, 0xFFE0E5E4}, false},
        {QStringLiteral("Galilee"), QStringLiteral("waves"), {0xFF052B36, 0xFF087082, 0xFFA6E1D0}, false},
    };
    return presets;
}

QVariantList VerseCardStylePreset::forViews()
{
    QVariantList out;
    for (const VerseCardStylePreset &preset : all()) {
        // The colours become QColor because a bare QRgb in a QVariant would reach QML as a plain
        // number.
        out.append(QVariantMap{
            {QStringLiteral("name"), preset.name},
            {QStringLiteral("icon"), preset.icon},
            {QStringLiteral("colors"),
             QVariantList{QColor::fromRgba(preset.colors[0]), QColor::fromRgba(preset.colors[1]),
                          QColor::fromRgba(preset.colors[2])}},
            {QStringLiteral("isLight"), preset.isLight},
        });
    }
    return out;
}
