// The highlighter bands of a marked verse: the band rules on given line boxes, the merging of text
// boxes into lines, and real Amharic and English layouts at two widths, where every line gets one band
// that covers its glyphs; the verse text item paints the band under the text.

#include "TestSupport.h"
#include "widgets/reader/HighlightBands.h"
#include "widgets/reader/VerseRowLook.h"
#include "widgets/reader/VerseTextItem.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtTest/QtTest>

using HighlightBands::Band;

// QTest columns hold their values as QVariant, so the list types used in the data tables are
// declared as metatypes.
Q_DECLARE_METATYPE(QList<QRectF>)
Q_DECLARE_METATYPE(QList<HighlightBands::Band>)

namespace {
const QString amharicVerse = QString::fromUtf8("በመጀመሪያ እግዚአብሔር ሰማይንና ምድርን ፈጠረ። ምድርም ቅርጽ የሌላትና ባዶ ነበረች፤ ጨለማም በጥልቁ ላይ ነበረ፤ "
                                                "የእግዚአብሔርም መንፈስ በውኆች ላይ ሰፍፎ ነበር።");
const QString englishVerse = QStringLiteral("In the beginning God created the heaven and the earth. And the earth was "
                                            "without form, and void; and darkness was upon the face of the deep.");

// Takes the four edges, not a width and height, so the expected values in the table can be
// compared directly with the line boxes.
Band band(double left, double top, double right, double bottom, double radius)
{
    return Band{QRectF(QPointF(left, top), QPointF(right, bottom)), radius};
}

// Builds a verse item without a window. The owner becomes its QObject parent and deletes it, so
// callers keep a plain pointer that is valid as long as their owner object. The width is set
// before the height because the wrapped height depends on it.
VerseTextItem *verseText(const QString &text, const QString &family, double width, double lineHeight, QObject *owner)
{
    auto *item = new VerseTextItem;
    item->setParent(owner);
    QFont font(family);
    font.setPixelSize(18);
    item->setFont(font);
    item->setLineHeight(lineHeight);
    item->setSpans({QVariantMap{{"text", text}}});
    item->setWidth(width);
    item->setHeight(item->layout() ? item->implicitHeight() : 0);
    return item;
}
} // namespace

// Works from the inside out: first the pure geometry functions on hand-written boxes, then the
// same functions on boxes taken from real text layouts, then the painted pixels. The last tests
// check the spans and colours that a verse row computes for its state.
class TestHighlightPainter : public QObject
{
    Q_OBJECT

private slots:
    void bandsOfLines_data()
    {
        QTest::addColumn<QList<QRectF>>("lines");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("indent");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QList<Band>>("expected");
        // The box spans 10 to 110 across and 0 to 20 down, so the band spans 1 to 119 and -2 to
        // 22. The radius is half the band's height: 24 / 2 = 12.
        QTest::newRow("one line: 2 above and below, 9 at the sides")
            << QList<QRectF>{{10, 0, 100, 20}} << 300.0 << 0.0 << false << 18.0 << QList<Band>{band(1, -2, 119, 22, 12)};
        // With 2 added to each, the bands would overlap between 20 and 24. They are cut around the
        // middle, 22, leaving a gap of 1: the first ends at 21.5 and the second starts at 22.5.
        // Both are then 23.5 high, which gives the radius 11.75.
        QTest::newRow("two lines meet halfway")
            << QList<QRectF>{{0, 0, 100, 20}, {0, 24, 80, 20}} << 300.0 << 0.0 << false << 18.0
            << QList<Band>{band(-9, -2, 109, 21.5, 11.75), band(-9, 22.5, 89, 46, 11.75)};
        // The box ends at 295, and 295 + 9 = 304 is cut to the width of 300. On the left, -3 - 9 =
        // -12 is kept, so a band may start outside the item.
        QTest::newRow("right side within the width, left side not")
            << QList<QRectF>{{-3, 0, 298, 20}} << 300.0 << 0.0 << false << 18.0 << QList<Band>{band(-12, -2, 300, 22, 12)};
        // The first band starts at 0 - 9 - 20 = -29, the second at -9. The lines are 10 apart, so
        // neither band is cut.
        QTest::newRow("number indent on the first line only")
            << QList<QRectF>{{0, 0, 100, 20}, {0, 30, 100, 20}} << 300.0 << 20.0 << false << 18.0
            << QList<Band>{band(-29, -2, 109, 22, 12), band(-9, 28, 109, 52, 12)};
        // Without the icon the right edge would be 100 + 9 = 109; the icon adds 12.6.
        QTest::newRow("inline icon widens the last line, 14 without a size")
            << QList<QRectF>{{0, 0, 100, 20}} << 300.0 << 0.0 << true << 0.0 << QList<Band>{band(-9, -2, 121.6, 22, 12)};
        // The band is 2 + 4 = 6 high. Half of that is 3, which is raised to 4.
        QTest::newRow("corner radius at least 4")
            << QList<QRectF>{{0, 0, 50, 2}} << 300.0 << 0.0 << false << 18.0 << QList<Band>{band(-9, -2, 59, 4, 4)};
        // The band is 64 high. Half of that is 32, which is lowered to 14.
        QTest::newRow("corner radius at most 14")
            << QList<QRectF>{{0, 0, 50, 60}} << 300.0 << 0.0 << false << 18.0 << QList<Band>{band(-9, -2, 59, 62, 14)};
        // The second line starts at 5, inside the first, which ends at 40. The middle is 22.5, so
        // the first band stops at 22 and the second would run from 23 to 9. That height is
        // negative, so the band is dropped and the result has fewer entries than the input.
        QTest::newRow("a line squeezed to nothing gets no band")
            << QList<QRectF>{{0, 0, 10, 40}, {0, 5, 10, 2}} << 300.0 << 0.0 << false << 18.0
            << QList<Band>{band(-9, -2, 19, 22, 12)};
        QTest::newRow("no lines") << QList<QRectF>{} << 300.0 << 0.0 << false << 18.0 << QList<Band>{};
    }
    void bandsOfLines()
    {
        QFETCH(QList<QRectF>, lines);
        QFETCH(double, width);
        QFETCH(double, indent);
        QFETCH(bool, icon);
        QFETCH(double, fontSize);
        QFETCH(QList<Band>, expected);
        const QList<Band> bands = HighlightBands::bands(lines, width, indent, icon, fontSize);
        QCOMPARE(bands.size(), expected.size());
        for (qsizetype i = 0; i < bands.size(); ++i) {
            QCOMPARE(bands.at(i).rect, expected.at(i).rect);
            QCOMPARE(bands.at(i).radius, expected.at(i).radius);
        }
    }

    void mergingBoxesIntoLines_data()
    {
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<QRectF>>("lines");
        // The boxes are joined into their union even though there are 5 units between them
        // sideways; only the vertical position decides.
        QTest::newRow("two runs of one line, out of order")
            << QList<QRectF>{{50, 0, 40, 20}, {0, 1, 45, 18}} << QList<QRectF>{{0, 0, 90, 20}};
        // The boxes share the range 17 to 20, an overlap of 3, so they count as one line although
        // their tops are 17 apart.
        QTest::newRow("overlapping by more than 2")
            << QList<QRectF>{{0, 0, 40, 20}, {0, 17, 40, 20}} << QList<QRectF>{{0, 0, 40, 37}};
        // These flat boxes do not overlap at all, 0 to 2 against 4 to 6, but their tops differ by
        // 4 and that is enough to join them.
        QTest::newRow("tops within 5")
            << QList<QRectF>{{0, 0, 40, 2}, {50, 4, 40, 2}} << QList<QRectF>{{0, 0, 90, 6}};
        // The lower box is given first and comes out second, so the result is ordered from top to
        // bottom.
        QTest::newRow("next line touching only")
            << QList<QRectF>{{0, 22, 40, 20}, {0, 0, 40, 20}} << QList<QRectF>{{0, 0, 40, 20}, {0, 22, 40, 20}};
    }
    void mergingBoxesIntoLines()
    {
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<QRectF>, lines);
        QCOMPARE(HighlightBands::mergeIntoLines(boxes), lines);
    }

    // One band per laid-out line, covering the line's glyphs, bands apart from each other.
    void realLayoutsGetOneBandPerLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("width");
        QTest::newRow("Amharic, narrow") << amharicVerse << "Ethiopic Hiwua" << 220.0;
        QTest::newRow("Amharic, wide") << amharicVerse << "Ethiopic Hiwua" << 480.0;
        QTest::newRow("English, narrow") << englishVerse << "DejaVu Sans" << 220.0;
        QTest::newRow("English, wide") << englishVerse << "DejaVu Sans" << 480.0;
    }
    void realLayoutsGetOneBandPerLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(double, width);
        QObject owner;
        // The helper sets the font to 18 pixels, the same size that is passed to the band function
        // below.
        VerseTextItem *item = verseText(text, family, width, 1.5, &owner);
        const QTextLayout *layout = item->layout();
        // With a single line the check for a gap between neighbouring bands would never run.
        QVERIFY(layout->lineCount() > 1);
        // A layout may give several boxes for one line, so they are merged first; otherwise the
        // bands could not be matched to lines by index.
        const QList<QRectF> lines = HighlightBands::mergeIntoLines(HighlightBands::textBoxes(*layout, 0));
        const QList<Band> bands = HighlightBands::bands(lines, width, 0, false, 18);
        QCOMPARE(bands.size(), layout->lineCount());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF glyphs = line.naturalTextRect();
            const QRectF &rect = bands.at(i).rect;
            QVERIFY2(rect.left() < glyphs.left() && rect.top() < glyphs.top() && rect.bottom() > glyphs.bottom(),
                     qPrintable(QStringLiteral("line %1").arg(i)));
            // The end of the line's text may lie beyond the item's width, where the band is cut,
            // so the smaller of the two is required. The 1 is a tolerance.
            QVERIFY(rect.right() >= std::min(width, line.cursorToX(line.textStart() + line.textLength()) - 1));
            if (i > 0)
                QVERIFY(rect.top() > bands.at(i - 1).rect.bottom());
        }
    }

    // From an offset: the number and its blank are left out of the first line's band.
    void aBandStartsAtItsOffset()
    {
        QObject owner;
        // The prefix is three characters long, two digits and a blank, so offset 3 is the first
        // letter of the verse.
        VerseTextItem *item = verseText(QStringLiteral("16 ") + englishVerse, QStringLiteral("DejaVu Sans"), 400, 1.5, &owner);
        const QTextLayout *layout = item->layout();
        const QList<QRectF> boxes = HighlightBands::textBoxes(*layout, 3);
        QCOMPARE(boxes.first().left(), layout->lineAt(0).cursorToX(3));
        // An offset past the end gives no boxes, and a negative one counts from the start of the
        // text.
        QVERIFY(HighlightBands::textBoxes(*layout, 10000).isEmpty());
        QCOMPARE(HighlightBands::textBoxes(*layout, -4).first().left(), layout->lineAt(0).cursorToX(0));
    }

    // Painted: the band's colour shows in the margin beside every line, and the glyphs over it.
    void theItemPaintsBandsUnderTheText()
    {
        QObject owner;
        VerseTextItem *item = verseText(amharicVerse, QStringLiteral("Ethiopic Hiwua"), 300, 1.6, &owner);
        item->setX(0);
        const QColor mark(0xFFF59D);
        item->setHighlightColor(mark);
        item->setHighlightStartOffset(0);
        // The image is 20 wider than the item. Together with the shift of 10 below, this leaves 10
        // on each side, enough for the 9 by which a band reaches past its text.
        QImage image(int(item->width()) + 20, int(item->height()), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(10, 0); // room for the band's left side
        item->paint(&painter);
        painter.end();
        const QTextLayout *layout = item->layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The point lies 4 to the left of the line's first character, inside the band's side
            // margin but clear of the glyphs. At half the line's height the rounded corners do not
            // cut into it.
            const QPoint margin(10 + int(line.cursorToX(line.textStart())) - 4, int(line.y() + line.height() / 2));
            QCOMPARE(image.pixelColor(margin).rgb(), mark.rgb());
        }
        // The mark colour has a grey value of about 234 and the background is white, so a pixel
        // below 100 in this row can come only from the text.
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, int(layout->lineAt(0).y() + layout->lineAt(0).height() / 2))) < 100 ? 1 : 0;
        QVERIFY(dark > 0); // text drawn over the band
    }

    // The verse row's spans: superscript digits apart, one colour when selected or marked.
    void verseRowSpans_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("textOnly");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("colours");
        // The superscript digits are split off as spans of their own, and the blank before the
        // first digit stays with the word. The other states keep the verse as one span, digits
        // included.
        QTest::newRow("plain: markers in the primary colour")
            << int(VerseRowLook::State::Plain) << false << QStringList{"In ", "¹", "the beginning", "²"}
            << QStringList{"#222222", "#6750a4", "#222222", "#6750a4"};
        QTest::newRow("selected: one span") << int(VerseRowLook::State::Selected) << false
                                            << QStringList{"In ¹the beginning²"} << QStringList{"#222222"};
        QTest::newRow("marked, text only: the mark colour") << int(VerseRowLook::State::Marked) << true
                                                            << QStringList{"In ¹the beginning²"} << QStringList{"#ffeb3b"};
        QTest::newRow("marked highlighter: the text colour") << int(VerseRowLook::State::Marked) << false
                                                             << QStringList{"In ¹the beginning²"} << QStringList{"#222222"};
    }
    void verseRowSpans()
    {
        QFETCH(int, state);
        QFETCH(bool, textOnly);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, colours);
        const Verse verse("Genesis", 1, 1, QStringLiteral("In ¹the beginning²"));
        // The second of the four colours turns up in none of the rows, so a span with it would
        // fail the comparison.
        const QVariantList spans = VerseRowLook::spans(verse, "en", VerseRowLook::State(state), textOnly, false,
                                                       {QColor("#222222"), QColor("#b71c1c"), QColor("#6750a4"), QColor("#ffeb3b")});
        QStringList gotTexts;
        QStringList gotColours;
        for (const QVariant &span : spans) {
            gotTexts << span.toMap().value("text").toString();
            gotColours << span.toMap().value("color").value<QColor>().name();
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotColours, colours);
        // The key itself must be absent when the verse is not selected; a transparent background
        // would not pass.
        QCOMPARE(spans.first().toMap().contains("background"), state == int(VerseRowLook::State::Selected));
    }

    void markColours()
    {
        // A transparent mark stays transparent and is not blended into an opaque colour.
        QCOMPARE(VerseRowLook::markColour(Qt::transparent, Qt::white), QColor(Qt::transparent));
        // The mark has no red, so the result's red comes from the white alone: 255 × 0.38 = 96.9,
        // rounded to 97. Blue is 255 in both colours and stays so.
        const QColor blended = VerseRowLook::markColour(QColor(0, 0, 255), QColor(255, 255, 255));
        QCOMPARE(blended.alpha(), 255);
        QCOMPARE(blended.red(), 97); // 0.38 of the white under it
        QCOMPARE(blended.blue(), 255);
        QCOMPARE(VerseRowLook::redColour(true), QColor(0xFF, 0x52, 0x52));
        QCOMPARE(VerseRowLook::redColour(false), QColor(0xB7, 0x1C, 0x1C));
    }
};

VELTRANE_TEST_MAIN(TestHighlightPainter)
#include "tst_highlightpainter.moc"
