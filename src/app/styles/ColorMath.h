/*
 * Provides stateless colour helpers: replacing an alpha, compositing, measuring luminance, and
 * going to HSL and back. toHsl and fromHsl are counterparts, but fromHsl rounds to 8 bits per
 * channel, so a round trip can shift a colour slightly.
 */
#pragma once
// Small colour operations shared by the themes and the glass kit.

#include <QColor>
#include <algorithm>
#include <cmath>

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
    // The share of bottom that still shows through top. White at 0.5 over opaque black gives ba =
    // 0.5, a = 1 and channels of 0.5.
    const double ba = bottom.alphaF() * (1 - ta);
    const double a = ta + ba;
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    // QColor channels are not premultiplied, so the weighted sum is divided by the resulting
    // alpha; without that, two translucent colours would blend too dark.
    const auto channel = [&](double t, double b) { return (t * ta + b * ba) / a; };
    QColor out;
    out.setRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
                float(channel(top.blueF(), bottom.blueF())), float(a));
    return out;
}

// WCAG 2.0 relative luminance: the sRGB channels linearised, weighted 0.2126, 0.7152, 0.0722.
inline double relativeLuminance(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// Hue (degrees 0..360), saturation and lightness (0..1) in double precision (QColor's HSL is 16-bit).
struct Hsl
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
    double alpha = 1;
};

inline Hsl toHsl(const QColor &color)
{
    const double r = color.redF(), g = color.greenF(), b = color.blueF();
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    Hsl hsl;
    hsl.alpha = color.alphaF();
    hsl.lightness = (max + min) / 2;
    // A grey has no hue; leaving here keeps hue and saturation at 0 and avoids dividing by delta.
    if (delta <= 0)
        return hsl;
    if (max == r)
        hsl.hue = 60 * std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        hsl.hue = 60 * ((b - r) / delta + 2);
    else
        hsl.hue = 60 * ((r - g) / delta + 4);
    // The red branch goes negative when blue exceeds green: magenta (1, 0, 1) gives -60, stored as
    // 300.
    if (hsl.hue < 0)
        hsl.hue += 360;
    hsl.saturation = hsl.lightness == 1.0 ? 0.0 : std::clamp(delta / (1 - std::abs(2 * hsl.lightness - 1)), 0.0, 1.0);
    return hsl;
}

inline QColor fromHsl(const Hsl &hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    // Picks one of six 60-degree sectors, so hue must not be negative. Hue 300 with full
    // saturation and lightness 0.5 gives h = 5 and x = chroma = 1, which is magenta again; 360
    // falls in the last branch with x = 0 and gives red.
    const double h = hsl.hue / 60;
    const double x = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = hsl.lightness - chroma / 2;
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = chroma; g = x; }
    else if (h < 2) { r = x; g = chroma; }
    else if (h < 3) { g = chroma; b = x; }
    else if (h < 4) { g = x; b = chroma; }
    else if (h < 5) { r = x; b = chroma; }
    else { r = chroma; b = x; }
    const auto channel = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return QColor(channel(r + m), channel(g + m), channel(b + m), channel(hsl.alpha));
}
} // namespace ColorMath
