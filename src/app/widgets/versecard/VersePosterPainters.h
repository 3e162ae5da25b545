#pragma once
// The painted parts of a verse card, in the card's logical pixels (origin top-left, y down): the
// background of each preset (a vignette, hairline texture and one motif), the laurel branches of the
// footer, the ribbon's notched outline and the header's ornament line. Gradients fade from their
// colour to transparent black.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace VersePosterPainters {
// The background over the whole card: a vignette, the hairline texture and the preset's motif.
void paintBackground(QPainter *painter, const QSizeF &size, const QColor &accent, bool isLight, const QString &presetName);
// The motif alone, chosen by the preset's name ("Custom" and "Monolith": charcoal hatching).
void paintMotif(QPainter *painter, const QSizeF &size, const QColor &accent, const QString &presetName);
// The bounds of the motif's ornaments that text must keep clear of: the Lalibela card's two gold
// rules with their diamonds and its two branches (the other motifs are faint textures meant to lie
// behind text, so none).
QList<QRectF> ornamentBounds(const QSizeF &size, const QString &presetName);
// One laurel branch filling `rect`; mirrored: flipped left to right (the right-hand branch).
void paintLaurel(QPainter *painter, const QRectF &rect, const QColor &color, bool mirrored);
// The ribbon's band with a V notch 9 deep in its lower edge.
QPainterPath ribbonPath(const QSizeF &size);
// A bar `length` wide and 1 high, a gap of 8 and a small diamond; `topLeft` is the row's top-left and
// the row is 5 high. Returns its width.
double paintOrnamentLine(QPainter *painter, const QPointF &topLeft, const QColor &color, double length);
inline constexpr double ornamentLineHeight = 5; // the square before it is turned
} // namespace VersePosterPainters
