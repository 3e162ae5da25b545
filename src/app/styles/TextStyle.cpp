/*
 * Turns a text style into a QFont and leaves size and weight untouched where the style has none,
 * so QFont's defaults apply.
 */
#include "styles/TextStyle.h"

#include "platform/FontRegistry.h"

QFont TextStyle::font() const
{
    QStringList families;
    // Names that map to the same rendering family are listed once, at the earliest place, which
    // keeps the order of preference.
    for (const QString &name : QStringList(family) + fallbacks) {
        const QString rendered = FontRegistry::familyFor(name);
        if (!name.isEmpty() && !families.contains(rendered))
            families.append(rendered);
    }
    QFont font;
    font.setFamilies(families);
    if (size > 0)
        font.setPixelSize(qMax(1, qRound(size)));
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

QFont TextStyle::fontWith(double size, int weight) const
{
    TextStyle style = *this;
    if (size > 0)
        style.size = size;
    if (weight > 0)
        style.weight = weight;
    return style.font();
}
