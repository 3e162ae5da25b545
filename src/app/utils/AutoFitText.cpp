#include "utils/AutoFitText.h"

#include <QImage>
#include <QTextOption>
#include <cmath>

namespace {
// A device of 72 dots per inch, on which a point is a pixel: text is laid out for it, so that a
// fractional point size is a fractional pixel size and the layout does not depend on the screen.
QPaintDevice *layoutDevice()
{
    static QImage *device = [] {
        auto *image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}
} // namespace

namespace AutoFitText {

QFont fontAtPixelSize(QFont font, double pixelSize)
{
    font.setPointSizeF(std::max(pixelSize, 0.01));
    // Unhinted outlines scale exactly, so a card looks the same on screen and exported 4 times larger.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Block::Block(const QString &text, QFont font, double pixelSize, double lineHeight, double width, Align align)
    : m_layout(std::make_unique<QTextLayout>(text, fontAtPixelSize(std::move(font), pixelSize), layoutDevice()))
{
    QTextOption option(align == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const QFontMetricsF metrics(m_layout->font(), layoutDevice());
    const double lineBox = lineHeight > 0 ? lineHeight * pixelSize : metrics.lineSpacing();
    // The extra leading of a tall line box is shared above and below the glyphs.
    const double glyphHeight = metrics.ascent() + metrics.descent();
    double y = 0;
    double widest = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(false);
        const double lineTop = y + (lineBox - glyphHeight) / 2;
        line.setPosition(QPointF(0, lineTop));
        widest = std::max(widest, line.naturalTextWidth());
        y += lineBox;
    }
    m_layout->endLayout();
    m_size = QSizeF(widest, y);
}

int Block::lineCount() const
{
    return m_layout->lineCount();
}

void Block::draw(QPainter *painter, const QPointF &origin) const
{
    m_layout->draw(painter, origin);
}

double fitFontSize(const QString &text, const QFont &font, std::optional<double> styleSize, double lineHeight,
                   const QSizeF &box)
{
    double lo = 0.01;
    double hi = styleSize.value_or(40);
    for (int i = 0; i < 18; ++i) {
        const double mid = (lo + hi) / 2;
        const QSizeF laidOut = Block(text, font, mid, lineHeight, box.width(), Align::Left).size();
        // Not-a-number counts as too big.
        const bool tooBig = !(laidOut.height() <= box.height()) || !(laidOut.width() <= box.width());
        (tooBig ? hi : lo) = mid;
    }
    return lo;
}

} // namespace AutoFitText
