#pragma once
// Paints one glass surface: a rounded box filled with a colour, a linear gradient laid over the fill,
// a border, and optionally the light rim of a glass card (two inset strokes in a diagonal gradient).
// The blur behind it and its shadows are separate layers (GlassCard.qml).

#include "platform/SetIfChanged.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QPainter;

class GlassSurface : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY appearanceChanged)
    // Only the two top corners are rounded (modal sheets).
    Q_PROPERTY(bool topCornersOnly MEMBER m_topCornersOnly WRITE setTopCornersOnly NOTIFY appearanceChanged)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor WRITE setFillColor NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantMap gradient MEMBER m_gradient WRITE setGradient NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(double borderWidth MEMBER m_borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
    Q_PROPERTY(bool edgeRim MEMBER m_edgeRim WRITE setEdgeRim NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark MEMBER m_dark WRITE setDark NOTIFY appearanceChanged)

public:
    explicit GlassSurface(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    void setRadius(double radius) { update(m_radius, radius); }
    void setTopCornersOnly(bool on) { update(m_topCornersOnly, on); }
    void setFillColor(const QColor &color) { update(m_fillColor, color); }
    void setGradient(const QVariantMap &gradient) { update(m_gradient, gradient); }
    void setBorderColor(const QColor &color) { update(m_borderColor, color); }
    void setBorderWidth(double width) { update(m_borderWidth, width); }
    void setEdgeRim(bool on) { update(m_edgeRim, on); }
    void setDark(bool dark) { update(m_dark, dark); }

signals:
    void appearanceChanged();

private:
    template<typename T>
    void update(T &field, const T &value)
    {
        if (!setIfChanged(field, value))
            return;
        emit appearanceChanged();
        QQuickPaintedItem::update();
    }

    double m_radius = 0;
    bool m_topCornersOnly = false;
    QColor m_fillColor = Qt::transparent;
    QVariantMap m_gradient;
    QColor m_borderColor = Qt::transparent;
    double m_borderWidth = 0;
    bool m_edgeRim = false;
    bool m_dark = false;
};
