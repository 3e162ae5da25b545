/*
 * Builds a small glow image from two one-dimensional fades and stretches it around the item.
 * patch() rounds the radii, computes an axis for width and height, and takes the image from a
 * shared cache or renders it. updatePaintNode() turns that image into a texture and lays up to
 * nine image nodes under one opacity node. The cache is shared between render threads and guarded
 * by cacheLock, while texture and parts belong to the node of one item.
 */
#include "widgets/glass/ShadowGlow.h"
#include "platform/SetIfChanged.h"

#include <QCache>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// One axis of the glow: the fade at each pixel of the image, and the border (0: the side whole).
struct Axis
{
    std::vector<double> fade;
    int border = 0;
};

double smoothstep(double edge, double x)
{
    // Testing the edge first also covers an edge of 0, which would otherwise divide by zero.
    if (x >= edge)
        return 1;
    const double t = std::clamp(x / edge, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Axis axis(double length, double ramp)
{
    Axis result;
    const int border = static_cast<int>(std::ceil(ramp));
    // A long side needs just its two ends and one full-strength middle pixel: a ramp of 4.5 gives
    // border 5, so any length over 11 shares an 11-pixel fade.
    if (length > 2 * border + 1) {
        result.border = border;
        result.fade.resize(2 * border + 1);
        for (int i = 0; i < border; ++i)
            result.fade[i] = result.fade[2 * border - i] = smoothstep(ramp, i + 0.5);
        result.fade[border] = 1;
        return result;
    }
    // A short side is sampled whole, in pixels no larger than one unit: length 7.5 gives 8 pixels
    // of 0.9375 each.
    const int pixels = std::max(1, static_cast<int>(std::ceil(length)));
    const double scale = length / pixels;
    result.fade.resize(pixels);
    for (int i = 0; i < pixels; ++i) {
        const double x = (i + 0.5) * scale;
        result.fade[i] = smoothstep(ramp, std::min(x, length - x));
    }
    return result;
}

// The glow in the colour made opaque: its alpha is the opacity it is drawn with.
QImage render(const Axis &across, const Axis &down, const QColor &color)
{
    QImage image(int(across.fade.size()), int(down.fade.size()), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double a = across.fade[x] * down.fade[y];
            const double strength = a * a;
            // The premultiplied format needs colour channels scaled like the alpha: fades of 1 and
            // 0.5 give strength 0.25, so a full channel is stored as 64 and so is the alpha.
            line[x] = qRgba(qRound(color.redF() * strength * 255), qRound(color.greenF() * strength * 255),
                            qRound(color.blueF() * strength * 255), qRound(strength * 255));
        }
    }
    return image;
}

struct Cached
{
    QImage image;
    QPoint border;
};

// Glows are drawn on the render thread of each window. A glow whose radius is animated makes a new
// image at every half pixel: the cache keeps the latest few.
QMutex cacheLock;
QCache<QString, Cached> &cache()
{
    // The limit counts bytes, 4 MiB in all, because patch() passes the image size as the cost.
    static QCache<QString, Cached> images(4 << 20);
    return images;
}

double toHalfPixel(double value)
{
    return std::round(value * 2) / 2;
}

// The texture of a glow, and the image nodes that lay its nine parts around the box.
class ShadowNode : public QSGOpacityNode
{
public:
    ~ShadowNode() override
    {
        // The parts go first because they point at the texture, which they do not own.
        removeParts();
        delete texture;
    }

    void removeParts()
    {
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    QSGTexture *texture = nullptr;
    qint64 imageKey = 0;
    QSizeF size; // of the box the parts were laid around
};

// The parts of one side: [image start, image end, target start, target end] for each of up to three.
std::vector<std::array<double, 4>> parts(int imageLength, int border, double from, double length)
{
    if (border == 0)
        return {{0, double(imageLength), from, from + length}};
    // The middle source is one pixel, stretched. Border 5, from -3 and length 106 give the targets
    // -3 to 2, 2 to 98 and 98 to 103.
    return {{0, double(border), from, from + border},
            {double(border), double(border + 1), from + border, from + length - border},
            {double(border + 1), double(imageLength), from + length - border, from + length}};
}
} // namespace

ShadowGlow::Patch ShadowGlow::patch(QSizeF box, double cornerRadius, double glowRadius, const QColor &color)
{
    const double glow = toHalfPixel(std::max(0.0, glowRadius));
    const double corner = toHalfPixel(std::clamp(cornerRadius, 0.0, std::min(box.width(), box.height()) / 2 + glow));
    const double extent = glow + corner;
    // Glow 8 with corner 4 and glow 4 with corner 6 both give ramp 16, so long sides share an
    // image although their extents are 12 and 10.
    const double ramp = glow + 2 * corner;
    const QSizeF whole(box.width() + 2 * extent, box.height() + 2 * extent);
    const Axis across = axis(whole.width(), ramp);
    const Axis down = axis(whole.height(), ramp);
    // A side drawn as a nine-patch does not depend on its length.
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(across.border ? 0.0 : whole.width())
                            .arg(down.border ? 0.0 : whole.height())
                            .arg(ramp)
                            .arg(color.name(QColor::HexRgb));
    // Held through rendering, so that the cached pointer stays valid while it is copied and two
    // windows do not render the same glow twice.
    QMutexLocker locker(&cacheLock);
    if (const Cached *cached = cache().object(key))
        return {cached->image, cached->border, extent, color.alphaF()};
    auto *made = new Cached{render(across, down, color), QPoint(across.border, down.border)};
    // Copied before insert(), which takes ownership of the object and deletes it at once if its
    // cost exceeds the limit.
    const Patch result{made->image, made->border, extent, color.alphaF()};
    cache().insert(key, made, int(made->image.sizeInBytes()));
    return result;
}

ShadowGlow::ShadowGlow(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ShadowGlow::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    emit colorChanged();
    update();
}

void ShadowGlow::setGlowRadius(double radius)
{
    if (!setIfChanged(m_glowRadius, radius))
        return;
    emit glowRadiusChanged();
    update();
}

void ShadowGlow::setCornerRadius(double radius)
{
    if (!setIfChanged(m_cornerRadius, radius))
        return;
    emit cornerRadiusChanged();
    update();
}

void ShadowGlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item changes nothing, as the parts are laid in its own coordinates.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *ShadowGlow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0) {
        delete oldNode;
        return nullptr;
    }
    const Patch glow = patch(size(), m_cornerRadius, m_glowRadius, m_color);
    auto *node = static_cast<ShadowNode *>(oldNode);
    if (!node)
        node = new ShadowNode;
    // Set before the early return, so a change of alpha alone needs neither a new image nor new
    // parts.
    node->setOpacity(glow.opacity);
    if (node->imageKey == glow.image.cacheKey() && node->size == size())
        return node;
    node->removeParts();
    // Resizing a nine-patch keeps the image while it is cached, so the texture stays and just the
    // parts are laid again.
    if (node->imageKey != glow.image.cacheKey()) {
        delete node->texture;
        node->texture = window()->createTextureFromImage(glow.image);
        node->imageKey = glow.image.cacheKey();
    }
    node->size = size();
    const double left = -glow.extent;
    const auto columns = parts(glow.image.width(), glow.border.x(), left, width() + 2 * glow.extent);
    const auto rows = parts(glow.image.height(), glow.border.y(), left, height() + 2 * glow.extent);
    for (const auto &row : rows) {
        for (const auto &column : columns) {
            if (column[3] <= column[2] || row[3] <= row[2])
                continue;
            QSGImageNode *part = window()->createImageNode();
            part->setTexture(node->texture);
            part->setFiltering(QSGTexture::Linear);
            part->setSourceRect(QRectF(column[0], row[0], column[1] - column[0], row[1] - row[0]));
            part->setRect(QRectF(column[2], row[2], column[3] - column[2], row[3] - row[2]));
            node->appendChildNode(part);
        }
    }
    return node;
}
