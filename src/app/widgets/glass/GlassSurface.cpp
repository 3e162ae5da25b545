/*
 * Paints in layers, back to front: fill, gradient sheen, border, rim. The property setters go
 * through the header's update() template, which signals and schedules a repaint only when the
 * value changed, and paint() then reads the fields afresh. Every layer takes its outline from one
 * helper, so fill and strokes share the same corner shape.
 */
#include "widgets/glass/GlassSurface.h"

#include "styles/BibleGlass.h"
#include "widgets/glass/GlassLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
QPainterPath roundedBox(const QRectF &box, double radius, bool topOnly)
{
    // A radius over half the shorter side would make the arcs overlap, so it is capped: 30 on a
    // 100 by 40 box becomes 20.
    const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
    QPainterPath path;
    if (!topOnly) {
        path.addRoundedRect(box, r, r);
        return path;
    }
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + r);
    // Qt counts angles counter-clockwise from three o'clock, so this starts at the left and turns
    // clockwise to the top.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - r, box.top());
    path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

QLinearGradient linearGradient(const GlassGradient &g, const QRectF &box)
{
    QLinearGradient linear(g.diagonal ? box.topLeft() : QPointF(box.center().x(), box.top()),
                           g.diagonal ? box.bottomRight() : QPointF(box.center().x(), box.bottom()));
    linear.setStops(g.stops);
    return linear;
}
} // namespace

GlassSurface::GlassSurface(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The qualified name is needed because the class's own two-argument update() hides the base
    // one.
    connect(this, &QQuickItem::widthChanged, this, [this] { QQuickPaintedItem::update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { QQuickPaintedItem::update(); });
}

void GlassSurface::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedBox(box, m_radius, m_topCornersOnly);
    painter->fillPath(shape, m_fillColor);

    const GlassGradient sheen = GlassLook::gradientFromVariant(m_gradient);
    if (!sheen.stops.isEmpty())
        painter->fillPath(shape, linearGradient(sheen, box));

    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // A stroke is centred on its path, so the path moves in by half the width to stay inside
        // the box: width 2 moves it by 1 and turns radius 12 into 11.
        const double half = m_borderWidth / 2;
        painter->setPen(QPen(m_borderColor, m_borderWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(roundedBox(box.adjusted(half, half, -half, m_topCornersOnly ? 0 : -half),
                                     std::max(m_radius - half, 0.0), m_topCornersOnly));
    }

    if (m_edgeRim) {
        const QLinearGradient rim = linearGradient(GlassGeometry::edgeGradient(m_dark), box);
        painter->setBrush(Qt::NoBrush);
        for (const auto &stroke : GlassGeometry::edgeStrokes(box.size(), m_radius)) {
            painter->setPen(QPen(QBrush(rim), stroke.width));
            const QRectF inner = box.adjusted(stroke.inset, stroke.inset, -stroke.inset, -stroke.inset);
            painter->drawPath(roundedBox(inner, stroke.radius, m_topCornersOnly));
        }
    }
}
