/*
 * Turns a tour step into rectangles in three stages. targetRect finds what the step points at,
 * cutOut widens that and trims it to the window, and placement and cardRect put the card beside
 * the result. An empty optional passes through the stages to mean "nothing to point at", and it
 * ends as a card centred in the window. Nothing is stored between calls, so the results have to be
 * computed again when the layout or the window size changes.
 */
#include "widgets/tour/TourGeometry.h"

#include <algorithm>

namespace TourGeometry {
namespace {
std::optional<QRectF> rectOf(const Layout &layout, const QString &key)
{
    const auto found = layout.constFind(key);
    if (found == layout.constEnd())
        return std::nullopt;
    return found.value();
}

std::optional<QRectF> navigationBand(const Layout &layout)
{
    // The band is measured up from the row's bottom edge, not down from its top. A row with left
    // 0, bottom 700 and width 400 gives x 8, y 594, width 384 and height 88, so the band ends 18
    // above the row's bottom.
    const std::optional<QRectF> row = rectOf(layout, QStringLiteral("chapterNavigation"));
    if (!row)
        return std::nullopt;
    return QRectF(row->left() + 8, row->bottom() - 106, row->width() - 16, 88);
}

// A clamp in which the lower bound wins over the upper one (the card stays on screen even where it is taller than the room).
double clampTo(double value, double low, double high)
{
    // std::clamp requires low <= high; this order of min and max also gives a defined result when
    // the bounds cross.
    return std::max(low, std::min(value, high));
}
} // namespace

std::optional<QRectF> targetRect(const QString &targetKey, int stepIndex, const Layout &layout)
{
    // Takes a strip of the area instead of the whole. An area with top 100 and height 800 gives a
    // strip at y 212, its height cut from 240 to 190; at an area height of 300 the 90 is raised to
    // 120.
    if (targetKey == QLatin1String("readingArea")) {
        const std::optional<QRectF> area = rectOf(layout, targetKey);
        if (!area)
            return std::nullopt;
        return QRectF(area->left() + 12, area->top() + 0.14 * area->height(), area->width() - 24,
                      clampTo(0.3 * area->height(), 120, 190));
    }
    if (targetKey == QLatin1String("chapterNavigation"))
        return navigationBand(layout);
    // The control's own rectangle wins; the fallbacks below are reached only when its key is not
    // in the layout.
    if (!targetKey.isEmpty()) {
        if (const std::optional<QRectF> own = rectOf(layout, targetKey))
            return own;
    }

    if (targetKey == QLatin1String("bookChapterPill") || targetKey == QLatin1String("versionChip")) {
        const std::optional<QRectF> bar = rectOf(layout, QStringLiteral("appBar"));
        if (!bar)
            return std::nullopt;
        // The fraction places the centre of a box 100 wide. On a bar from 0 to 400 the first key
        // gives 130 to 230 and the other 238 to 338.
        const double fraction = targetKey == QLatin1String("bookChapterPill") ? 0.45 : 0.72;
        return QRectF(bar->left() + bar->width() * fraction - 50, bar->top(), 100, bar->height());
    }
    if (targetKey == QLatin1String("audioPill")) {
        const std::optional<QRectF> band = navigationBand(layout);
        if (!band)
            return std::nullopt;
        return QRectF(band->center().x() - 52, band->center().y() - 27, 104, 54);
    }
    // Only the index tells this step from the other steps without a key, which fall through to no
    // target. A bar 416 wide at left 0 gives tabs of 80, and the second starts at 88.
    if (targetKey.isEmpty() && stepIndex == 1) {
        const std::optional<QRectF> bar = rectOf(layout, QStringLiteral("bottomNav"));
        if (!bar)
            return std::nullopt;
        const double tab = (bar->width() - 16) / 5;
        return QRectF(bar->left() + 8 + tab, bar->top(), tab, bar->height());
    }
    return std::nullopt;
}

std::optional<QRectF> cutOut(const std::optional<QRectF> &target, QSizeF window)
{
    if (!target)
        return std::nullopt;
    const double right = window.width() - windowInset;
    const double bottom = window.height() - windowInset;
    const QRectF inflated = target->adjusted(-cutOutInflation, -cutOutInflation, cutOutInflation, cutOutInflation);
    // The two corners are clamped separately, so a target wholly outside collapses to zero size
    // and is dropped below. Horizontally, 0 to 50 becomes 4 to 59, while -100 to -20 becomes 4 to
    // 4. The std::max on the upper bounds keeps std::clamp valid in a window smaller than its
    // insets.
    const QRectF clamped(QPointF(std::clamp(inflated.left(), windowInset, std::max(windowInset, right)),
                                 std::clamp(inflated.top(), windowInset, std::max(windowInset, bottom))),
                         QPointF(std::clamp(inflated.right(), windowInset, std::max(windowInset, right)),
                                 std::clamp(inflated.bottom(), windowInset, std::max(windowInset, bottom))));
    if (clamped.width() <= 0 || clamped.height() <= 0)
        return std::nullopt;
    return clamped;
}

CardPlacement placement(const std::optional<QRectF> &cut, QSizeF window)
{
    const double inside = std::max(0.0, window.height() - 2 * cardMargin);
    CardPlacement result;
    if (!cut) {
        result.maxHeight = inside;
        return result;
    }
    const double spaceBelow = window.height() - cut->bottom() - cardMargin;
    const double spaceAbove = cut->top() - cardMargin;
    result.centred = false;
    result.below = spaceBelow >= spaceAbove;
    const double space = result.below ? spaceBelow : spaceAbove;
    // The room inside the window has the last word, even over the minimum height. With window
    // height 800 and a cut-out from 100 to 200, the space below is 584, less the gap 570, capped
    // at 480.
    result.maxHeight = std::min(clampTo(space - cardGap, cardMinHeight, cardMaxHeight), inside);
    return result;
}

QRectF cardRect(const std::optional<QRectF> &cut, QSizeF window, double height)
{
    const CardPlacement place = placement(cut, window);
    const double shownHeight = std::clamp(height, 0.0, place.maxHeight);
    const double fullWidth = std::max(0.0, window.width() - 2 * cardMargin);
    if (place.centred) {
        const double width = std::min(fullWidth, centredCardMaxWidth);
        return QRectF((window.width() - width) / 2, (window.height() - shownHeight) / 2, width, shownHeight);
    }
    double top = place.below ? cut->bottom() + cardGap : cut->top() - cardGap - shownHeight;
    // The minimum height can exceed the free space, so the card may have to slide over the
    // cut-out. In a window 600 high with a cut-out from 200 to 450, a card of 190 above it would
    // start at -4 and is moved to 16.
    top = std::max(cardMargin, std::min(top, window.height() - cardMargin - shownHeight));
    return QRectF(cardMargin, top, fullWidth, shownHeight);
}

} // namespace TourGeometry
