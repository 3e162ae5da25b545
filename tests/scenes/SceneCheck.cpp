#include "SceneCheck.h"

#include "ViewFixture.h"
#include "widgets/common/AppIcons.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

namespace scenes {

namespace {

// An item the window paints, in the order it paints them, with its opacity as drawn.
struct Painted
{
    QQuickItem *item = nullptr;
    double opacity = 1;
    int order = 0;
};

void collectPainted(QQuickItem *item, double opacity, QList<Painted> &out)
{
    if (!item->isVisible())
        return;
    opacity *= item->opacity();
    if (opacity < 0.02)
        return;
    out.append({item, opacity, int(out.size())});
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children)
        collectPainted(child, opacity, out);
}

QRectF boxOf(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool within(QQuickItem *item, QQuickItem *ancestor)
{
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (up == ancestor)
            return true;
    return false;
}

// Frosted glass that blurs an opaque source: with a graphics card it draws that source's blurred
// picture, which the checked window, rendered without one, does not show.
bool isFrostedGlass(const Painted &p)
{
    return QString::fromLatin1(p.item->metaObject()->className()).startsWith(QLatin1String("GlassBackdropBlur"))
           && p.item->property("active").toBool();
}

// Whether the window, rendered without the frost, shows under `box` something that the frost covers
// with its source's picture: a text or a fill painted before it that is neither in its source nor
// beneath that source. Its pixels there are then not the ones the reader sees; where only the source
// lies beneath, its blur keeps their colours.
bool showsWhatFrostHides(const QList<Painted> &painted, const Painted &frost, const QRectF &box)
{
    auto *source = frost.item->property("source").value<QQuickItem *>();
    return std::any_of(painted.cbegin(), painted.cend(), [&](const Painted &under) {
        if (under.order >= frost.order || within(under.item, source) || within(source, under.item)
            || !boxOf(under.item).intersects(box))
            return false;
        return under.item->inherits("QQuickText") || under.item->inherits("GlassSurface")
               || (under.item->inherits("QQuickRectangle") && under.item->property("color").value<QColor>().alpha() > 12);
    });
}

// How much a rectangle covers what lies behind it (0 to 1), as drawn: its fill, or a gradient taken as whole.
double fillCover(const Painted &p)
{
    // Frosted glass draws the blurred picture of its source (a page's opaque backdrop) over what lies
    // behind it, though only with a graphics card, which the checked window is rendered without.
    if (isFrostedGlass(p))
        return p.opacity;
    // A glass surface (the navigation's, a card's) paints its fill colour as a rectangle does.
    if (p.item->inherits("GlassSurface"))
        return p.item->property("fillColor").value<QColor>().alphaF() * p.opacity;
    if (!p.item->inherits("QQuickRectangle"))
        return 0;
    if (!p.item->property("gradient").isNull() && p.item->property("gradient").value<QObject *>())
        return p.opacity;
    return p.item->property("color").value<QColor>().alphaF() * p.opacity;
}

// Draws a box the reader sees: a filled rectangle, or one with a border.
bool drawsBox(const Painted &p)
{
    if (fillCover(p) >= 0.05)
        return true;
    if (!p.item->inherits("QQuickRectangle"))
        return false;
    const auto *border = p.item->property("border").value<QObject *>();
    return border && border->property("width").toDouble() > 0 && border->property("color").value<QColor>().alpha() > 0;
}

// The open popups, found among the objects of the items (a popup is no item of its own).
struct OpenPopup
{
    QObject *popup = nullptr;
    QQuickItem *item = nullptr; // what holds its background and content
    bool modal = false;
    int order = 0;
};

void findPopups(QObject *object, QSet<QObject *> &seen, QList<QObject *> &out)
{
    for (QObject *child : object->children()) {
        if (seen.contains(child))
            continue;
        seen.insert(child);
        if (child->inherits("QQuickPopup"))
            out << child;
        if (!child->inherits("QQuickItem"))
            findPopups(child, seen, out);
    }
}

QString describe(QQuickItem *item)
{
    QString name = item->objectName();
    if (name.isEmpty()) {
        QString text = item->property("text").toString().simplified();
        if (text.size() > 40)
            text = text.left(37) + QStringLiteral("...");
        name = QLatin1Char('"') + text + QLatin1Char('"');
    }
    if (const QQmlContext *context = qmlContext(item); context && context->baseUrl().isValid())
        name += QStringLiteral(" (%1)").arg(context->baseUrl().fileName());
    return name;
}

// Text that a harness of the test data draws around the views (a page behind a bar) is scenery, not
// the views' own.
bool isScenery(QQuickItem *item)
{
    const QQmlContext *context = qmlContext(item);
    const QString testData = qEnvironmentVariable("VELTRANE_TEST_DATA");
    return context && !testData.isEmpty()
           && context->baseUrl().toLocalFile().startsWith(QDir(testData).absolutePath() + QLatin1Char('/'));
}

QString figure(double value)
{
    return QString::number(value, 'f', value < 10 ? 1 : 0);
}

double distance(QRgb a, QRgb b)
{
    const double r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return std::sqrt(r * r + g * g + bl * bl);
}

QRgb blend(const QColor &over, double alpha, QRgb under)
{
    const auto mix = [&](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
    return qRgb(mix(over.red(), qRed(under)), mix(over.green(), qGreen(under)), mix(over.blue(), qBlue(under)));
}

// A shown text, as the picture has it.
struct ShownText
{
    Painted painted;
    QRectF glyphs; // the laid-out text in the window
    QRectF cut;    // what its clipping ancestors and scrolling views leave of it
    QRectF ink;    // where its glyphs' pixels lie
    bool veiled = false;
    // Another text lies under it, seen through what lies between (translucent surfaces, and glass
    // whose blur the renderer draws): its background is that text's picture, however blurred.
    bool overContent = false;
};

// What the pixels in the box around a text's glyphs say: the background colour (the commonest colour
// that is not the text's), whether the box holds other colours than those two and their blends, the
// text's colour as drawn and where its pixels lie.
struct Reading
{
    QRgb background = 0;
    QRgb text = 0;
    bool oneBackground = false;
    QRectF ink;
};

Reading readPixels(const QImage &image, const QRect &box, const QColor &color, double opacity)
{
    Reading reading;
    const QRgb solid = color.rgb();
    QHash<int, int> buckets;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (distance(p, solid) < 32)
                continue;
            ++buckets[(qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | (qBlue(p) >> 3)];
        }
    if (buckets.isEmpty()) {
        // Every pixel has the text's colour: the text is drawn on its own colour.
        reading.background = reading.text = solid;
        reading.oneBackground = true;
        return reading;
    }
    const int commonest = std::max_element(buckets.cbegin(), buckets.cend()).key();
    qint64 sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (((qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | (qBlue(p) >> 3)) == commonest) {
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                ++count;
            }
        }
    reading.background = qRgb(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
    reading.text = blend(color, color.alphaF() * opacity, reading.background);

    // Pixels off the line from the background to the text's colour belong to something else.
    const double span = std::max(1.0, distance(reading.text, reading.background));
    int foreign = 0, all = 0;
    int left = box.right() + 1, right = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            ++all;
            const double toText = distance(p, reading.text), toBackground = distance(p, reading.background);
            // Distance from the segment background-text (Heron's formula for the triangle's height).
            const double s = (span + toText + toBackground) / 2;
            const double area = std::sqrt(std::max(0.0, s * (s - span) * (s - toText) * (s - toBackground)));
            if (2 * area / span > 28 && std::min(toText, toBackground) > 28)
                ++foreign;
            else if (toText < toBackground * 0.6) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    reading.oneBackground = foreign * 100 <= all * 12;
    if (left <= right)
        reading.ink = QRectF(left, top, right - left + 1, bottom - top + 1);
    return reading;
}

// Drawn through a layer effect (a mask, a shader): the checked windows render without a graphics
// card, where no effect is drawn, so the pixels there are not what the reader sees.
bool drawnThroughEffect(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        const auto *layer = up->property("layer").value<QObject *>();
        if (layer && layer->property("enabled").toBool() && layer->property("effect").value<QObject *>())
            return true;
    }
    return false;
}

// Large text, and icons of the icon font (a picture that a control shows), read at 3:1.
bool largeText(QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    if (!AppIcons::family().isEmpty() && font.family() == AppIcons::family())
        return true;
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    return px >= 24 || (px >= 18.66 && font.weight() >= QFont::Bold);
}

// Whether the window's renderer draws layer effects and frosted glass (the software one draws none).
bool drawsEffects(QQuickWindow &window)
{
    const QSGRendererInterface *renderer = window.rendererInterface();
    return renderer && renderer->graphicsApi() != QSGRendererInterface::Software;
}

// The contrast that a tenth of the background under a text falls short of: `under` is the window
// drawn without the text, so each pixel of the box is what lies behind one of its glyphs.
double worstTenthContrast(const QImage &under, const QRect &box, const QColor &color, double opacity)
{
    QList<double> ratios;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb background = under.pixel(x, y);
            ratios << testsupport::contrastRatio(QColor(blend(color, color.alphaF() * opacity, background)), QColor(background));
        }
    if (ratios.isEmpty())
        return 21;
    const qsizetype tenth = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + tenth, ratios.end());
    return ratios.at(tenth);
}

} // namespace

QStringList checkWindow(QQuickWindow &window)
{
    QStringList findings;
    const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const bool effects = drawsEffects(window);
    const QRectF windowBox(0, 0, window.width(), window.height());
    const QRect pixels = image.rect();

    QList<Painted> painted;
    collectPainted(window.contentItem(), 1, painted);
    QHash<QQuickItem *, int> orderOf;
    for (const Painted &p : painted)
        orderOf.insert(p.item, p.order);

    // The open popups, and where each lies in the painting.
    QList<QObject *> popupObjects;
    QSet<QObject *> seen;
    findPopups(&window, seen, popupObjects);
    const std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
        findPopups(item, seen, popupObjects);
        for (QQuickItem *child : item->childItems())
            scan(child);
    };
    scan(window.contentItem());
    QList<OpenPopup> popups;
    for (QObject *popup : popupObjects) {
        if (!popup->property("opened").toBool() && !popup->property("visible").toBool())
            continue;
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *item = content ? content->parentItem() : nullptr;
        if (!item || !orderOf.contains(item))
            continue;
        popups.append({popup, item, popup->property("modal").toBool() && popup->property("dim").toBool(), orderOf.value(item)});
    }

    // The shown texts.
    QList<ShownText> texts;
    for (const Painted &p : painted) {
        if (!p.item->inherits("QQuickText") || p.item->property("text").toString().trimmed().isEmpty() || p.opacity < 0.1
            || isScenery(p.item))
            continue;
        const QRectF glyphs = p.item->mapRectToScene(p.item->boundingRect());
        if (glyphs.width() < 1 || glyphs.height() < 1)
            continue;
        QRectF cut = glyphs;
        for (QQuickItem *up = p.item->parentItem(); up; up = up->parentItem())
            if (up->clip() || up->inherits("QQuickFlickable"))
                cut &= boxOf(up);
        if ((cut & windowBox).isEmpty())
            continue;
        const bool outOfUse = std::any_of(popups.cbegin(), popups.cend(), [&](const OpenPopup &popup) {
            return popup.modal && popup.order > p.order && !within(p.item, popup.item);
        });
        if (outOfUse)
            continue;
        ShownText text{p, glyphs, cut, {}, false};
        bool hidden = false;
        double opaqueShare = 0, veilShare = 0;
        for (const Painted &over : painted) {
            if (over.order < p.order && isFrostedGlass(over) && boxOf(over.item).contains(cut & windowBox)) {
                if (showsWhatFrostHides(painted, over, cut & windowBox))
                    text.veiled = true;
                continue;
            }
            if (over.order <= p.order || within(p.item, over.item))
                continue;
            const double cover = fillCover(over);
            if (cover < 0.05)
                continue;
            const QRectF overBox = boxOf(over.item);
            const QRectF shared = overBox & (text.cut & windowBox);
            if (shared.isEmpty())
                continue;
            // An opaque band across the whole text (a bar over a scrolled page) hides the lines under it.
            if (cover >= 0.6 && overBox.left() <= text.cut.left() && overBox.right() >= text.cut.right()) {
                if (overBox.top() > text.cut.top() && overBox.bottom() >= text.cut.bottom())
                    text.cut.setBottom(overBox.top());
                else if (overBox.top() <= text.cut.top() && overBox.bottom() < text.cut.bottom())
                    text.cut.setTop(overBox.bottom());
            }
            const double share = shared.width() * shared.height() / ((cut & windowBox).width() * (cut & windowBox).height());
            // A text partly under an opaque panel and partly under a translucent veil (the scrim beside
            // a panel) shows only veiled.
            (cover >= 0.6 ? opaqueShare : veilShare) = std::max(cover >= 0.6 ? opaqueShare : veilShare, share);
            if (share < 0.9)
                continue;
            if (cover >= 0.6) {
                hidden = true;
                break;
            }
            text.veiled = true;
        }
        if (!hidden && veilShare > 0 && opaqueShare + veilShare >= 0.9)
            text.veiled = true;
        if (hidden)
            continue;
        if (effects) {
            const QRectF shown = text.cut & windowBox;
            text.overContent = std::any_of(painted.cbegin(), painted.cend(), [&](const Painted &under) {
                if (under.order >= p.order || !under.item->inherits("QQuickText") || under.opacity < 0.1 || isScenery(under.item)
                    || under.item->property("text").toString().trimmed().isEmpty() || within(p.item, under.item))
                    return false;
                const QRectF shared = under.item->mapRectToScene(under.item->boundingRect()) & shown;
                if (shared.width() < 2 || shared.height() < 2)
                    return false;
                // Seen unless an opaque surface between them covers where they meet (frosted glass blurs
                // the text under it: its picture still lies behind this one).
                return std::none_of(painted.cbegin(), painted.cend(), [&](const Painted &between) {
                    return between.order > under.order && between.order < p.order && !isFrostedGlass(between)
                           && fillCover(between) >= 0.6 && boxOf(between.item).contains(shared);
                });
            });
        }
        texts.append(text);
    }

    // What lies behind the texts over other texts, as the reader sees it: the window drawn without them.
    QImage under;
    if (std::any_of(texts.cbegin(), texts.cend(), [](const ShownText &text) { return text.overContent; })) {
        QList<std::pair<QQuickItem *, double>> hiddenTexts;
        for (const ShownText &text : std::as_const(texts))
            if (text.overContent) {
                hiddenTexts.append({text.painted.item, text.painted.item->opacity()});
                text.painted.item->setOpacity(0);
            }
        under = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        for (const auto &[item, opacity] : std::as_const(hiddenTexts))
            item->setOpacity(opacity);
    }

    // Contrast, read from the pixels; then where the glyphs' pixels lie.
    for (ShownText &text : texts) {
        QQuickItem *item = text.painted.item;
        const QRect box = (text.cut & windowBox).adjusted(-2, -2, 2, 2).toAlignedRect() & pixels;
        if (box.isEmpty())
            continue;
        const QColor color = item->property("color").value<QColor>();
        const Reading reading = readPixels(image, box, color, text.painted.opacity);
        text.ink = reading.ink;
        if (text.overContent) {
            if (!item->isEnabled() || item->property("text").toString().contains(QLatin1String("color"), Qt::CaseInsensitive))
                continue;
            const double needed = largeText(item) ? 3.0 : 4.5;
            const double ratio = worstTenthContrast(under, box, color, text.painted.opacity);
            if (ratio + 0.05 < needed)
                findings << QStringLiteral("%1: contrast %2:1 over what lies under it (its worst tenth), needs %3:1 (text %4)")
                                .arg(describe(item), figure(ratio), figure(needed), color.name());
            continue;
        }
        if (!item->isEnabled() || text.veiled || !reading.oneBackground)
            continue;
        if (item->property("text").toString().contains(QLatin1String("color"), Qt::CaseInsensitive))
            continue; // marked-up colours of its own
        const double needed = largeText(item) ? 3.0 : 4.5;
        const double ratio = testsupport::contrastRatio(QColor(reading.text), QColor(reading.background));
        if (ratio + 0.05 < needed && !drawnThroughEffect(item))
            findings << QStringLiteral("%1: contrast %2:1, needs %3:1 (text %4 on %5)")
                            .arg(describe(item), figure(ratio), figure(needed), QColor(reading.text).name(),
                                 QColor(reading.background).name());
    }

    // Out of the window, out of its holder.
    for (const ShownText &text : texts) {
        QQuickItem *item = text.painted.item;
        if (item->property("truncated").toBool())
            continue;
        const QFont font = item->property("font").value<QFont>();
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
        // The line's box is taller than its letters: what lies past the window is judged by the letters' height.
        const double slack = std::max(1.0, (text.glyphs.height() > 2 * px ? 0.0 : (text.glyphs.height() - px) / 2)) + 1;
        const QRectF letters = text.cut.adjusted(0, slack, 0, -slack);
        if (letters.height() > 0 && !windowBox.adjusted(-1, -1, 1, 1).contains(letters)) {
            const double past = std::max({-letters.left(), letters.right() - windowBox.right(), -letters.top(),
                                          letters.bottom() - windowBox.bottom()});
            findings << QStringLiteral("%1: runs %2 px out of the window").arg(describe(item), figure(past));
            continue;
        }
        if (text.ink.isEmpty())
            continue;
        QRectF holder;
        QQuickItem *holderItem = nullptr;
        for (QQuickItem *up = item->parentItem(); up && holder.isNull(); up = up->parentItem()) {
            const Painted upPainted{up, text.painted.opacity, 0};
            if (drawsBox(upPainted)) {
                holder = boxOf(up), holderItem = up;
                break;
            }
            auto *background = up->property("background").value<QQuickItem *>();
            if (background && background->isVisible() && background->width() > 0 && !within(item, background)
                && (drawsBox({background, background->opacity(), 0}) || background->childItems().size())) {
                holder = boxOf(background), holderItem = up;
                break;
            }
        }
        // Glyphs touching their box's rounded edge are no fault: a few pixels out is where the eye sees it.
        if (!holderItem || holder.adjusted(-3, -3, 3, 3).contains(text.ink))
            continue;
        const double past = std::max({holder.left() - text.ink.left(), text.ink.right() - holder.right(),
                                      holder.top() - text.ink.top(), text.ink.bottom() - holder.bottom()});
        findings << QStringLiteral("%1: lies %2 px out of %3").arg(describe(item), figure(past), describe(holderItem));
    }

    // Texts on each other.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRectF shared = texts[i].ink & texts[j].ink;
            if (shared.width() < 3 || shared.height() < 3)
                continue;
            findings << QStringLiteral("%1 and %2 lie on each other (%3x%4 px)")
                            .arg(describe(texts[i].painted.item), describe(texts[j].painted.item), figure(shared.width()),
                                 figure(shared.height()));
        }

    // A dialog's first field has the focus.
    for (const OpenPopup &popup : popups) {
        if (!popup.popup->inherits("QQuickDialog") && !QString::fromLatin1(popup.popup->metaObject()->className()).contains(QLatin1String("Dialog")))
            continue;
        QList<QQuickItem *> fields;
        for (const Painted &p : painted) {
            if (!(p.item->inherits("QQuickTextInput") || p.item->inherits("QQuickTextEdit")) || !within(p.item, popup.item)
                || !p.item->isEnabled() || p.item->property("readOnly").toBool() || (boxOf(p.item) & windowBox).isEmpty())
                continue;
            fields << p.item;
        }
        if (fields.isEmpty())
            continue;
        const auto first = *std::min_element(fields.cbegin(), fields.cend(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
            return std::pair(std::lround(pa.y() / 8), pa.x()) < std::pair(std::lround(pb.y() / 8), pb.x());
        });
        const bool focused = std::any_of(fields.cbegin(), fields.cend(), [](QQuickItem *field) { return field->hasActiveFocus(); });
        if (!focused)
            findings << QStringLiteral("%1: no field of the dialog has the focus, this first one neither").arg(describe(first));
    }
    return findings;
}

} // namespace scenes
