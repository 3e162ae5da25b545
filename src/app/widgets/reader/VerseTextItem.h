#pragma once
// The text of a verse row: its spans laid out once with QTextLayout, and for the highlighter look one
// band per laid-out line painted under the glyphs from the same layout, so bands and lines agree for
// Amharic and English alike. The layout is redone only when the spans, font, line height or width
// change; the bands only when the layout or the highlight inputs change.
//
//     VerseTextItem { width: parent.width; spans: row.spans; font.pixelSize: 18; lineHeight: 1.5
//                     highlightColor: row.markColour; highlightStartOffset: 0; linkIcon: true }
//
// A span is a map: "text", optional "color", "weight" (CSS weight), "background" (colour). With
// linkIcon, a blank and the link icon end the text; iconRect tells where it is, for the tap.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QVariantList>
#include <memory>

class VerseTextItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList spans READ spans WRITE setSpans NOTIFY spansChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightChanged)
    Q_PROPERTY(int highlightStartOffset READ highlightStartOffset WRITE setHighlightStartOffset NOTIFY highlightChanged)
    Q_PROPERTY(double numberIndent READ numberIndent WRITE setNumberIndent NOTIFY highlightChanged)
    Q_PROPERTY(bool linkIcon READ linkIcon WRITE setLinkIcon NOTIFY spansChanged)
    Q_PROPERTY(QColor linkIconColor READ linkIconColor WRITE setLinkIconColor NOTIFY colorChanged)
    Q_PROPERTY(QRectF iconRect READ iconRect NOTIFY laidOut)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)

public:
    explicit VerseTextItem(QQuickItem *parent = nullptr);
    ~VerseTextItem() override;

    const QVariantList &spans() const { return m_spans; }
    void setSpans(const QVariantList &spans);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double factor);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);
    int highlightStartOffset() const { return m_highlightStartOffset; }
    void setHighlightStartOffset(int offset);
    double numberIndent() const { return m_numberIndent; }
    void setNumberIndent(double indent);
    bool linkIcon() const { return m_linkIcon; }
    void setLinkIcon(bool on);
    QColor linkIconColor() const { return m_linkIconColor; }
    void setLinkIconColor(const QColor &color);
    QRectF iconRect() const { return m_iconRect; }
    // Whether a point of the item lies on the link icon.
    Q_INVOKABLE bool isOnLinkIcon(QPointF point) const { return m_linkIcon && m_iconRect.contains(point); }
    int lineCount() const;

    // The laid-out text and the bands of the current inputs (tests and benchmarks).
    const QTextLayout *layout();
    const QPainterPath &bandPath();
    void paint(QPainter *painter) override;

signals:
    void spansChanged();
    void fontChanged();
    void colorChanged();
    void highlightChanged();
    void laidOut();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void invalidateLayout();
    void ensureLayout();

    QVariantList m_spans;
    QFont m_font;
    double m_lineHeight = 0; // 0: the font's own
    QColor m_color = Qt::black;
    QColor m_highlightColor = Qt::transparent;
    int m_highlightStartOffset = 0;
    double m_numberIndent = 0;
    bool m_linkIcon = false;
    QColor m_linkIconColor = Qt::black;

    std::unique_ptr<QTextLayout> m_layout;
    double m_laidOutWidth = -1;
    QRectF m_iconRect;
    QPainterPath m_bandPath;
    bool m_bandsValid = false;
};
