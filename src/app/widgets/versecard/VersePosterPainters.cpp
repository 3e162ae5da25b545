/*
 * Paints the decorative layers of a poster and tells the layout which areas they occupy.
 * paintBackground lays down a vignette and fine lines, then paintMotif picks one pattern by preset
 * name. ornamentBounds returns the areas that text should avoid for the preset with distinct
 * ornaments; it takes its positions from the same small tables as the painter, but repeats pen
 * widths and leaf sizes as numbers, so those must be changed in both places. The laurel, ribbon
 * and ornament line are separate pieces that the caller positions.
 */
#include "widgets/versecard/VersePosterPainters.h"

#include "styles/ColorMath.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>

using ColorMath::withOpacity;

namespace {
// End colour for the glows. Qt interpolates gradient stops premultiplied by default, so fading to
// transparent black does not darken the colour on the way.
const QColor transparent(0, 0, 0, 0);

// QPen's default square cap would lengthen each line by half its width at both ends. Flat caps end
// exactly at the given points, which the ornament bounds rely on.
QPen strokePen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Leaves its pen set on the painter; the save and restore in the calling public functions contain
// that.
void line(QPainter *painter, const QColor &color, double width, QPointF from, QPointF to)
{
    painter->setPen(strokePen(color, width));
    painter->drawLine(from, to);
}

// Diagonal hatching: lines from (x, h) to (x + h, 0) for x = -h, -h + 28, ... while x < w, that is every
// line x + y = 28k that crosses the card. Forty long antialiased strokes cost a card change most of
// its time, so one 28 x 28 tile of the pattern, at the painter's resolution, fills the card instead.
void paintCharcoal(QPainter *p, double w, double h, const QColor &a)
{
    const QTransform device = p->deviceTransform();
    // The length of the transformed x unit vector is the number of device pixels per logical
    // pixel, also when the painter is rotated. It is held at 1 or more so that a shrunken view
    // still gets a usable tile.
    const double scale = std::max(1.0, std::hypot(device.m11(), device.m12()));
    // The tile has a whole number of pixels so that it repeats without a seam: scale 1.25 gives
    // 35, and 1.3 gives 36.4, rounded to 36.
    const int side = std::max(1, int(std::lround(28 * scale)));
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter tilePainter(&tile);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        // Uses the rounded side and not the scale itself, so that the 28-unit period fills the
        // tile exactly.
        tilePainter.scale(side / 28.0, side / 28.0);
        tilePainter.setPen(strokePen(withOpacity(a, 0.12), 1.2));
        // The line for 28 is the tile's diagonal. Those for 0 and 56 only touch two opposite
        // corners, but without their share the strokes would show notches where tiles meet.
        // Starting 2 units outside keeps the flat ends out of sight.
        for (const double k : {0.0, 28.0, 56.0}) // x + y = k, past the tile's edges
            tilePainter.drawLine(QPointF(k + 2, -2), QPointF(-2, k + 2));
    }
    QBrush hatching(tile);
    // Undoes the enlargement, so one tile again spans 28 logical units while its pixels match the
    // device's.
    hatching.setTransform(QTransform::fromScale(28.0 / side, 28.0 / side));
    p->fillRect(QRectF(0, 0, w, h), hatching);
}

void paintOcean(QPainter *p, double w, double h, const QColor &a)
{
    p->setPen(strokePen(withOpacity(a, 0.20), 1.6));
    p->setBrush(Qt::NoBrush);
    // Rows of waves 30 apart. Each arc is 42 wide, and as a quadratic curve rises half way to its
    // control point, so the crest is 6 high and not 12. The rows start left of the poster and run
    // past its right side, which keeps their ends off it.
    for (double y = 0.15 * h; y < h; y += 30) {
        QPainterPath path({-20, y});
        for (double x = -20; x < w + 40; x += 42)
            path.quadTo({x + 21, y - 12}, {x + 42, y});
        p->drawPath(path);
    }
}

void paintEmber(QPainter *p, double w, double h, const QColor &a)
{
    // The centre lies just below the bottom edge, so only the upper part of the glow shows. On a
    // 400 x 500 poster it sits at y = 510 with a radius of 300 and reaches up to 210.
    const QPointF centre(0.5 * w, 1.02 * h);
    const double radius = 0.75 * w;
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, withOpacity(a, 0.35));
    glow.setColorAt(1, transparent);
    p->setPen(Qt::NoPen);
    p->setBrush(glow);
    p->drawEllipse(centre, radius, radius);
}

void paintManuscript(QPainter *p, double w, double h)
{
    // A fixed ink colour: this motif does not follow the design's accent.
    const QColor ink = QColor::fromRgba(0xFF7B4B24);
    // On a poster 500 high the rules run from y = 90 in steps of 20 and stop before 410; the
    // upright margin line takes the full height.
    for (double y = 0.18 * h; y < 0.82 * h; y += 20)
        line(p, withOpacity(ink, 0.12), 1.0, {0.12 * w, y}, {0.88 * w, y});
    line(p, withOpacity(ink, 0.20), 1.2, {0.16 * w, 0}, {0.16 * w, h});
}

// The middle stop has 36 % of the strength, where a straight fade would have 50 %, so the light
// gathers around the centre. With strength 0.28 the opacity there is about 0.10.
void paintSun(QPainter *p, double w, const QPointF &centre, const QColor &a, double strength = 0.2)
{
    const double radius = 0.36 * w;
    QRadialGradient sun(centre, radius);
    sun.setColorAt(0, withOpacity(a, strength));
    sun.setColorAt(0.5, withOpacity(a, 0.36 * strength));
    sun.setColorAt(1, transparent);
    p->setPen(Qt::NoPen);
    p->setBrush(sun);
    p->drawEllipse(centre, radius, radius);
}

void paintDawn(QPainter *p, double w, double h, const QColor &a)
{
    paintSun(p, w, {0.5 * w, 0.22 * h}, a, 0.28);
    // Lines across the lower 28 % of the poster, each ending 10 higher on the right than it starts
    // on the left.
    for (double y = 0.72 * h; y < h; y += 16)
        line(p, withOpacity(QColor::fromRgba(0xFFB85C38), 0.16), 1.2, {0, y}, {w, y - 10});
}

void paintOlive(QPainter *p, double w, double h, const QColor &a)
{
    // Five sprigs at 18, 33, 48, 63 and 78 % of the height. Pen and brush are switched inside the
    // loop because the sprig is stroked only and its leaf filled only.
    for (int i = 0; i < 5; ++i) {
        const double y = (0.18 + 0.15 * i) * h;
        QPainterPath sprig({0.08 * w, y});
        sprig.quadTo({0.2 * w, y - 22}, {0.32 * w, y});
        p->setPen(strokePen(withOpacity(a, 0.28), 1.7));
        p->setBrush(Qt::NoBrush);
        p->drawPath(sprig);
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(a, 0.13));
        p->drawEllipse(QPointF(0.23 * w, y - 8), 9, 4);
    }
}

void paintRoyal(QPainter *p, double w, double h, const QColor &a)
{
    p->setPen(strokePen(withOpacity(a, 0.18), 1.4));
    p->setBrush(Qt::NoBrush);
    // Three nested frames with equal gaps of 14; the glow follows them and so lies over their
    // lower left part.
    for (const double inset : {18.0, 32.0, 46.0})
        p->drawRoundedRect(QRectF(QPointF(inset, inset), QPointF(w - inset, h - inset)), 18, 18);
    paintSun(p, w, {0.14 * w, 0.84 * h}, a);
}

void paintCathedral(QPainter *p, double w, double h, const QColor &a)
{
    // A beam that leans to the left: it covers 28 to 72 % of the width at the top and 8 to 58 % at
    // the bottom, fading out downwards. The three white lines lean the same way by a fixed 38.
    QPainterPath beam({0.28 * w, 0});
    beam.lineTo(0.72 * w, 0);
    beam.lineTo(0.58 * w, h);
    beam.lineTo(0.08 * w, h);
    beam.closeSubpath();
    QLinearGradient light(QPointF(0, 0), QPointF(0, h));
    light.setColorAt(0, withOpacity(a, 0.32));
    light.setColorAt(1, transparent);
    p->setPen(Qt::NoPen);
    p->setBrush(light);
    p->drawPath(beam);
    for (int i = 1; i <= 3; ++i)
        line(p, withOpacity(Qt::white, 0.10), 1.0, {i * w / 4, 0}, {i * w / 4 - 38, h});
}

// The Lalibela card's gold rules (height y, half-width r about the middle) and its branches (side s,
// stem at x0, base height y0): the painter and the layout's keep-clear bounds share them.
struct LalibelaRule
{
    double y;
    double r;
};
struct LalibelaBranch
{
    double s;
    double x0;
    double y0;
};
// On a 400 x 500 poster the rules lie at y = 80, reaching 104 to each side of the middle, and at y
// = 430, reaching 80.
std::array<LalibelaRule, 2> lalibelaRules(double w, double h)
{
    return {{{0.16 * h, 0.26 * w}, {0.86 * h, 0.2 * w}}};
}
// The sign s mirrors one drawing: offsets are subtracted times s, so -1 at the left and 1 at the
// right both bend towards the middle.
std::array<LalibelaBranch, 2> lalibelaBranches(double w, double h)
{
    return {{{-1.0, 0.25 * w, 0.78 * h}, {1.0, 0.75 * w, 0.78 * h}}};
}

void paintLalibelaLuxury(QPainter *p, double w, double h)
{
    const QColor gold = QColor::fromRgba(0xFFD4A843);
    QLinearGradient ivory(QPointF(0, 0), QPointF(0, h));
    ivory.setColorAt(0, QColor::fromRgba(0xFFFCFAF4));
    ivory.setColorAt(0.5, QColor::fromRgba(0xFFF4EAD8));
    ivory.setColorAt(1, QColor::fromRgba(0xFFFBF7ED));
    // This fill is opaque, so it hides the vignette, the hairlines and any decoration painted
    // before it.
    p->fillRect(QRectF(0, 0, w, h), ivory);

    QRadialGradient glow(QPointF(0.5 * w, 0.375 * h), 0.82 * std::min(w, h));
    glow.setColorAt(0, withOpacity(Qt::white, 0.86));
    glow.setColorAt(0.5, withOpacity(gold, 0.12));
    glow.setColorAt(1, transparent);
    p->fillRect(QRectF(0, 0, w, h), glow);

    const QPen linePen = strokePen(withOpacity(gold, 0.62), 1.2);
    const QPen leafPen = strokePen(withOpacity(gold, 0.20), 0.8);
    const double x = w / 2;
    for (const auto [y, r] : lalibelaRules(w, h)) {
        p->setPen(linePen);
        // Each rule leaves 22 free on both sides of the middle for the diamond, which reaches only
        // 6; ornamentBounds repeats these numbers.
        p->drawLine(QPointF(x - r, y), QPointF(x - 22, y));
        p->drawLine(QPointF(x + 22, y), QPointF(x + r, y));
        QPainterPath diamond({x, y - 6});
        diamond.lineTo(x + 6, y);
        diamond.lineTo(x, y + 6);
        diamond.lineTo(x - 6, y);
        diamond.closeSubpath();
        p->fillPath(diamond, gold);
    }
    for (const auto [s, x0, y0] : lalibelaBranches(w, h)) {
        QPainterPath stem({x0, y0 + 42});
        stem.quadTo({x0 - 18 * s, y0 + 12}, {x0 - 2 * s, y0 - 18});
        p->setPen(linePen);
        p->setBrush(Qt::NoBrush);
        p->drawPath(stem);
        p->setPen(leafPen);
        // The leaves climb the stem in steps of 14 and move 2 further towards the middle each
        // time, from (8, +28) to (14, -14) relative to the base.
        for (int j = 0; j < 4; ++j)
            p->drawEllipse(QPointF(x0 - (8 + 2 * j) * s, y0 + 28 - 14 * j), 3.5, 9);
    }
}
} // namespace

namespace VersePosterPainters {

void paintBackground(QPainter *painter, const QSizeF &size, const QColor &accent, bool isLight, const QString &presetName)
{
    const double w = size.width();
    const double h = size.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Vignette: centred at 45 % of the height, radius 0.9 of the shorter side.
    QRadialGradient vignette(QPointF(0.5 * w, 0.45 * h), 0.9 * std::min(w, h));
    vignette.setColorAt(0, withOpacity(Qt::white, isLight ? 0.20 : 0.10));
    vignette.setColorAt(0.55, transparent);
    vignette.setColorAt(1, withOpacity(Qt::black, isLight ? 0.10 : 0.24));
    painter->fillRect(QRectF(0, 0, w, h), vignette);

    // Hairline texture, each line one pixel higher at its end.
    const QColor hairline = isLight ? withOpacity(Qt::black, 0.028) : withOpacity(Qt::white, 0.035);
    for (double y = 14; y < h; y += 18)
        line(painter, hairline, 0.7, {12, y}, {w - 12, y - 1});

    // Comes last so that the motif lies over the vignette and texture. The accent colour is used
    // only here.
    paintMotif(painter, size, accent, presetName);
    painter->restore();
}

// Names are compared exactly, including case, and a name that matches none gets the diagonal
// hatching. It saves the painter itself, so pens and brushes set by a motif do not leak out.
void paintMotif(QPainter *painter, const QSizeF &size, const QColor &accent, const QString &presetName)
{
    const double w = size.width();
    const double h = size.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (presetName == QLatin1String("Lalibela"))
        paintLalibelaLuxury(painter, w, h);
    else if (presetName == QLatin1String("Cathedral"))
        paintCathedral(painter, w, h, accent);
    else if (presetName == QLatin1String("Covenant"))
        paintRoyal(painter, w, h, accent);
    else if (presetName == QLatin1String("Psalmist"))
        paintOlive(painter, w, h, accent);
    else if (presetName == QLatin1String("Resurrection"))
        paintDawn(painter, w, h, accent);
    else if (presetName == QLatin1String("Manuscript"))
        paintManuscript(painter, w, h);
    else if (presetName == QLatin1String("Ember"))
        paintEmber(painter, w, h, accent);
    else if (presetName == QLatin1String("Galilee"))
        paintOcean(painter, w, h, accent);
    else
        paintCharcoal(painter, w, h, accent);
    painter->restore();
}

// The rectangles are in poster coordinates with the top-left at zero, ready to be compared with
// the layout. For other presets the list is empty, so nothing on the card has to move.
QList<QRectF> ornamentBounds(const QSizeF &size, const QString &presetName)
{
    if (presetName != QLatin1String("Lalibela"))
        return {};
    const double w = size.width();
    const double h = size.height();
    QList<QRectF> bounds;
    // A rule: its two lines (the stroke's half width around y) and the diamond between them.
    for (const auto [y, r] : lalibelaRules(w, h)) {
        const double x = w / 2;
        // The rule's lines begin 22 from the middle, so on a poster so narrow that r is not larger
        // they have no extent to report. The diamond is always listed, and the gaps beside it stay
        // free for text.
        if (r > 22) {
            bounds.append(QRectF(QPointF(x - r, y - 0.6), QPointF(x - 22, y + 0.6)));
            bounds.append(QRectF(QPointF(x + 22, y - 0.6), QPointF(x + r, y + 0.6)));
        }
        bounds.append(QRectF(x - 6, y - 6, 12, 12));
    }
    // A branch, with the strokes' half widths: the stem from (x0, y0 + 42) to (x0 - 2s, y0 - 18), bowing
    // up to 9.6 towards the middle, and the leaves (7 x 18) centred 8 to 14 towards the middle, the
    // highest at y0 - 14.
    for (const auto [s, x0, y0] : lalibelaBranches(w, h)) {
        // The stem starts at x0, so half its pen width of 1.2 is all it adds on the outer side.
        // The inner side is set by the highest leaf: centre 14, half width 3.5 and half its 0.8
        // pen.
        const double outer = x0 + 0.6 * s;
        const double inner = x0 - (14 + 3.5 + 0.4) * s;
        // s swaps which side is left, so min and max keep the width positive. With x0 = 100, y0 =
        // 390 and s = -1 the box runs from 99.4 to 117.9 and from 366.6 to 432.6.
        bounds.append(QRectF(QPointF(std::min(outer, inner), y0 - 23.4), QPointF(std::max(outer, inner), y0 + 42.6)));
    }
    return bounds;
}

void paintLaurel(QPainter *painter, const QRectF &rect, const QColor &color, bool mirrored)
{
    const double w = rect.width();
    const double h = rect.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Moving to the right edge and then flipping maps x to w - x, so the mirrored laurel fills the
    // same rectangle.
    if (mirrored) {
        painter->translate(w, 0);
        painter->scale(-1, 1);
    }
    QPen stemPen(withOpacity(color, 0.72), 1.1);
    stemPen.setCapStyle(Qt::RoundCap);
    QPainterPath stem({0.78 * w, 0.94 * h});
    stem.quadTo({0.26 * w, 0.62 * h}, {0.62 * w, 0.08 * h});
    painter->setPen(stemPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(stem);
    // Four leaves from the top of the stem to its lower part, with t running 0, 1/3, 2/3, 1. The
    // tilt goes from -0.62 to -0.38 radians, about -36 to -22 degrees.
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        painter->save();
        // Translating before rotating turns each leaf around its own centre. The positions scale
        // with the rectangle, but the leaves keep their size of 8 x 18.
        painter->translate((0.62 - 0.28 * t) * w, (0.18 + 0.56 * t) * h);
        painter->rotate((0.24 * t - 0.62) * 180 / M_PI);
        const QRectF leaf(-4, -9, 8, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(color, 0.14));
        painter->drawEllipse(leaf);
        painter->setPen(QPen(withOpacity(color, 0.72), 1.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(leaf);
        painter->restore();
    }
    painter->restore();
}

// Starts at (0, 0), so the caller translates it into place. The notch is 9 deep: for 26 x 48 the
// lower points are (0, 48), (13, 39) and (26, 48).
QPainterPath ribbonPath(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath path({0, 0});
    path.lineTo(0, h);
    path.lineTo(w / 2, h - 9);
    path.lineTo(w, h);
    path.lineTo(w, 0);
    path.closeSubpath();
    return path;
}

double paintOrnamentLine(QPainter *painter, const QPointF &topLeft, const QColor &color, double length)
{
    const double rowHeight = ornamentLineHeight;
    const double centreY = topLeft.y() + rowHeight / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(QRectF(topLeft.x(), centreY - 0.5, length, 1), withOpacity(color, 0.74));
    // Moves to the centre of the square: past the line, a gap of 8 and half of its side of 5.
    // Turning it by 0.78 radians, about 45 degrees, makes it a diamond.
    painter->translate(topLeft.x() + length + 8 + 2.5, centreY);
    painter->rotate(0.78 * 180 / M_PI);
    painter->fillRect(QRectF(-2.5, -2.5, 5, 5), withOpacity(color, 0.88));
    painter->restore();
    // The nominal width used: line, gap and the square's side, so a length of 88 returns 101.
    return length + 8 + 5;
}

} // namespace VersePosterPainters
