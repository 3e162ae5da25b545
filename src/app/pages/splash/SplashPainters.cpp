#include "pages/splash/SplashPainters.h"

#include "pages/splash/SplashScreenState.h"
#include "platform/HeapTrim.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QColor deepGreen = QColor::fromRgba(0xFF2E7D32);
const QColor lightGreen = QColor::fromRgba(0xFF66BB6A);

QColor withAlphaByte(QColor color, int alpha)
{
    color.setAlpha(std::clamp(alpha, 0, 255));
    return color;
}

double positiveMod(double value)
{
    const double m = std::fmod(value, 1.0);
    return m < 0 ? m + 1 : m;
}
} // namespace

SplashRays::SplashRays(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

SplashRays::~SplashRays()
{
    HeapTrim::releaseFreedPagesSoon();
}

void SplashRays::setTurn(double turn)
{
    if (turn == m_turn)
        return;
    m_turn = turn;
    emit turnChanged();
    update();
}

void SplashRays::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(w / 2, 0.42 * h);
    const double radius = 0.85 * std::max(w, h);
    QRadialGradient fill(centre, radius);
    fill.setColorAt(0, withAlphaByte(deepGreen, 28));
    fill.setColorAt(0.35, withAlphaByte(deepGreen, 13));
    fill.setColorAt(1, withAlphaByte(deepGreen, 0));
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double sweep = 5.0 * std::numbers::pi / 112.0;
    for (int i = 0; i < 14; ++i) {
        const double start = (i / 14.0 + m_turn) * 2 * std::numbers::pi;
        QPainterPath wedge;
        wedge.moveTo(centre);
        // Qt measures angles in degrees, counter-clockwise; the fan turns clockwise on screen.
        wedge.arcTo(circle, -start * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
        wedge.closeSubpath();
        painter->fillPath(wedge, fill);
    }
}

SplashParticles::SplashParticles(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

SplashParticles::~SplashParticles()
{
    HeapTrim::releaseFreedPagesSoon();
}

void SplashParticles::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void SplashParticles::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const SplashParticle &particle : SplashScreenState::particles()) {
        const double p = positiveMod(particle.speed * m_progress + particle.phase);
        const double x = (particle.x + std::sin(2.5 * std::numbers::pi * p + 4 * particle.phase) * particle.drift) * w;
        const double y = positiveMod(particle.y - 0.7 * p) * h;
        const double brightness = std::clamp(std::sin(std::numbers::pi * p), 0.0, 1.0);
        const int alpha = int(std::lround(brightness * 0.45 * 255));
        if (alpha <= 0)
            continue;
        // A soft edge in place of a blur of sigma 1.2.
        const double soft = particle.radius + 2.4;
        QRadialGradient dot(QPointF(x, y), soft);
        dot.setColorAt(0, withAlphaByte(lightGreen, alpha));
        dot.setColorAt(particle.radius / soft, withAlphaByte(lightGreen, alpha / 2));
        dot.setColorAt(1, withAlphaByte(lightGreen, 0));
        painter->setBrush(dot);
        painter->drawEllipse(QPointF(x, y), soft, soft);
    }
}
