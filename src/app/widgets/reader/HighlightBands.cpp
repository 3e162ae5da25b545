/*
 * Computes the rounded shapes painted behind marked text, as a chain of pure geometry steps.
 * textBoxes reads one box per line from a layout whose lines already exist, mergeIntoLines folds
 * boxes that share a visual line, bands pads the line rectangles, and path gathers the bands for
 * painting. bands finds neighbours by index, so its lines must come ordered from top to bottom, as
 * mergeIntoLines returns them.
 */
#include "widgets/reader/HighlightBands.h"

#include <QTextLayout>
#include <algorithm>

namespace HighlightBands {

QList<QRectF> textBoxes(const QTextLayout &layout, int from)
{
    QList<QRectF> boxes;
    const int length = int(layout.text().size());
    from = std::clamp(from, 0, length);
    if (from >= length)
        return boxes;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        if (lineEnd <= from)
            continue;
        // The line holding the offset starts partway along; later lines start at their own
        // beginning.
        int start = std::max(from, lineStart);
        // Trailing blanks of a wrapped line take no part in its band.
        int end = lineEnd;
        while (end > start && layout.text().at(end - 1).isSpace())
            --end;
        if (end <= start)
            continue;
        // In right-to-left text the end lies left of the start, hence the minimum and the absolute
        // width below.
        const double x1 = line.cursorToX(start);
        const double x2 = line.cursorToX(end);
        // Line coordinates are relative to the layout, so its position is added to both axes.
        const QRectF box(std::min(x1, x2) + layout.position().x(), line.y() + layout.position().y(), std::abs(x2 - x1), line.height());
        if (box.right() > box.left())
            boxes << box;
    }
    return boxes;
}

QList<QRectF> mergeIntoLines(QList<QRectF> boxes)
{
    std::sort(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QList<QRectF> lines;
    for (const QRectF &box : std::as_const(boxes)) {
        if (!lines.isEmpty()) {
            QRectF &last = lines.last();
            // With a last rectangle from 0 to 20, a box starting at 17 joins it and one starting
            // at 19 does not. The test on tops below also catches boxes too flat to overlap by
            // more than 2.
            const bool overlaps = box.top() < last.bottom() - 2 && box.bottom() > last.top() + 2;
            if (overlaps || std::abs(box.top() - last.top()) < 5) {
                last = QRectF(QPointF(std::min(last.left(), box.left()), std::min(last.top(), box.top())),
                              QPointF(std::max(last.right(), box.right()), std::max(last.bottom(), box.bottom())));
                continue;
            }
        }
        lines << box;
    }
    return lines;
}

QList<Band> bands(const QList<QRectF> &lines, double width, double numberIndent, bool endsInIcon, double fontSize)
{
    QList<Band> result;
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QRectF &line = lines.at(i);
        double top = line.top() - 2;
        // Neighbouring bands stop half a unit short of the midpoint between their lines. For a
        // bottom at 20 and the next top at 22 the midpoint is 21, so one band ends at 20.5 and the
        // next starts at 21.5.
        if (i > 0)
            top = std::max(top, (lines.at(i - 1).bottom() + line.top()) / 2 + 0.5);
        double bottom = line.bottom() + 2;
        if (i < n - 1)
            bottom = std::min(bottom, (line.bottom() + lines.at(i + 1).top()) / 2 - 0.5);
        // Limiting both edges can leave a line no height, and then it gets no band.
        if (top >= bottom)
            continue;
        double left = line.left() - 9;
        if (i == 0)
            left -= numberIndent;
        double right = line.right() + 9;
        if (i == n - 1 && endsInIcon)
            right += 0.9 * (fontSize > 0 ? fontSize : 14);
        // std::clamp needs its bounds in order, so width must not be negative.
        right = std::clamp(right, 0.0, width);
        const double radius = std::clamp((bottom - top) / 2, 4.0, 14.0);
        result << Band{QRectF(QPointF(left, top), QPointF(right, bottom)), radius};
    }
    return result;
}

QPainterPath path(const QList<Band> &bands)
{
    QPainterPath result;
    // QPainterPath fills by the odd-even rule unless told otherwise, so overlapping rectangles
    // would cut holes; the gap that bands keeps between neighbours avoids that.
    for (const Band &band : bands)
        result.addRoundedRect(band.rect, band.radius, band.radius);
    return result;
}

} // namespace HighlightBands
