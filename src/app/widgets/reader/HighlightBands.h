#pragma once
// The highlighter look of a marked verse: one rounded band per laid-out line, hugging that line's text
// from a start offset to the end, so that the bands sit under the glyphs whatever the script.

#include <QList>
#include <QPainterPath>
#include <QRectF>

class QTextLayout;

namespace HighlightBands {

struct Band
{
    QRectF rect;
    double radius = 0;
    friend bool operator==(const Band &, const Band &) = default;
};

// The boxes of the text from `from` (clamped to the text) to its end, one per line, from the layout's
// own lines; lines without width from that offset give none.
QList<QRectF> textBoxes(const QTextLayout &layout, int from);
// Boxes sorted by top then left, merged into line rectangles: a box joins the last rectangle when it
// overlaps it vertically by more than 2 or its top is within 5 of the rectangle's.
QList<QRectF> mergeIntoLines(QList<QRectF> boxes);
// One band per line rectangle: 2 above and below (halfway to a neighbouring line at most), 9 at the
// sides, the first line widened by the number indent, the last by 0.9 x fontSize when the text ends
// in an inline icon; the right side within the width; corners half the height, 4 to 14.
QList<Band> bands(const QList<QRectF> &lines, double width, double numberIndent, bool endsInIcon, double fontSize);
QPainterPath path(const QList<Band> &bands);

} // namespace HighlightBands
