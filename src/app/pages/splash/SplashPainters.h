#pragma once
// The two full-screen layers of the splash animation: the turning fan of light rays and the rising
// particles. Each repaints when its animation value changes: every frame a full-window image is drawn
// and copied, so once they are gone the heap they leave behind is given back (HeapTrim).

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class SplashRays : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // 0 .. 1: one full turn of the fan.
    Q_PROPERTY(double turn READ turn WRITE setTurn NOTIFY turnChanged)

public:
    explicit SplashRays(QQuickItem *parent = nullptr);
    ~SplashRays() override;
    double turn() const { return m_turn; }
    void setTurn(double turn);
    void paint(QPainter *painter) override;

signals:
    void turnChanged();

private:
    double m_turn = 0;
};

class SplashParticles : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // 0 .. 1 over the particles' period.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    explicit SplashParticles(QQuickItem *parent = nullptr);
    ~SplashParticles() override;
    double progress() const { return m_progress; }
    void setProgress(double progress);
    void paint(QPainter *painter) override;

signals:
    void progressChanged();

private:
    double m_progress = 0;
};
