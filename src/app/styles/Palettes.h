#pragma once
// The page backgrounds and accent colours shared by the themes, the theme sheet and the glass
// surfaces. Light backgrounds are indexed by ColorProvider.lightBgIndex, dark ones by darkBgIndex.

#include <QColor>
#include <QList>
#include <QString>

struct NamedColor
{
    QString name;
    QColor color;
};

namespace Palettes {
const QList<NamedColor> &lightBackgrounds(); // 8
const QList<NamedColor> &darkBackgrounds();  // 7
const QList<NamedColor> &accentColors();     // 8; the first is the default seed
// The background at index, clamped to the list.
QColor background(bool dark, int index);
} // namespace Palettes
