/*
 * Lays a verse card out once and then paints it as often as asked, on screen or into an image. The
 * constructor runs computeLayout, which works down from the top for badge and heading, up from the
 * bottom for the footer, and leaves the verse the space between. The const painting methods only
 * read the stored rectangles, sizes and scale, so both passes must use the same fonts, weights,
 * line height and paddings. Shadows go through one path: a shape is drawn as a mask, blurred by
 * repeated box filters, tinted and drawn beneath the real shape. Coordinates are logical pixels
 * from the poster's top-left, and deviceScale affects only shadow resolution.
 */
#include "widgets/versecard/VerseCardRenderer.h"

#include "l10n/AppMessages.h"
#include "styles/ColorMath.h"
#include "widgets/common/AppIcons.h"
#include "widgets/versecard/VersePosterPainters.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

using ColorMath::withOpacity;

namespace {
// One box blur of the given radius along the rows of an 8-bit alpha image (edges count as empty).
void boxBlurRows(uchar *data, int width, int height, qsizetype stride, int radius, std::vector<uchar> &line)
{
    // The divisor stays the full window even near the edges, which is what makes pixels outside
    // the image count as empty. Radius 1 gives a window of 3, so a lone 255 becomes 85, 85, 85.
    const int window = 2 * radius + 1;
    line.resize(size_t(width));
    for (int y = 0; y < height; ++y) {
        uchar *row = data + y * stride;
        // The row is overwritten in place, while the running sum still has to subtract original
        // values up to a radius behind x, so it reads from this copy.
        std::copy(row, row + width, line.begin());
        // Starts with the right half of the window around x = 0, pixels 0 to radius; the left half
        // lies outside the row and adds nothing.
        int sum = 0;
        for (int i = 0; i <= radius && i < width; ++i)
            sum += line[size_t(i)];
        for (int x = 0; x < width; ++x) {
            // Adding half the window before dividing rounds to nearest. Truncating would darken
            // the mask a little on each of the six filter runs.
            row[x] = uchar((sum + window / 2) / window);
            // Moves the window from x to x + 1: the pixel at x + radius + 1 comes in and the one
            // at x - radius drops out, so the cost per pixel does not depend on the radius.
            const int entering = x + radius + 1;
            const int leaving = x - radius;
            sum += (entering < width ? line[size_t(entering)] : 0) - (leaving >= 0 ? line[size_t(leaving)] : 0);
        }
    }
}

// The same along the columns, a whole row at a time (one running sum per column), so that memory is
// read in order.
void boxBlurColumns(uchar *data, int width, int height, qsizetype stride, int radius, std::vector<uchar> &copy,
                    std::vector<int> &sums)
{
    const int window = 2 * radius + 1;
    // The copy is packed without the stride's padding, so source(y) steps by width while data
    // steps by stride.
    copy.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy(data + y * stride, data + y * stride + width, copy.begin() + qsizetype(y) * width);
    const auto source = [&](int y) { return copy.data() + qsizetype(y) * width; };
    // The two scratch vectors are reused between passes, so the sums must be reset to zero here
    // and not merely resized.
    sums.assign(size_t(width), 0);
    for (int y = 0; y <= radius && y < height; ++y) {
        const uchar *in = source(y);
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = data + y * stride;
        for (int x = 0; x < width; ++x)
            out[x] = uchar((sums[size_t(x)] + window / 2) / window);
        // Rows enter and leave only after row y has been written, and the two tests stand apart
        // because near the top nothing leaves yet and near the bottom nothing enters any more.
        if (y + radius + 1 < height) {
            const uchar *in = source(y + radius + 1);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += in[x];
        }
        if (y - radius >= 0) {
            const uchar *in = source(y - radius);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= in[x];
        }
    }
}

// A Gaussian blur of standard deviation sigma (in pixels), as three box blurs each way.
void blurAlpha(QImage &alpha, double sigma)
{
    // Below half a pixel the blur would hardly show, while the smallest box radius of 1 would
    // already soften the shape visibly.
    if (sigma < 0.5)
        return;
    // Box radii whose three passes have the variance of the Gaussian.
    const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    uchar *data = alpha.bits(); // detaches once
    const qsizetype stride = alpha.bytesPerLine();
    std::vector<uchar> line;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(data, alpha.width(), alpha.height(), stride, radius, line);
        boxBlurColumns(data, alpha.width(), alpha.height(), stride, radius, line, sums);
    }
}

// A blur radius as a standard deviation (the convention of the design's shadow radii).
double sigmaOf(double blurRadius)
{
    // A radius of 20 gives 12.05. Zero or less gives 0, which blurAlpha treats as no blur, so the
    // shadow keeps a sharp edge.
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// Paints a shadow of whatever `drawShape` draws (in black, logical pixels) inside `bounds`.
template<typename Draw>
void paintShadow(QPainter *painter, const QRectF &bounds, const VerseCardTextShadow &shadow, double deviceScale,
                 Draw drawShape)
{
    if (shadow.color.alpha() == 0)
        return;
    // A Gaussian has practically faded out at three standard deviations, so this margin keeps the
    // blur from being cut off at the mask's edge. The extra 1 leaves room for antialiasing when
    // there is no blur.
    const double spread = 3 * sigmaOf(shadow.blur) + 1;
    const QRectF region = bounds.adjusted(-spread, -spread, spread, spread);
    // A wide blur is worked out at a lower resolution (at most 4 pixels of standard deviation) and
    // drawn scaled up: what it loses is detail that the blur removes anyway.
    const double sigma = sigmaOf(shadow.blur) * deviceScale;
    // With a blur of 20 at deviceScale 2, sigma is 24.09 device pixels, so the mask is drawn at
    // 0.332 pixels per logical pixel and blurred with a sigma of exactly 4.
    const double workScale = sigma > 4 ? deviceScale * 4 / sigma : deviceScale;
    // toSize rounds and may round down; the added pixel keeps the mask at least as large as the
    // region.
    const QSize pixels((region.size() * workScale).toSize() + QSize(1, 1));
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        // Scale first, then translate: the translation is then in logical pixels and puts the
        // region's top-left at the mask's pixel (0, 0), so drawShape can use the same coordinates
        // as the real painter.
        maskPainter.scale(workScale, workScale);
        maskPainter.translate(-region.topLeft());
        drawShape(&maskPainter);
    }
    // Only the coverage matters from here on, and a single channel is what the box filters work
    // on. The mask's painter has ended by now, so the drawing is complete.
    QImage alpha = mask.convertToFormat(QImage::Format_Alpha8);
    blurAlpha(alpha, sigma * workScale / deviceScale);
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(shadow.color);
    {
        QPainter tint(&tinted);
        // DestinationIn keeps the flat colour and multiplies it by the mask's alpha, so a
        // half-transparent shadow colour stays half as strong in the middle of the shape.
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, alpha);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size comes from the whole-pixel mask size and not from the region, so each mask
    // pixel covers exactly 1 / workScale logical pixels and the shadow is not stretched by the
    // rounding. The offset is applied only here.
    painter->drawImage(QRectF(region.topLeft() + shadow.offset, QSizeF(pixels) / workScale), tinted);
    painter->restore();
}

// A text block with its shadows under it, drawn at `origin` in `color`.
void paintText(QPainter *painter, const AutoFitText::Block &block, const QPointF &origin, double width,
               const QColor &color, const QList<VerseCardTextShadow> &shadows, double deviceScale)
{
    // Takes the block's real height, which may exceed the area it was fitted to; the shadow mask
    // must cover all of the text.
    const QRectF bounds(origin, QSizeF(width, block.size().height()));
    for (const VerseCardTextShadow &shadow : shadows)
        paintShadow(painter, bounds, shadow, deviceScale, [&](QPainter *p) {
            // The mask needs full alpha, so the pen is opaque black whatever the text colour; the
            // shadow's own colour is applied afterwards by the tint.
            p->setPen(Qt::black);
            block.draw(p, origin);
        });
    painter->setPen(color);
    block.draw(painter, origin);
}

// Radius 0 is the square-cornered design and gets a plain rectangle.
QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

// Used both when the verse is fitted and when it is drawn. If the two differed, a verse that was
// measured to fit could run out of its area.
constexpr double lineHeight = 1.58;
} // namespace

// Compact takes the available width up to 500; otherwise 40 is kept free, so 360 gives 320. The
// lower bound of 280 wins over the space there is: 200 available still gives 280. The ratio is
// width over height and must not be zero; 320 at 0.8 is 400 high.
QSizeF VerseCardRenderer::posterSize(double availableWidth, bool compact, double ratio)
{
    const double width = compact ? std::clamp(availableWidth, 0.0, 500.0) : std::clamp(availableWidth - 40, 280.0, 500.0);
    return QSizeF(width, width / ratio);
}

// One character in the range is enough, so a mixed text counts as Ethiopic, and an empty text does
// not. The range lies in the basic plane, so testing single UTF-16 units is sufficient.
bool VerseCardRenderer::isAmharicVerse(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x1200 && c.unicode() <= 0x137F; });
}

// Content and poster size must be in place before the layout is computed. Nothing recomputes it
// later, so a changed text, design or size needs a new renderer.
VerseCardRenderer::VerseCardRenderer(VerseCardContent content, QSizeF poster)
    : m_content(std::move(content)), m_poster(poster)
{
    computeLayout();
}

// The callers here pass size 0 and hand the pixel size to AutoFitText separately, so what this
// settles for them is family, weight and letter spacing. Spacing is in absolute units and does not
// grow with the size.
QFont VerseCardRenderer::cardFont(double size, int weight, double letterSpacing) const
{
    QFont font = AutoFitText::fontAtPixelSize(m_content.font, size);
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// The heading's language follows the script of the verse, not a language setting, so both lines on
// the card match.
QString VerseCardRenderer::headingLabel() const
{
    return AppMessages::instance().text(isAmharicVerse(m_content.text) ? QStringLiteral("studio_card_heading_ethiopic")
                                                                       : QStringLiteral("studio_card_heading"));
}

// Called once to measure and again to paint, so that both see the same font, size and width.
// Ethiopic text gets a larger size, 12 instead of 10, and no added letter spacing.
AutoFitText::Block VerseCardRenderer::headingBlock(double width) const
{
    const bool amharic = isAmharicVerse(m_content.text);
    return AutoFitText::Block(headingLabel(), cardFont(0, 900, amharic ? 0 : 2.6), amharic ? 12 : 10, 0, width,
                              AutoFitText::Align::Left);
}

namespace {
constexpr double ornamentClearance = 3;

// How far `rect` has to move down (downwards) or up to meet none of the ornaments; 0 when that would
// take it off the poster (a card too small for its ornaments keeps the plain layout).
double shiftClearOf(QRectF rect, const QList<QRectF> &ornaments, bool downwards, const QSizeF &poster)
{
    const double start = rect.top();
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF &ornament : ornaments) {
            if (!rect.intersects(ornament))
                continue;
            rect.moveTop(downwards ? ornament.bottom() + ornamentClearance
                                   : ornament.top() - ornamentClearance - rect.height());
            moved = true;
        }
        if (rect.top() < 0 || rect.bottom() > poster.height())
            return 0;
    }
    return rect.top() - start;
}

// `area` shrunk from the top or the bottom, whichever is nearer, until it meets none of the ornaments.
QRectF shrinkClearOf(QRectF area, const QList<QRectF> &ornaments)
{
    for (bool moved = true; moved && area.height() > 0;) {
        moved = false;
        for (const QRectF &ornament : ornaments) {
            // The height is tested again inside the pass because an earlier cut may have turned it
            // negative, and QRectF would read that as a flipped rectangle that can still
            // intersect.
            if (area.height() <= 0 || !area.intersects(ornament))
                continue;
            if (ornament.center().y() < area.center().y())
                area.setTop(ornament.bottom() + ornamentClearance);
            else
                area.setBottom(ornament.top() - ornamentClearance);
            moved = true;
        }
    }
    if (area.height() < 0)
        area.setHeight(0);
    return area;
}
} // namespace

void VerseCardRenderer::computeLayout()
{
    const VerseCardDesign &design = m_content.design;
    const double w = m_poster.width();
    const double h = m_poster.height();
    const bool lalibela = design.isLalibelaStyle();
    const double left = 24;
    // Margins of 24 on both sides; on a very narrow poster the width stops at zero instead of
    // going negative.
    const double contentWidth = std::max(0.0, w - 48);
    // The column keeps its text (and the badge) clear of the motif's ornaments: an item that would meet
    // one moves past it, the verse area shrinks away from it.
    const QList<QRectF> ornaments = VersePosterPainters::ornamentBounds(m_poster, design.presetName());
    double y = 16;

    // The design's scale comes after the clamp, so it can take the size outside 18 to 48. On a 400
    // x 500 poster, 500 exceeds 440, so the base is 0.11 * 400 = 44.
    m_layout.verseFontSize = std::clamp((h > 1.1 * w ? 0.11 : 0.095) * w, 18.0, 48.0) * design.textScale;

    // For other designs m_badge keeps its default empty rectangle, which is how paintPoster knows
    // to draw no badge.
    if (lalibela) {
        const double badge = std::clamp(0.085 * w, 26.0, 40.0);
        m_badge = QRectF((w - badge) / 2, y, badge, badge);
        m_badge.translate(0, shiftClearOf(m_badge, ornaments, true, m_poster));
        m_layout.badge = m_badge;
        y = m_badge.bottom() + 0.002 * h;
    }
    if (design.showHeading) {
        const QSizeF label = headingBlock(contentWidth).size();
        // Clearance is tested with the label's real width, so ornaments beside a short heading do
        // not push it down. m_heading takes the full content width instead, because painting
        // builds the block again from that width and must break lines as measured.
        QRectF text(left, y, std::min(label.width(), contentWidth), label.height());
        text.translate(0, shiftClearOf(text, ornaments, true, m_poster));
        m_layout.heading = text;
        m_heading = QRectF(left, text.top(), contentWidth, text.height());
        // Reserves the gap of 5 and the ornament line that paintPoster draws under the heading;
        // the two must change together.
        y = m_heading.bottom() + 5 + VersePosterPainters::ornamentLineHeight;
        y += (lalibela ? 0.026 : 0.052) * h;
    }

    // The footer: laurels beside the reference pill, the pill's line scaled down to fit between them.
    double footerTop = h - 22;
    m_laurelWidth = lalibela ? 22 : 28;
    m_laurelHeight = lalibela ? 27 : 34;
    if (!m_content.reference.isEmpty()) {
        // The width of 1e6 keeps the reference on one line, so this is its natural width.
        // paintPoster builds the same block and scales it by m_referenceScale.
        const QSizeF line = AutoFitText::Block(m_content.reference.toUpper(), cardFont(0, 700, 2.4), 10.5, 0, 1e6,
                                               AutoFitText::Align::Left)
                                .size();
        const double room = std::max(0.0, contentWidth - 2 * m_laurelWidth - 20 - 32);
        m_referenceScale = line.width() > room ? room / line.width() : 1.0;
        const QSizeF pill(line.width() * m_referenceScale + 32, line.height() * m_referenceScale + 10);
        const double footerHeight = std::max(m_laurelHeight, pill.height());
        const double rowWidth = 2 * m_laurelWidth + 20 + pill.width();
        footerTop = h - 22 - footerHeight;
        m_layout.footer = QRectF(left + (contentWidth - rowWidth) / 2, footerTop, rowWidth, footerHeight);
        m_pill = QRectF(m_layout.footer.left() + m_laurelWidth + 10, footerTop + (footerHeight - pill.height()) / 2,
                        pill.width(), pill.height());
        // Only the pill is tested, but the whole row moves by the result, so the laurels stay
        // level with it. The verse area must start from the row's top after this move.
        const double lift = shiftClearOf(m_pill, ornaments, false, m_poster);
        m_pill.translate(0, lift);
        m_layout.footer.translate(0, lift);
        m_layout.pill = m_pill;
        footerTop = m_layout.footer.top();
    }

    // The verse area takes the rest, padded.
    const double areaBottom = footerTop - (lalibela ? 0.02 : 0.04) * h;
    const double padX = std::clamp(0.065 * w, 18.0, 30.0);
    const double padY = lalibela ? std::clamp(0.01 * h, 5.0, 10.0) : std::clamp(0.028 * h, 10.0, 20.0);
    const QRectF padded = shrinkClearOf(QRectF(left + padX, y + padY, std::max(0.0, contentWidth - 2 * padX),
                                               std::max(0.0, areaBottom - y - 2 * padY)),
                                        ornaments);
    m_quoteSize = std::clamp(0.18 * w, 48.0, 82.0);
    // Placed before the top inset is taken, so the mark hangs slightly outside the padded area and
    // does not follow the inset.
    m_quoteAt = padded.topLeft() + QPointF(-6, -20);
    const double topInset = (lalibela ? 0.004 : 0.02) * h;
    m_layout.verseArea = padded.adjusted(0, topInset, 0, 0);
    // The inset can be larger than what is left on a crowded poster; a height of zero makes
    // paintPoster leave the verse out.
    if (m_layout.verseArea.height() < 0)
        m_layout.verseArea.setHeight(0);
    // The weight must match the one used for painting, as bold text is wider and would wrap
    // differently from what was measured.
    m_layout.fittedSize = AutoFitText::fitFontSize(m_content.text, cardFont(0, design.embossedText ? 700 : 500),
                                                   m_layout.verseFontSize, lineHeight, m_layout.verseArea.size());
}

void VerseCardRenderer::paintPoster(QPainter *painter, double deviceScale, bool hideVerse) const
{
    const VerseCardDesign &design = m_content.design;
    const double w = m_poster.width();
    const double h = m_poster.height();
    const QRectF box(0, 0, w, h);
    const bool light = design.isLightBg();
    const QColor accent = design.accentColor();
    const QColor text = design.textColor();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // Decoration.
    const VerseCardDecoration decoration = design.cardDecoration();
    if (decoration.gradient.isEmpty()) {
        painter->fillPath(roundedRect(box, decoration.radius), decoration.fill);
    } else {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        const qsizetype stops = decoration.gradient.size();
        // Spreads the colours evenly from the top-left to the bottom-right corner: three colours
        // sit at 0, 0.5 and 1.
        for (qsizetype i = 0; i < stops; ++i)
            gradient.setColorAt(double(i) / double(stops - 1), decoration.gradient.at(i));
        painter->fillPath(roundedRect(box, decoration.radius), gradient);
    }
    if (decoration.borderWidth > 0) {
        // A pen straddles its path, so the path moves in by half the width to keep the whole
        // border on the poster. The hairline below moves in by 0.5 for the same reason.
        const double inset = decoration.borderWidth / 2;
        painter->setPen(QPen(decoration.borderColor, decoration.borderWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(roundedRect(box.adjusted(inset, inset, -inset, -inset), decoration.radius));
    }

    // Painted background and hairline border.
    VersePosterPainters::paintBackground(painter, m_poster, accent, light, design.presetName());
    painter->setPen(QPen(withOpacity(text, light ? 0.16 : 0.14), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), design.strokeBorder ? 0 : 30));

    // Badge.
    if (!m_badge.isEmpty()) {
        QFont icon(AppIcons::family());
        icon.setPixelSize(qRound(m_badge.height()));
        const QString glyph = AppIcons::glyph(QStringLiteral("workspace_premium"));
        // Leaves the pen alone, so the same drawing serves for the black shadow mask and the
        // accent-coloured glyph.
        const auto drawBadge = [&](QPainter *p) {
            p->setFont(icon);
            p->drawText(m_badge, Qt::AlignCenter, glyph);
        };
        if (design.embossedText)
            for (const VerseCardTextShadow &shadow : design.premiumTextShadows(0.5))
                paintShadow(painter, m_badge, shadow, deviceScale, [&](QPainter *p) {
                    p->setPen(Qt::black);
                    drawBadge(p);
                });
        painter->setPen(withOpacity(accent, 0.88));
        drawBadge(painter);
    }

    // Heading and ornament line.
    if (!m_heading.isEmpty()) {
        const AutoFitText::Block heading = headingBlock(m_heading.width());
        painter->setPen(withOpacity(accent, light ? 0.86 : 0.92));
        heading.draw(painter, m_heading.topLeft());
        VersePosterPainters::paintOrnamentLine(painter, QPointF(m_heading.left(), m_heading.bottom() + 5), accent, 0.22 * w);
    }

    // Quotation mark behind the verse.
    const AutoFitText::Block quote(QStringLiteral("\u201C"), cardFont(0, 900), m_quoteSize, 0.8, 4 * m_quoteSize,
                                   AutoFitText::Align::Left);
    painter->setPen(withOpacity(accent, 0.22));
    quote.draw(painter, m_quoteAt);

    // The verse, fitted and centred vertically, clipped to its area.
    if (!hideVerse && !m_layout.verseArea.isEmpty()) {
        const QRectF area = m_layout.verseArea;
        const AutoFitText::Block verse(m_content.text, cardFont(0, design.embossedText ? 700 : 500),
                                       m_layout.fittedSize, lineHeight, area.width(),
                                       design.textAlign == VerseCardDesign::Align::Left ? AutoFitText::Align::Left
                                                                                        : AutoFitText::Align::Center);
        painter->save();
        painter->setClipRect(area);
        // A block 200 high in an area of 300 starts 50 down. A block taller than the area starts
        // above it by half the excess, and the clip then cuts both ends evenly, shadows included.
        const QPointF origin(area.left(), area.top() + (area.height() - verse.size().height()) / 2);
        paintText(painter, verse, origin, area.width(), text, design.premiumTextShadows(0.72), deviceScale);
        painter->restore();
    }

    // Footer.
    if (!m_layout.footer.isEmpty()) {
        const QRectF footer = m_layout.footer;
        const double laurelTop = footer.top() + (footer.height() - m_laurelHeight) / 2;
        VersePosterPainters::paintLaurel(painter, QRectF(footer.left(), laurelTop, m_laurelWidth, m_laurelHeight),
                                         accent, false);
        VersePosterPainters::paintLaurel(
            painter, QRectF(footer.right() - m_laurelWidth, laurelTop, m_laurelWidth, m_laurelHeight), accent, true);
        // Half the pen's 0.8 width, so the stroke stays inside the pill that was laid out.
        const QRectF pill = m_pill.adjusted(0.4, 0.4, -0.4, -0.4);
        painter->setPen(QPen(withOpacity(accent, 0.42), 0.8));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

        const AutoFitText::Block reference(m_content.reference.toUpper(), cardFont(0, 700, 2.4), 10.5, 0, 1e6,
                                           AutoFitText::Align::Left);
        painter->save();
        // The pill's padding is added before scaling, so it stays 16 and 5 however small the line
        // becomes, which is how computeLayout sized the pill.
        painter->translate(m_pill.left() + 16, m_pill.top() + 5);
        painter->scale(m_referenceScale, m_referenceScale);
        // The painter is already scaled here, so deviceScale is multiplied by the same factor to
        // give the shadow mask the pixels it really covers.
        paintText(painter, reference, QPointF(0, 0), reference.size().width(), withOpacity(text, 0.82),
                  design.embossedText ? design.premiumTextShadows(0.42) : QList<VerseCardTextShadow>(),
                  deviceScale * m_referenceScale);
        painter->restore();
    }
    painter->restore();
}

void VerseCardRenderer::paintFramed(QPainter *painter, const QPointF &origin, bool compact, double deviceScale,
                                    bool hideVerse) const
{
    const double radius = m_content.design.strokeBorder ? 0 : 28;
    const QRectF card(origin, m_poster);
    const QPainterPath outline = roundedRect(card, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const VerseCardTextShadow shadows[] = {
        {withOpacity(QColor::fromRgba(0xFFD4A843), compact ? 0.08 : 0.2), QPointF(0, 8), 30},
        {withOpacity(Qt::black, compact ? 0.12 : 0.3), QPointF(0, 4), 20},
    };
    // The shadows come before the clip is set, since they lie mostly outside the card, and before
    // the poster, which covers their middle.
    for (const VerseCardTextShadow &shadow : shadows)
        paintShadow(painter, card, shadow, deviceScale, [&](QPainter *p) { p->fillPath(outline, Qt::black); });

    // Limits the clip and the translation to the poster; the ribbon below uses untranslated
    // coordinates and reaches above the clipped outline.
    painter->save();
    painter->setClipPath(outline);
    painter->translate(origin);
    paintPoster(painter, deviceScale, hideVerse);
    painter->restore();

    // The ribbon over the top edge, 24 from the right, reaching 4 above.
    const QSizeF ribbonSize(26, 48);
    const QPointF ribbonAt(card.right() - 24 - ribbonSize.width(), card.top() - 4);
    QLinearGradient red(ribbonAt, ribbonAt + QPointF(0, ribbonSize.height()));
    red.setColorAt(0, QColor::fromRgba(0xFFC62828));
    red.setColorAt(1, QColor::fromRgba(0xFFB71C1C));
    painter->fillPath(VersePosterPainters::ribbonPath(ribbonSize).translated(ribbonAt), red);
    painter->restore();
}

QImage VerseCardRenderer::renderImage(double pixelRatio) const
{
    // The size is rounded to whole pixels: a 320 x 400 poster at ratio 3 becomes 960 x 1200. The
    // image must then be cleared, as a new QImage holds undefined pixels.
    const QSize pixels = (m_poster * pixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(pixelRatio, pixelRatio);
    // The ratio also serves as deviceScale, so shadows are computed at the resolution of the
    // export.
    paintPoster(&painter, pixelRatio);
    painter.end();
    return image;
}

QByteArray VerseCardRenderer::encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may already have written part of the data, so the buffer is dropped and an
    // empty array returned.
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}
