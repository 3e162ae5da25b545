#pragma once
// Text laid out in a box of a given width, and the largest font size (up to the style's) at which a
// text fits a box: 18 halvings between 0.01 and the style's size (40 when it has none); a size found
// too big is never used. Lines wrap at word boundaries, and inside a word that is wider than the box.
//
// Sizes are logical pixels and may be fractional. There is no system text scaling on the desktop, so
// the text is measured at the size it will be drawn at.

#include <QFont>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

namespace AutoFitText {

enum class Align { Left, Center };

// One text laid out at one size: its lines, placed for a box `width` wide, top at 0.
class Block
{
public:
    // lineHeight: the line box as a multiple of the font size (0: the font's own line spacing).
    Block(const QString &text, QFont font, double pixelSize, double lineHeight, double width, Align align);

    // The laid-out size: the widest line and the height of all line boxes.
    QSizeF size() const { return m_size; }
    int lineCount() const;
    // Draws the lines with their box's top-left at origin, in the painter's pen colour.
    void draw(QPainter *painter, const QPointF &origin) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_size;
};

// A font at a fractional pixel size (QFont counts pixels in whole numbers).
QFont fontAtPixelSize(QFont font, double pixelSize);

// The largest size at which `text` fits `box`; 0.01 when none does.
double fitFontSize(const QString &text, const QFont &font, std::optional<double> styleSize, double lineHeight,
                   const QSizeF &box);

} // namespace AutoFitText
