#pragma once
// Small colour operations shared by the themes and the glass kit.

#include <QColor>

namespace ColorMath {
// The colour with its alpha replaced by opacity (0 .. 1).
inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// `top` composited over `bottom` ("source over"), both possibly translucent.
inline QColor alphaBlend(const QColor &top, const QColor &bottom)
{
    const double ta = top.alphaF();
    if (ta <= 0)
        return bottom;
    if (ta >= 1)
        return top;
    const double ba = bottom.alphaF() * (1 - ta);
    const double a = ta + ba;
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](double t, double b) { return (t * ta + b * ba) / a; };
    QColor out;
    out.setRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
                float(channel(top.blueF(), bottom.blueF())), float(a));
    return out;
}
} // namespace ColorMath
