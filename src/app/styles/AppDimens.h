#pragma once
// Shared measures of the views.

#include <QColor>
#include <QPointF>

struct BoxShadow
{
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;
};

namespace AppDimens {
// The one soft shadow of cards and pills: black at 0.28 on a dark theme, 0.06 otherwise, offset
// (0, 3), no spread. Callers pass a blur radius of 8 or 10.
inline BoxShadow softShadow(bool dark, double blurRadius)
{
    QColor color(Qt::black);
    color.setAlphaF(dark ? 0.28f : 0.06f);
    return {color, QPointF(0, 3), blurRadius, 0};
}
} // namespace AppDimens
