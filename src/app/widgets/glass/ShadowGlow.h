#pragma once
// A soft glow around a rounded box, drawn as a pre-rendered image: the same look as a rectangular
// glow shader (each axis fades in over glowRadius + 2 * cornerRadius, the two fades multiplied and
// squared), without a shader program of its own and under every scene graph backend. The item is
// the box; the glow reaches glowRadius + cornerRadius beyond it on every side.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ShadowGlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double glowRadius MEMBER m_glowRadius WRITE setGlowRadius NOTIFY glowRadiusChanged)
    // Usually bound to the box's radius plus glowRadius.
    Q_PROPERTY(double cornerRadius MEMBER m_cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    // The glow as a nine-patch: `image` holds the corners and edges at full size and a one-pixel
    // middle where a side is long enough (`border` > 0: that many pixels at each end, the middle
    // stretched), or the side whole (`border` == 0); in the colour made opaque, drawn with `opacity`
    // (the colour's alpha). `extent` is how far the glow reaches beyond the box. Radii are taken to
    // the half pixel; images are shared between equal glows.
    struct Patch
    {
        QImage image;
        QPoint border;
        double extent = 0;
        double opacity = 1;
    };
    static Patch patch(QSizeF box, double cornerRadius, double glowRadius, const QColor &color);

    explicit ShadowGlow(QQuickItem *parent = nullptr);

    void setColor(const QColor &color);
    void setGlowRadius(double radius);
    void setCornerRadius(double radius);

signals:
    void colorChanged();
    void glowRadiusChanged();
    void cornerRadiusChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::white;
    double m_glowRadius = 0;
    double m_cornerRadius = 0;
};
