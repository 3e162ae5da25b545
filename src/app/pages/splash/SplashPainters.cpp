/*
 * Draws the rising particles of the splash as one small painted item per particle, so an animation
 * step moves and fades finished dots instead of painting them again. A new progress value and a
 * new size both end in place(), which works out each dot's position and opacity afresh from the
 * fixed particle list.
 */
#include "pages/splash/SplashPainters.h"

#include "pages/splash/SplashScreenState.h"
#include "platform/SetIfChanged.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QColor lightGreen = QColor::fromRgba(0xFF66BB6A);

QColor withAlphaByte(QColor color, int alpha)
{
    color.setAlpha(std::clamp(alpha, 0, 255));
    return color;
}

// std::fmod keeps the sign of its argument, so -0.12 stays -0.12 there and becomes 0.88 here.
double positiveMod(double value)
{
    const double m = std::fmod(value, 1.0);
    return m < 0 ? m + 1 : m;
}
} // namespace

SplashDot::SplashDot(double radius, QQuickItem *parent) : QQuickPaintedItem(parent), m_radius(radius)
{
    setAntialiasing(true);
    setSize(QSizeF(2 * softRadius(), 2 * softRadius()));
}

void SplashDot::paint(QPainter *painter)
{
    // Light green at alpha 0.45 × 255 at full brightness; the item's opacity gives the brightness.
    const int alpha = int(std::lround(0.45 * 255));
    const double soft = softRadius();
    const QPointF centre(soft, soft);
    // A soft edge in place of a blur of sigma 1.2.
    QRadialGradient dot(centre, soft);
    dot.setColorAt(0, withAlphaByte(lightGreen, alpha));
    // Half strength at the particle's own radius: 0.45 × 255 rounds to 115, so 57 here, fading to
    // 0 at the rim.
    dot.setColorAt(m_radius / soft, withAlphaByte(lightGreen, alpha / 2));
    dot.setColorAt(1, withAlphaByte(lightGreen, 0));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dot);
    painter->drawEllipse(centre, soft, soft);
}

SplashParticles::SplashParticles(QQuickItem *parent) : QQuickItem(parent)
{
    // Dots are added in the order of the particle list, because place() pairs the two by index.
    for (const SplashParticle &particle : SplashScreenState::particles())
        m_dots.append(new SplashDot(particle.radius, this));
    place();
}

void SplashParticles::setProgress(double progress)
{
    if (!setIfChanged(m_progress, progress))
        return;
    emit progressChanged();
    place();
}

void SplashParticles::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        place();
}

void SplashParticles::place()
{
    const double w = width();
    const double h = height();
    const QList<SplashParticle> &particles = SplashScreenState::particles();
    for (qsizetype i = 0; i < m_dots.size(); ++i) {
        const SplashParticle &particle = particles[i];
        SplashDot *dot = m_dots[i];
        const double p = positiveMod(particle.speed * m_progress + particle.phase);
        const double x = (particle.x + std::sin(2.5 * std::numbers::pi * p + 4 * particle.phase) * particle.drift) * w;
        // A smaller y is higher up: 0.3 at p = 0.6 gives -0.12, which re-enters near the bottom at
        // 0.88.
        const double y = positiveMod(particle.y - 0.7 * p) * h;
        // Zero at both ends of p, so the dot is dark when p wraps from 1 to 0.
        const double brightness = std::clamp(std::sin(std::numbers::pi * p), 0.0, 1.0);
        const double soft = dot->softRadius();
        dot->setPosition(QPointF(x - soft, y - soft));
        dot->setOpacity(w > 0 && h > 0 ? brightness : 0);
    }
}
