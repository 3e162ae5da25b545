/*
 * Works out the colours, gradients, shadows and outlines of the glass look from a dark flag, a
 * transparency and sizes, keeping no state between calls. The tinted colours start as literals
 * whose alpha byte is their designed strength; tintFor rescales that alpha through opacityFor, and
 * gradientFor does the same stop by stop. Strokes, text colours, the modal barrier, shadows and
 * rim colours take no transparency argument, so they keep their strength when the glass is made
 * clearer.
 */
#include "styles/BibleGlass.h"

#include "styles/AppTheme.h"
#include "styles/ColorMath.h"

#include <algorithm>

using ColorMath::withOpacity;

namespace {
// Reads value as 0xAARRGGBB and keeps its alpha byte: 0x33FFFFFF gives white at 51/255 = 0.2. The
// QColor(QRgb) constructor would drop that alpha, and the tints depend on it.
QColor opaqueColor(QRgb value)
{
    return QColor::fromRgba(value);
}

const QColor opaqueWhite = opaqueColor(0xFFFFFFFF);
const QColor opaqueBlack = opaqueColor(0xFF000000);

// The positions count only when there is one for each colour; with any other number the whole list
// is ignored, and three colours land at 0, 0.5 and 1. A lone colour gets 0, which avoids a
// division by zero.
GlassGradient gradient(bool diagonal, std::initializer_list<QRgb> colours, std::initializer_list<double> positions = {})
{
    GlassGradient g;
    g.diagonal = diagonal;
    const qsizetype count = qsizetype(colours.size());
    qsizetype i = 0;
    for (QRgb colour : colours) {
        // Stops not listed are evenly spaced.
        const double position = positions.size() == colours.size() ? *(positions.begin() + i)
                                : count > 1                       ? double(i) / double(count - 1)
                                                                  : 0.0;
        g.stops.append({position, opaqueColor(colour)});
        ++i;
    }
    return g;
}
} // namespace

namespace BibleGlass {
double opacityFor(double alpha, double transparency)
{
    return AppTheme::glassAlpha(alpha, transparency);
}

// Scales the alpha the colour already has rather than setting a new one. A tint of alpha 0.2 stays
// at 0.2 for transparency 0.8, drops to 0.1 at 0.9 and becomes fully opaque at 0.
QColor tintFor(const QColor &color, double transparency)
{
    return withOpacity(color, opacityFor(color.alphaF(), transparency));
}

QColor panelFor(bool dark, double transparency)
{
    return tintFor(opaqueColor(dark ? 0x33060709 : 0x33FFFFFF), transparency);
}

QColor controlFor(bool dark, double transparency)
{
    return tintFor(opaqueColor(dark ? 0x330C0E11 : 0x33FFFFFF), transparency);
}

QColor controlStrongFor(bool dark, double transparency)
{
    return tintFor(opaqueColor(dark ? 0x3314171B : 0x33FFFFFF), transparency);
}

QColor strokeFor(bool dark)
{
    return opaqueColor(dark ? 0x24FFFFFF : 0x80FFFFFF);
}

// Dark mode uses a fixed translucent tone (alpha 0xB8, about 0.72) and ignores the argument; light
// mode hands the theme's own colour back unchanged.
QColor mutedFor(bool dark, const QColor &onSurfaceVariant)
{
    return dark ? opaqueColor(0xB8E3E9F0) : onSurfaceVariant;
}

QColor foregroundFor(bool dark, const QColor &onSurface)
{
    return dark ? opaqueColor(0xFFF7F9FC) : onSurface;
}

QColor modalBarrierFor(bool dark)
{
    return withOpacity(opaqueBlack, dark ? 0.18 : 0.12);
}

// Works on its own copy, so the caller's gradient is untouched; positions and direction stay as
// they were.
GlassGradient gradientFor(GlassGradient g, double transparency)
{
    for (auto &stop : g.stops)
        stop.second = tintFor(stop.second, transparency);
    return g;
}

GlassGradient navigationGradientFor(bool dark, double transparency)
{
    return gradientFor(dark ? gradient(false, {0x38262D34, 0x3014191F, 0x400C1015}, {0, 0.45, 1})
                            : gradient(false, {0x38FFFFFF, 0x30F2F5F8}),
                       transparency);
}

GlassGradient sheenFor(bool dark, double transparency)
{
    return gradientFor(dark ? gradient(true, {0x09FFFFFF, 0x01FFFFFF, 0x18000000}, {0, 0.38, 1})
                            : gradient(true, {0x24FFFFFF, 0x05FFFFFF, 0x18FFFFFF}, {0, 0.48, 1}),
                       transparency);
}

GlassGradient surfaceSheenFor(bool dark, double transparency)
{
    return gradientFor(dark ? gradient(true, {0x33101317, 0x28060709, 0x33030406}, {0, 0.42, 1})
                            : gradient(true, {0x70FFFFFF, 0x24FFFFFF, 0x60FFFFFF}, {0, 0.46, 1}),
                       transparency);
}

GlassGradient strongSheenFor(bool dark, double transparency)
{
    return gradientFor(dark ? gradient(false, {0x30191D22, 0x18060709})
                            : gradient(false, {0x40FFFFFF, 0x10FFFFFF, 0x30FFFFFF}, {0, 0.5, 1}),
                       transparency);
}

// Each entry is colour, offset and blur. The first shadow falls downwards, and the second is a
// thin white highlight shifted upwards, in light mode also to the left.
QList<GlassShadow> shadowsFor(bool dark)
{
    if (dark)
        return {{opaqueColor(0x50000000), {0, 10}, 24}, {opaqueColor(0x12FFFFFF), {0, -1}, 1}};
    return {{opaqueColor(0x182C3540), {0, 6}, 14}, {opaqueColor(0x50FFFFFF), {-1, -1}, 2}};
}

QList<GlassShadow> controlShadowsFor(bool dark)
{
    return {{withOpacity(opaqueBlack, dark ? 0.22 : 0.12), {0, 3}, 7}, {withOpacity(opaqueWhite, dark ? 0.08 : 0.45), {0, -1}, 1}};
}

double cardBlur(double blur)
{
    return std::clamp(blur, 0.0, 40.0);
}
} // namespace BibleGlass

namespace GlassStyle {
// The alpha of 0xFF060709 has no effect, because withOpacity replaces it with the scaled opacity.
QColor fill(bool dark, double transparency, double opacity)
{
    return withOpacity(dark ? opaqueColor(0xFF060709) : opaqueWhite, BibleGlass::opacityFor(opacity, transparency));
}

// With the default opacity 0.22, dark mode gives 0.22 * 0.38 = 0.0836 and light mode 0.52. The
// clamp matters in light mode once opacity exceeds 0.7.
QColor rim(bool dark, double opacity)
{
    return withOpacity(opaqueWhite, dark ? opacity * 0.38 : std::clamp(opacity + 0.3, 0.0, 1.0));
}

GlassGradient surfaceGradient(bool dark, double transparency, double opacity)
{
    // Blending white over a translucent base also raises the alpha: in light mode a base of 0.2
    // ends at 0.12 + 0.2 * 0.88 = 0.296 at the top. The ends are therefore both whiter and more
    // solid than the middle.
    const QColor base = fill(dark, transparency, opacity);
    GlassGradient g;
    g.stops = {{0.0, ColorMath::alphaBlend(withOpacity(opaqueWhite, dark ? 0.025 : 0.12), base)},
               {0.5, base},
               {1.0, ColorMath::alphaBlend(withOpacity(opaqueWhite, dark ? 0.01 : 0.08), base)}};
    return g;
}
} // namespace GlassStyle

namespace GlassGeometry {
QList<EdgeStroke> edgeStrokes(const QSizeF &size, double radius)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QList<EdgeStroke> strokes{{0.7, radius, 1.2}};
    // The inner line lies 3 further in than the card edge, so its radius shrinks by 3 to follow
    // the same corner, 16 becoming 13, and stops at 0 for sharp corners.
    if (std::min(size.width(), size.height()) > 8)
        strokes.append({3, std::max(radius - 3, 0.0), 0.8});
    return strokes;
}

GlassGradient edgeGradient(bool dark)
{
    GlassGradient g;
    g.diagonal = true;
    g.stops = {{0.0, withOpacity(opaqueWhite, dark ? 0.2 : 0.85)},
               {0.35, withOpacity(opaqueWhite, 0.04)},
               {0.62, withOpacity(opaqueBlack, dark ? 0.16 : 0.12)},
               {1.0, withOpacity(opaqueWhite, dark ? 0.1 : 0.9)}};
    return g;
}

QPolygonF ribbonPath(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // Runs down the left side, up to the notch, and back up the right side, repeating the first
    // point to close the outline. A 10 by 50 ribbon has its notch at (5, 39).
    return QPolygonF({{0, 0}, {0, h}, {w / 2, h * 0.78}, {w, h}, {w, 0}, {0, 0}});
}
} // namespace GlassGeometry
