/*
 * Lays out styled verse text with QTextLayout and paints it over optional highlight bands. Setters
 * that affect glyphs or line breaks drop the layout through invalidateLayout(); those that affect
 * just the band shape clear m_bandsValid. ensureLayout() rebuilds text, formats, lines and icon
 * rectangle together, and bandPath() derives the bands from that layout. Both are cached, so a
 * repaint with unchanged inputs does no layout work.
 */
#include "widgets/reader/VerseTextItem.h"

#include "platform/SetIfChanged.h"
#include "widgets/common/AppIcons.h"
#include "widgets/reader/HighlightBands.h"

#include <QPainter>
#include <QTextCharFormat>
#include <cmath>

VerseTextItem::VerseTextItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

VerseTextItem::~VerseTextItem() = default;

void VerseTextItem::setSpans(const QVariantList &spans)
{
    if (!setIfChanged(m_spans, spans))
        return;
    invalidateLayout();
    emit spansChanged();
}

void VerseTextItem::setFont(const QFont &font)
{
    if (!setIfChanged(m_font, font))
        return;
    invalidateLayout();
    emit fontChanged();
}

void VerseTextItem::setLineHeight(double factor)
{
    if (!setIfChanged(m_lineHeight, factor))
        return;
    invalidateLayout();
    emit fontChanged();
}

void VerseTextItem::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    invalidateLayout(); // the default colour is part of the formats
    emit colorChanged();
}

void VerseTextItem::setHighlightColor(const QColor &color)
{
    if (!setIfChanged(m_highlightColor, color))
        return;
    // The colour is applied while painting, so both the layout and the band path stay valid.
    update();
    emit highlightChanged();
}

void VerseTextItem::setHighlightStartOffset(int offset)
{
    if (offset == m_highlightStartOffset)
        return;
    m_highlightStartOffset = offset;
    // The offset moves where the bands begin but not the lines, so the layout is kept.
    m_bandsValid = false;
    update();
    emit highlightChanged();
}

void VerseTextItem::setNumberIndent(double indent)
{
    if (indent == m_numberIndent)
        return;
    m_numberIndent = indent;
    m_bandsValid = false;
    update();
    emit highlightChanged();
}

void VerseTextItem::setLinkIcon(bool on)
{
    if (!setIfChanged(m_linkIcon, on))
        return;
    // The icon is a glyph within the text and can change the line breaks, so a repaint alone would
    // not do.
    invalidateLayout();
    emit spansChanged();
}

void VerseTextItem::setLinkIconColor(const QColor &color)
{
    if (!setIfChanged(m_linkIconColor, color))
        return;
    invalidateLayout();
    emit colorChanged();
}

int VerseTextItem::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

void VerseTextItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Height has no influence on line breaks. The check also ends the loop that would arise when
    // setImplicitHeight() in ensureLayout() changes the height and leads back here.
    if (newGeometry.width() != oldGeometry.width())
        ensureLayout();
}

void VerseTextItem::invalidateLayout()
{
    // -1 marks the layout as stale, so the next ensureLayout() does not take it for current.
    m_laidOutWidth = -1;
    m_bandsValid = false;
    // While QML is still assigning the initial properties, the stale mark is enough; laying out
    // after each one would be wasted work.
    if (isComponentComplete())
        ensureLayout();
    update();
}

const QTextLayout *VerseTextItem::layout()
{
    ensureLayout();
    return m_layout.get();
}

void VerseTextItem::ensureLayout()
{
    const double availableWidth = width();
    // Exact comparison is intended: m_laidOutWidth is a copy of the width used last time.
    if (m_layout && m_laidOutWidth == availableWidth)
        return;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const QVariant &value : std::as_const(m_spans)) {
        const QVariantMap span = value.toMap();
        const QString spanText = span.value(QStringLiteral("text")).toString();
        if (spanText.isEmpty())
            continue;
        QTextLayout::FormatRange range;
        // Ranges count in the joined text: spans "ab" and "cde" give start 0, length 2 and start
        // 2, length 3. The text must therefore be appended after the range is made.
        range.start = int(text.size());
        range.length = int(spanText.size());
        range.format.setForeground(span.contains(QStringLiteral("color")) ? span.value(QStringLiteral("color")).value<QColor>() : m_color);
        if (span.contains(QStringLiteral("weight")))
            range.format.setFontWeight(span.value(QStringLiteral("weight")).toInt());
        if (span.contains(QStringLiteral("background")))
            range.format.setBackground(span.value(QStringLiteral("background")).value<QColor>());
        formats << range;
        text += spanText;
    }
    int iconStart = -1;
    if (m_linkIcon) {
        // The blank comes before iconStart, so it belongs neither to the icon's format nor to
        // iconRect.
        text += QLatin1Char(' ');
        iconStart = int(text.size());
        const QString glyph = AppIcons::glyph(QStringLiteral("link"));
        QTextLayout::FormatRange range;
        range.start = iconStart;
        range.length = int(glyph.size());
        QFont iconFont(AppIcons::family());
        // An 18 px font gives 16.2, rounded to a 16 px icon; the lower bound of 1 keeps the size
        // valid for setPixelSize().
        iconFont.setPixelSize(std::max(1, int(std::lround(m_font.pixelSize() > 0 ? m_font.pixelSize() * 0.9 : m_font.pointSizeF() * 0.9))));
        range.format.setFont(iconFont, QTextCharFormat::FontPropertiesAll);
        range.format.setForeground(m_linkIconColor);
        formats << range;
        text += glyph;
    }

    m_layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_layout->setCacheEnabled(true);
    const double fontPixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
    double y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(availableWidth, 1.0));
        const double step = m_lineHeight > 0 ? std::max(fontPixels * m_lineHeight, line.height()) : line.height();
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
    }
    m_layout->endLayout();
    m_laidOutWidth = availableWidth;
    // The bands were computed from the former lines, which no longer exist.
    m_bandsValid = false;

    m_iconRect = QRectF();
    if (iconStart >= 0) {
        const QTextLine line = m_layout->lineForTextPosition(iconStart);
        if (line.isValid()) {
            const double x1 = line.cursorToX(iconStart);
            const double x2 = line.cursorToX(int(text.size()));
            // In right-to-left text the end of the glyph lies left of its start, so the smaller x
            // and the absolute width are taken.
            m_iconRect = QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
        }
    }
    // Rounded up so that the last line is not cut by a fraction of a pixel.
    setImplicitHeight(std::ceil(y));
    emit laidOut();
}

const QPainterPath &VerseTextItem::bandPath()
{
    // Must come before the flag is read, because a new layout clears m_bandsValid.
    ensureLayout();
    if (!m_bandsValid) {
        const QList<QRectF> lines = HighlightBands::mergeIntoLines(HighlightBands::textBoxes(*m_layout, m_highlightStartOffset));
        const double fontPixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF();
        m_bandPath = HighlightBands::path(HighlightBands::bands(lines, width(), m_numberIndent, m_linkIcon, fontPixels));
        m_bandsValid = true;
    }
    return m_bandPath;
}

void VerseTextItem::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    ensureLayout();
    // The bands go first so that the glyphs are drawn on top of them; a fully transparent
    // highlight skips computing them.
    if (m_highlightColor.alpha() > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(bandPath(), m_highlightColor);
    }
    m_layout->draw(painter, QPointF(0, 0));
}
