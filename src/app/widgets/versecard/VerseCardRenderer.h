#pragma once
// The verse card, painted: one renderer for the card on screen (framed: shadows, rounded corners,
// ribbon) and for the exported image (the poster alone, W x H, at a pixel ratio).
//
// The poster is W wide and W / ratio high; every size on it is a fraction of W or H clamped to fixed
// bounds. Its layers: the decoration (gradient or flat fill, corners, border), the preset's painted
// background over the whole rectangle (also outside rounded corners: the exported image shows it
// there), a hairline border, and the content: the Lalibela badge, the heading with its ornament line,
// the opening quotation mark, the verse fitted to the space left, and the reference between laurels.

#include "styles/VerseCardDesign.h"
#include "utils/AutoFitText.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// What a card shows.
struct VerseCardContent
{
    QString text;
    QString reference;
    VerseCardDesign design;
    QFont font; // the card font: family and fallbacks
};

class VerseCardRenderer
{
public:
    // Room around the poster that the framed card paints into (shadows, ribbon).
    static constexpr double frameBleed = 48;

    // The poster's size for an available width: clamp(x - 40, 280, 500) wide, clamp(x, 0, 500) compact.
    static QSizeF posterSize(double availableWidth, bool compact, double ratio);
    // Whether the text holds an Ethiopic letter (U+1200..U+137F): the heading follows its script.
    static bool isAmharicVerse(const QString &text);

    // The parts of the poster, in its logical pixels.
    struct Layout
    {
        double verseFontSize = 0; // S: the base size (the editor's)
        QRectF verseArea;         // the padded area the verse is fitted into (below its top inset)
        double fittedSize = 0;    // the verse's fitted size
        QRectF footer;            // empty without a reference
        // The text and badge, clear of the motif's ornaments (empty when not shown).
        QRectF badge;
        QRectF heading; // the heading's line of text
        QRectF pill;    // the reference's pill
    };

    VerseCardRenderer(VerseCardContent content, QSizeF poster);

    const QSizeF &posterSize() const { return m_poster; }
    const Layout &layout() const { return m_layout; }

    // The poster with its top-left at the painter's origin. deviceScale: device pixels per logical
    // pixel (the resolution of the blurred shadows). hideVerse: the editor covers the verse.
    void paintPoster(QPainter *painter, double deviceScale, bool hideVerse = false) const;
    // The card on screen, its poster at `origin`: shadows, the poster clipped to its corners, and the
    // ribbon. compact: lighter shadows.
    void paintFramed(QPainter *painter, const QPointF &origin, bool compact, double deviceScale, bool hideVerse) const;
    // The poster alone at the pixel ratio.
    QImage renderImage(double pixelRatio) const;
    // The image as PNG bytes; empty when it cannot be encoded.
    static QByteArray encodePng(const QImage &image);

private:
    void computeLayout();
    QFont cardFont(double size, int weight, double letterSpacing = 0) const;
    QString headingLabel() const;
    AutoFitText::Block headingBlock(double width) const;

    VerseCardContent m_content;
    QSizeF m_poster;
    Layout m_layout;
    // Derived once: the content's fonts and positions.
    QRectF m_badge;
    QRectF m_heading;
    double m_quoteSize = 0;
    QPointF m_quoteAt;
    double m_laurelWidth = 0;
    double m_laurelHeight = 0;
    double m_referenceScale = 1;
    QRectF m_pill;
};
