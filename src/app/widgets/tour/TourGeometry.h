#pragma once
// Where the tour's coach mark goes, in window coordinates: the rectangle a step points at (from the
// rectangles of the reader's controls on screen, with the computed fallbacks), the cut-out around it,
// and the card's place and height beside it. Pure functions of rectangles and sizes.

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace TourGeometry {

// The rectangles of the controls on screen, by tour key. A control that is hidden, has no size or
// lies outside the window is not in it.
using Layout = QHash<QString, QRectF>;

inline constexpr double cutOutInflation = 9;
inline constexpr double windowInset = 4;
inline constexpr double cardMargin = 16;
inline constexpr double cardGap = 14;
inline constexpr double cardMinHeight = 190;
inline constexpr double cardMaxHeight = 480;
inline constexpr double centredCardMaxWidth = 430;

// The rectangle the step at `stepIndex` (0-based) with that target key ("" for none) points at:
// a band inside the reading area, a band over the chapter navigation row, the control itself, or
// the fallbacks (the app bar's pill positions, an audio box on the navigation band, the second of
// five bottom-bar tabs on step 2); none when nothing applies.
std::optional<QRectF> targetRect(const QString &targetKey, int stepIndex, const Layout &layout);

// The target inflated by 9 and clamped 4 pixels inside the window; none without a target (or when
// nothing of it is left inside).
std::optional<QRectF> cutOut(const std::optional<QRectF> &target, QSizeF window);

struct CardPlacement
{
    bool centred = true; // no cut-out: centred in the window
    bool below = true;   // beside a cut-out: below it (else above)
    double maxHeight = 0;
};
// Below when the space below the cut-out is at least the space above; the height allowed is
// clamp(space - 14, 190, 480), never more than the window leaves inside its margins.
CardPlacement placement(const std::optional<QRectF> &cutOut, QSizeF window);

// The card's rectangle for a content that wants `height`: between the 16-pixel side margins (centred
// and at most 430 wide without a cut-out), 14 pixels below or above the cut-out, and kept inside the
// window's margins, over the cut-out if the window is too short.
QRectF cardRect(const std::optional<QRectF> &cutOut, QSizeF window, double height);

} // namespace TourGeometry
