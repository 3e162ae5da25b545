#pragma once
// The nine style presets of a verse card, in the order of their index (0 to 8) everywhere: the card
// studio and the marked-verses share sheet show them as tiles.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

struct VerseCardStylePreset
{
    QString name;
    QString icon;     // icon name of the views
    QRgb colors[3];   // background gradient from, to, and the accent
    bool isLight;     // light tile: near-black icon and label, else white

    static const QList<VerseCardStylePreset> &all();
    // The presets for a tile strip: [{name, icon, colors: [c1, c2, accent], isLight}].
    static QVariantList forViews();
};
