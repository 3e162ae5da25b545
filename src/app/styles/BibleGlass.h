#pragma once
// The frosted-glass look: colours, gradients and shadows chosen by the theme's brightness and scaled
// by the glass-transparency setting. Pure functions of their arguments; the views draw them
// (widgets/glass) and QML reads them through the BibleGlass singleton (GlassLook).
//
// Every tint passes its alpha through opacityFor, so that the default transparency 0.8 keeps the
// designed alphas, 0.95 leaves a quarter of them and 0 makes them five times stronger (at most 1).

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

// A linear gradient over a box: from the top-left to the bottom-right corner (diagonal) or from the
// top centre to the bottom centre.
struct GlassGradient
{
    bool diagonal = false;
    QGradientStops stops;

    bool operator==(const GlassGradient &other) const = default;
};

struct GlassShadow
{
    QColor color;
    QPointF offset;
    double blur = 0;

    bool operator==(const GlassShadow &other) const = default;
};

namespace BibleGlass {
// The transparency that applies when no appearance settings are reachable.
inline constexpr double defaultTransparency = 0.8;

// clamp(alpha * (1 - transparency) / 0.2, 0, 1)
double opacityFor(double alpha, double transparency);
// The colour at the opacity opacityFor gives its own alpha.
QColor tintFor(const QColor &color, double transparency);

QColor panelFor(bool dark, double transparency);
QColor controlFor(bool dark, double transparency);
QColor controlStrongFor(bool dark, double transparency);
QColor strokeFor(bool dark);
QColor mutedFor(bool dark, const QColor &onSurfaceVariant);
QColor foregroundFor(bool dark, const QColor &onSurface);
QColor modalBarrierFor(bool dark);

// The same gradient with every colour tinted.
GlassGradient gradientFor(GlassGradient gradient, double transparency);
GlassGradient navigationGradientFor(bool dark, double transparency);
GlassGradient sheenFor(bool dark, double transparency);
GlassGradient surfaceSheenFor(bool dark, double transparency);
GlassGradient strongSheenFor(bool dark, double transparency);

QList<GlassShadow> shadowsFor(bool dark);
QList<GlassShadow> controlShadowsFor(bool dark);

// A card's blur as applied: 0 .. 40.
double cardBlur(double blur);
} // namespace BibleGlass

namespace GlassStyle {
inline constexpr double defaultFillOpacity = 0.2;
inline constexpr double defaultRimOpacity = 0.22;

QColor fill(bool dark, double transparency, double opacity = defaultFillOpacity);
// Not scaled by the transparency setting.
QColor rim(bool dark, double opacity = defaultRimOpacity);
// Vertical: the fill with a little white over it, the fill, the fill with less white over it.
GlassGradient surfaceGradient(bool dark, double transparency, double opacity);
} // namespace GlassStyle

// The shapes the glass views draw.
namespace GlassGeometry {
// One rounded-rectangle stroke of a card's light rim.
struct EdgeStroke
{
    double inset = 0;
    double radius = 0;
    double width = 0;

    bool operator==(const EdgeStroke &other) const = default;
};

// The rim lines of a card of that size: none for an empty card, the outer line, and an inner one when
// the shorter side exceeds 8.
QList<EdgeStroke> edgeStrokes(const QSizeF &size, double radius);
// The diagonal colour of the rim lines.
GlassGradient edgeGradient(bool dark);
// The bookmark ribbon: a box with a swallow-tail notch 22 % of the height deep at the bottom.
QPolygonF ribbonPath(const QSizeF &size);
} // namespace GlassGeometry
