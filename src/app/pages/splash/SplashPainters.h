#pragma once
// The rising particles of the splash animation.

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One particle's soft dot, drawn once at the particles' full strength; the field moves and fades it.
class SplashDot : public QQuickPaintedItem
{
    Q_OBJECT

public:
    SplashDot(double radius, QQuickItem *parent);
    // The dot's radius with its soft edge: half the item's side.
    double softRadius() const { return m_radius + 2.4; }
    void paint(QPainter *painter) override;

private:
    double m_radius;
};

// The rising particles over the whole item: one small dot item per particle, moved and faded as the
// progress advances, so a frame redraws a few dots rather than the whole screen.
class SplashParticles : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // 0 .. 1 over the particles' period.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    explicit SplashParticles(QQuickItem *parent = nullptr);
    double progress() const { return m_progress; }
    void setProgress(double progress);

signals:
    void progressChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void place();

    double m_progress = 0;
    QList<SplashDot *> m_dots;
};
