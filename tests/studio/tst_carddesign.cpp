// The verse card's design and drawing: the colour rules of the presets, custom and base colours, the
// lenient design snapshot, the poster's sizes and layout, the auto-fitted verse, and the painted
// motifs and ornaments.

#include "TestSupport.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"
#include "styles/ColorMath.h"
#include "styles/VerseCardDesign.h"
#include "utils/AutoFitText.h"
#include "utils/BookNameMapping.h"
#include "widgets/versecard/VerseCardRenderer.h"
#include "widgets/versecard/VersePosterPainters.h"

#include <QPainter>
#include <QtTest/QtTest>

namespace {
// Everything not named here keeps its default, so a test that uses this differs from a fresh
// design only in preset and gradient.
VerseCardDesign withPreset(int preset, bool gradient = true)
{
    VerseCardDesign design;
    design.presetIndex = preset;
    design.useGradient = gradient;
    return design;
}

// Fitted sizes and line breaks depend on the font, so rendering and measuring share this one
// family.
QFont cardFont()
{
    QFont font(QStringLiteral("Abyssinica SIL"));
    font.setFamilies({QStringLiteral("Abyssinica SIL")});
    return font;
}

// The largest alpha in a rectangle of the image.
int maxAlpha(const QImage &image, const QRect &rect)
{
    // Both ends are included, since a QRect's bottom is its last row: QRect(0, 556, 300, 16)
    // covers rows 556 to 571. A result of 0 means that nothing was drawn there.
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

QImage motif(const QString &preset, QSize size, QColor accent = Qt::white)
{
    // The image starts fully transparent, so any alpha found later comes from the motif painter.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VersePosterPainters::paintMotif(&painter, size, accent, preset);
    return image;
}

// A verse of the built-in Amharic text.
QString builtInVerse(const QString &book, int chapter, int verse)
{
    // The text is keyed by the Amharic book name. A verse that is not found gives an empty string.
    const QString amharicBook = getBookNameInLanguage(book, QStringLiteral("am"));
    const VersionText::VerseLookup found = VersionText::findVerse(
        FetchVerses::loadRawJson(QStringLiteral("AMH")), [&](const QString &key) { return key == amharicBook; }, chapter, verse);
    return found.text.value_or(QString());
}
} // namespace

class TestCardDesign : public QObject
{
    Q_OBJECT

private slots:
    void presetsCountAsLightOrDark_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<bool>("light");
        QTest::addColumn<QRgb>("accent");
        QTest::newRow("Lalibela") << 0 << true << true << QRgb(0xFFD4A843);
        QTest::newRow("Cathedral") << 1 << true << false << QRgb(0xFFE2B85A);
        // Presets 4 and 5 change sides: with the gradient they are judged by the mean of their
        // colours and count as dark, while flat they are judged by the first colour and count as
        // light. The accent stays the same.
        QTest::newRow("Resurrection, gradient") << 4 << true << false << QRgb(0xFFB94F35);
        QTest::newRow("Manuscript, gradient") << 5 << true << false << QRgb(0xFF714827);
        QTest::newRow("Resurrection, flat") << 4 << false << true << QRgb(0xFFB94F35);
        QTest::newRow("Manuscript, flat") << 5 << false << true << QRgb(0xFF714827);
        QTest::newRow("Monolith") << 7 << true << false << QRgb(0xFFE0E5E4);
    }
    void presetsCountAsLightOrDark()
    {
        QFETCH(int, preset);
        QFETCH(bool, gradient);
        QFETCH(bool, light);
        QFETCH(QRgb, accent);
        const VerseCardDesign design = withPreset(preset, gradient);
        QCOMPARE(design.isLightBg(), light);
        QCOMPARE(design.accentColor().rgba(), accent);
        // The text colour follows the light or dark verdict: lightness near 0.16 on a light card
        // and 0.97 on a dark one. Preset 0 is the exception, with a fixed colour of its own.
        const ColorMath::Hsl text = ColorMath::toHsl(design.textColor());
        if (preset == 0)
            QCOMPARE(design.textColor().rgba(), QRgb(0xFF101820));
        else
            QVERIFY(qAbs(text.lightness - (light ? 0.16 : 0.97)) < 0.01);
        // A flat card is its first colour.
        QCOMPARE(design.cardDecoration().gradient.isEmpty(), !gradient);
    }

    void luminanceOfThePresetMeans()
    {
        // These means decide the verdicts checked above: 0.69 counts as light, 0.43 and 0.36 as
        // dark. A palette change that carries a mean across the limit also flips the text colour.
        QVERIFY(qAbs(ColorMath::relativeLuminance(withPreset(0).effectiveBgColor()) - 0.69) < 0.01);
        QVERIFY(qAbs(ColorMath::relativeLuminance(withPreset(4).effectiveBgColor()) - 0.43) < 0.01);
        QVERIFY(qAbs(ColorMath::relativeLuminance(withPreset(5).effectiveBgColor()) - 0.36) < 0.01);
    }

    void customAndBaseColours()
    {
        // A fresh design has neither preset nor custom colour, which leaves the base colour to
        // decide.
        VerseCardDesign design;
        design.baseColor = 0xFF1565C0;
        // No preset, no custom colour: the theme's colour, shaded.
        QCOMPARE(design.activeGradientColors(),
                 QList<QColor>({VerseCardDesign::shade(QColor(0xFF1565C0), 0.06), VerseCardDesign::shade(QColor(0xFF1565C0), -0.14)}));
        QCOMPARE(design.presetName(), QStringLiteral("Custom"));
        QVERIFY(!design.isLalibelaStyle());

        // A custom colour takes the place of the base colour. It is made into a two-colour
        // gradient, and a light one gets the gold accent.
        design.customColor = 0xFFF5E6A8; // light
        QCOMPARE(design.activeGradientColors().size(), 2);
        QVERIFY(design.isLightBg());
        QCOMPARE(design.accentColor().rgba(), QRgb(0xFFD4A843));
        design.useGradient = false;
        // A flat custom card is filled with the first gradient colour, which is the chosen colour
        // made 0.06 lighter, not the chosen colour itself.
        QCOMPARE(design.cardDecoration().fill, VerseCardDesign::shade(QColor(0xFFF5E6A8), 0.06));

        design.customColor = 0xFF20423A; // dark
        design.useGradient = true;
        // On a dark custom card the accent is translucent white instead of gold.
        QCOMPARE(design.accentColor(), ColorMath::withOpacity(Qt::white, 0.6));
        // A preset decides the colours while a custom colour is still set.
        design.presetIndex = 2;
        QCOMPARE(design.activeGradientColors().first().rgba(), QRgb(0xFF1A0D2F));
    }

    void shadeKeepsHueAndClampsLightness()
    {
        const QColor colour(0xFF8E44AD);
        const ColorMath::Hsl before = ColorMath::toHsl(colour);
        const ColorMath::Hsl after = ColorMath::toHsl(VerseCardDesign::shade(colour, 0.06));
        // The tolerances are needed because a colour stored in 8-bit channels does not return
        // exactly the same hue and lightness.
        QVERIFY(qAbs(after.lightness - before.lightness - 0.06) < 0.005);
        QVERIFY(qAbs(after.hue - before.hue) < 1.0);
        // An amount beyond the range stops at the end: adding 2 to the lightness gives white,
        // taking 2 away gives black.
        QCOMPARE(VerseCardDesign::shade(colour, 2).rgba(), QRgb(0xFFFFFFFF));
        QCOMPARE(VerseCardDesign::shade(colour, -2).rgba(), QRgb(0xFF000000));
    }

    void textShadowsFollowEmbossing()
    {
        VerseCardDesign design = withPreset(1);
        // Without embossing there is a single shadow, straight below the text. With it there are
        // three, in a fixed order that the indexes below rely on.
        QCOMPARE(design.premiumTextShadows(0.72).size(), 1);
        QCOMPARE(design.premiumTextShadows(0.72).first().offset, QPointF(0, 4));
        design.embossedText = true;
        const QList<VerseCardTextShadow> shadows = design.premiumTextShadows(0.5);
        QCOMPARE(shadows.size(), 3);
        QCOMPARE(shadows.at(2).offset, QPointF(1.0, 1.5));
        // Only red, green and blue are compared, so the shadow's opacity is left open.
        QCOMPARE(shadows.at(1).color.rgb(), QColor(0xFFD4A843).rgb());
    }

    void applyDesignIsLenient_data()
    {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QByteArray>("expected"); // the snapshot of the result
        const QByteArray defaults = R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})";
        QTest::newRow("empty: reset") << QByteArray("{}") << defaults;
        // Values are treated differently: the scale 2.5 is cut to the limit 1.3, while preset 9,
        // size 5, align 1 and the text "red" are dropped in favour of the defaults.
        QTest::newRow("out of range and wrong kinds")
            << QByteArray(R"({"preset":9,"size":5,"scale":2.5,"align":1,"color":"red"})")
            << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.3,"align":2,"color":null})");
        // Text is not converted to a number, so the scale returns to 1.0 and does not become 0.8.
        QTest::newRow("scale as text") << QByteArray(R"({"scale":"0.8"})") << defaults;
        // A flag of the wrong kind takes its default: gradient and heading stay true despite null
        // and 0, and border stays false despite 1.
        QTest::newRow("flags of other kinds stay on") << QByteArray(R"({"gradient":null,"heading":0,"border":1})") << defaults;
        QTest::newRow("preset 12") << QByteArray(R"({"preset":12})") << defaults;
        // The colour is a whole ARGB number: 4280305210 is 0xFF20463A. It is larger than a signed
        // 32-bit integer can hold and has to survive the round trip unchanged.
        const QByteArray whole = R"({"preset":3,"size":4,"gradient":false,"border":true,"emboss":true,"heading":false,"scale":0.8,"align":0,"color":4280305210})";
        QTest::newRow("whole design") << whole << whole;
    }
    void applyDesignIsLenient()
    {
        QFETCH(QByteArray, snapshot);
        QFETCH(QByteArray, expected);
        // Starting from preset 6 shows that fields missing from the snapshot are reset and not
        // kept. The base colour is no part of the snapshot and must come through untouched.
        VerseCardDesign design = withPreset(6);
        design.baseColor = 0xFF336699;
        design.applyDesign(*Json::parse(snapshot));
        // The expected text is parsed and dumped as well, so differences in formatting do not
        // count.
        QCOMPARE(Json::dump(design.snapshot()), Json::dump(*Json::parse(expected)));
        QCOMPARE(design.baseColor, QRgb(0xFF336699));
        // Taken and applied again, nothing changes.
        VerseCardDesign again;
        // Copied by hand, because the snapshot does not carry it.
        again.baseColor = design.baseColor;
        again.applyDesign(design.snapshot());
        QCOMPARE(again, design);
    }

    void posterSizeAndVerseSize_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<QSizeF>("poster");
        QTest::addColumn<double>("verseSize");
        // The verse size follows the poster's width: 500 x 0.095 = 47.5 and 280 x 0.095 = 26.6. An
        // available 1000 stops at a width of 500.
        QTest::newRow("wide window") << 1000.0 << false << 0 << QSizeF(500, 500) << 47.5;
        QTest::newRow("narrow window") << 300.0 << false << 0 << QSizeF(280, 280) << 26.6;
        // A compact card takes the whole width it is given, even below the 280 that the narrow
        // window gets.
        QTest::newRow("compact") << 200.0 << true << 0 << QSizeF(200, 200) << 19.0;
        // The 4:5 card uses a larger share of the width, 400 x 0.11 = 44, where the square and the
        // 16:9 card have 38. Its height is 400 / 0.8 = 500.
        QTest::newRow("400, 4:5") << 440.0 << false << 1 << QSizeF(400, 500) << 44.0;
        QTest::newRow("400, 1:1") << 440.0 << false << 0 << QSizeF(400, 400) << 38.0;
        QTest::newRow("400, 16:9") << 440.0 << false << 4 << QSizeF(400, 225) << 38.0;
    }
    void posterSizeAndVerseSize()
    {
        QFETCH(double, available);
        QFETCH(bool, compact);
        QFETCH(int, sizeIndex);
        QFETCH(QSizeF, poster);
        QFETCH(double, verseSize);
        VerseCardDesign design;
        design.sizeIndex = sizeIndex;
        const QSizeF size = VerseCardRenderer::posterSize(available, compact, design.ratio());
        QCOMPARE(size, poster);
        const VerseCardRenderer renderer({QStringLiteral("In the beginning."), QStringLiteral("Genesis 1:1"), design, cardFont()}, size);
        QVERIFY(qAbs(renderer.layout().verseFontSize - verseSize) < 1e-9);
        // The user's scale multiplies the nominal size. The text may differ between the two
        // renderers, because this size does not depend on it; only the fitted size does.
        design.textScale = 1.2;
        const VerseCardRenderer larger({QStringLiteral("x"), {}, design, cardFont()}, size);
        QVERIFY(qAbs(larger.layout().verseFontSize - verseSize * 1.2) < 1e-9);
    }

    void headingFollowsTheVerseScript()
    {
        // A verse that mixes scripts counts as Amharic even when it begins with Latin letters.
        QVERIFY(VerseCardRenderer::isAmharicVerse(QStringLiteral("Amen ሰላም")));
        QVERIFY(!VerseCardRenderer::isAmharicVerse(QStringLiteral("For God so loved the world")));
    }

    void footerAndLalibelaSpacing()
    {
        const QSizeF size(400, 400);
        // Without a reference there is nothing to put in the footer, so its rectangle is empty.
        const VerseCardRenderer noReference({QStringLiteral("Jesus wept."), QString(), withPreset(1), cardFont()}, size);
        QVERIFY(noReference.layout().footer.isEmpty());
        const VerseCardRenderer ordinary({QStringLiteral("Jesus wept."), QStringLiteral("John 11:35"), withPreset(1), cardFont()}, size);
        const VerseCardRenderer lalibela({QStringLiteral("Jesus wept."), QStringLiteral("John 11:35"), withPreset(0), cardFont()}, size);
        QCOMPARE(ordinary.layout().footer.height(), 34.0);
        QCOMPARE(lalibela.layout().footer.height(), 27.0);
        // Without a footer the verse gets the room.
        QVERIFY(noReference.layout().verseArea.height() > ordinary.layout().verseArea.height());
        // A reference too long for the space between the laurels stays inside the poster.
        const VerseCardRenderer longReference(
            {QStringLiteral("x"), QStringLiteral("1 Thessalonians 5:16-18, 2 Thessalonians 3:16 and more"), withPreset(1), cardFont()}, size);
        // The long reference must keep 24 units free on each side, so it lies between 24 and 376
        // on this 400 wide poster.
        QVERIFY(longReference.layout().footer.left() >= 24);
        QVERIFY(longReference.layout().footer.right() <= 400 - 24);
    }

    // The Lalibela card's gold rules and branches lie at fixed fractions of the card; the column moves
    // its badge, heading and reference past them and keeps the verse area clear, at every size.
    void ornamentsKeepClearOfText_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QString>("text");
        const QString longVerse = QStringLiteral("ሚስቱም፦ አሁን ገና በፍጹምነትህ ጸንተህ ትኖራለህን? እግዚአብሔርን ስደብና ሙት አለችው። ") .repeated(3);
        // Four widths, five sizes and the heading on or off make 40 rows. Odd sizes get the long
        // verse and even ones the short, so both lengths are tried without doubling the rows.
        for (const auto &[available, compact] : {std::pair(200.0, true), std::pair(320.0, false), std::pair(440.0, false), std::pair(600.0, false)})
            for (int size = 0; size < 5; ++size)
                for (const bool heading : {true, false})
                    QTest::addRow("%g%s, size %d%s", available, compact ? " compact" : "", size, heading ? "" : ", no heading")
                        << available << compact << size << heading << (size % 2 ? longVerse : QStringLiteral("Jesus wept."));
    }
    void ornamentsKeepClearOfText()
    {
        QFETCH(double, available);
        QFETCH(bool, compact);
        QFETCH(int, sizeIndex);
        QFETCH(bool, heading);
        QFETCH(QString, text);
        VerseCardDesign design = withPreset(0);
        design.sizeIndex = sizeIndex;
        design.showHeading = heading;
        const QSizeF size = VerseCardRenderer::posterSize(available, compact, design.ratio());
        const VerseCardRenderer renderer({text, QStringLiteral("Job 2:9"), design, cardFont()}, size);
        const VerseCardRenderer::Layout &layout = renderer.layout();
        const QList<QRectF> ornaments = VersePosterPainters::ornamentBounds(size, design.presetName());
        // The count is fixed on purpose: with an empty list the loop below would check nothing and
        // still pass.
        QCOMPARE(ornaments.size(), 8);
        QVERIFY(!layout.badge.isEmpty());
        // The heading's rectangle is empty exactly when the heading is switched off; the badge and
        // the reference are there either way.
        QCOMPARE(layout.heading.isEmpty(), !heading);
        QVERIFY(!layout.pill.isEmpty());
        const QRectF poster(QPointF(0, 0), size);
        // A compact landscape card (200 x 112) has no room to step around its ornaments: its column
        // keeps the plain layout, on the poster.
        const bool roomless = compact && sizeIndex == 4;
        // An empty rectangle meets no ornament and is also let through by the poster check, so the
        // rows without a heading need no case of their own.
        for (const auto &[name, rect] : {std::pair("badge", layout.badge), std::pair("heading", layout.heading),
                                         std::pair("verse area", layout.verseArea), std::pair("reference", layout.pill)}) {
            for (const QRectF &ornament : ornaments)
                QVERIFY2(roomless || !rect.intersects(ornament), qPrintable(QStringLiteral("%1 meets an ornament").arg(QLatin1String(name))));
            QVERIFY2(rect.isEmpty() || poster.contains(rect), name);
        }
        // The cards a window shows (not the compact landscape strip) keep room for the verse.
        if (!compact && sizeIndex != 4)
            QVERIFY2(layout.verseArea.height() > 0.25 * size.height(), qPrintable(QString::number(layout.verseArea.height())));
        // Other presets draw no ornaments, and their column stays where it was.
        QVERIFY(VersePosterPainters::ornamentBounds(size, QStringLiteral("Cathedral")).isEmpty());
    }

    // The ornaments' bounds hold what the Lalibela painter draws in gold.
    void ornamentBoundsHoldTheGold()
    {
        // A square, a tall and a wide card, because the ornaments sit at fractions of both width
        // and height.
        for (const QSize size : {QSize(400, 400), QSize(280, 498), QSize(500, 281)}) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                VersePosterPainters::paintMotif(&painter, size, QColor::fromRgba(0xFFD4A843), QStringLiteral("Lalibela"));
            }
            const QList<QRectF> ornaments = VersePosterPainters::ornamentBounds(size, QStringLiteral("Lalibela"));
            int gold = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // Gold is recognised by red lying far above blue: the accent 0xFFD4A843 gives
                    // 212 - 67 = 145, well over the limit of 60.
                    const QRgb pixel = image.pixel(x, y);
                    if (qRed(pixel) - qBlue(pixel) < 60) // the ivory ground and its glow
                        continue;
                    ++gold;
                    // The pixel is treated as a 1 x 1 rectangle that has to lie wholly within one
                    // ornament. The bounds are widened by one unit, since antialiasing spreads an
                    // edge into the neighbouring pixel.
                    const QRectF px(x, y, 1, 1);
                    QVERIFY2(std::any_of(ornaments.cbegin(), ornaments.cend(), [&](const QRectF &o) { return o.adjusted(-1, -1, 1, 1).contains(px); }),
                             qPrintable(QStringLiteral("gold at %1,%2 of %3x%4").arg(x).arg(y).arg(size.width()).arg(size.height())));
                }
            // Without this the test would also pass if no gold had been drawn or recognised at
            // all.
            QVERIFY(gold > 100);
        }
    }

    void autoFitFindsTheLargestSizeThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("styleSize"); // 0: none
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // What is left of a range of 48 after 18 halvings, about 0.00018. A fitted size may lie
        // this far below the limit without being wrong.
        const double step = 48.0 / (1 << 18);
        QTest::newRow("short verse: just under the style size")
            << QStringLiteral("Jesus wept.") << 48.0 << QSizeF(400, 300) << 48.0 - step << 48.0;
        QTest::newRow("no style size: 40") << QStringLiteral("Jesus wept.") << 0.0 << QSizeF(400, 300) << 40.0 - 40.0 / (1 << 18) << 40.0;
        // Not even the smallest size fits this box. The result is then 0.01 exactly, not zero or a
        // negative number.
        QTest::newRow("box under one line") << QStringLiteral("Jesus wept.") << 48.0 << QSizeF(400, 0.001) << 0.01 << 0.01;
        // A single word cannot be wrapped, so the width of 60 and not the height limits the size.
        // The wide range only asks for a usable result, and the exact check is the measurement
        // below.
        QTest::newRow("a word wider than the box") << QStringLiteral("Mahershalalhashbaz") << 48.0 << QSizeF(60, 400) << 1.0 << 48.0;
    }
    void autoFitFindsTheLargestSizeThatFits()
    {
        QFETCH(QString, text);
        QFETCH(double, styleSize);
        QFETCH(QSizeF, box);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        // The data column cannot hold a missing value, so 0 stands for no style size.
        const std::optional<double> size = styleSize > 0 ? std::optional(styleSize) : std::nullopt;
        const double fitted = AutoFitText::fitFontSize(text, cardFont(), size, 1.58, box);
        QVERIFY2(fitted >= lowest && fitted <= highest, qPrintable(QString::number(fitted)));
        // Nothing outside the box (the smallest size aside, which is clipped).
        if (fitted > 0.01) {
            // The text is laid out again with the same font, width and 1.58 as in the fitting; any
            // other value would measure a different block.
            const QSizeF laidOut = AutoFitText::Block(text, cardFont(), fitted, 1.58, box.width(), AutoFitText::Align::Center).size();
            QVERIFY(laidOut.width() <= box.width());
            QVERIFY(laidOut.height() <= box.height());
        }
    }

    // The longest verse of the built-in text on a story card: a smaller size, still readable, inside its
    // area.
    void longestVerseFitsAStoryCard()
    {
        // The test needs the full text, because the sample need not contain this verse.
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        const QString job29 = builtInVerse(QStringLiteral("Job"), 2, 9);
        // Makes sure that the verse really is long, since a short one would fit without being
        // shrunk and prove nothing.
        QVERIFY(job29.size() > 200);
        VerseCardDesign design = withPreset(1);
        design.sizeIndex = 3;
        const VerseCardRenderer renderer({job29, QStringLiteral("ኢዮብ 2:9"), design, cardFont()},
                                         VerseCardRenderer::posterSize(440, false, design.ratio()));
        const VerseCardRenderer::Layout &layout = renderer.layout();
        // The nominal size comes from the poster alone. A fitted size below it shows that the
        // length of the verse forced it down.
        QVERIFY(layout.fittedSize < layout.verseFontSize);
        QVERIFY2(layout.fittedSize > 12, qPrintable(QString::number(layout.fittedSize)));
        // Measured in medium weight, since the weight changes the glyph widths and with them the
        // line breaks and the height.
        QFont verseFont = cardFont();
        verseFont.setWeight(QFont::Medium);
        const QSizeF laidOut = AutoFitText::Block(job29, verseFont, layout.fittedSize, 1.58, layout.verseArea.width(),
                                                  AutoFitText::Align::Center).size();
        QVERIFY(laidOut.height() <= layout.verseArea.height());
        QVERIFY(laidOut.width() <= layout.verseArea.width());
    }

    // The exported poster: its size at the pixel ratio, its background near the preset's gradient, and
    // text-coloured pixels in the verse area (none without a verse).
    void exportedPoster_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("pixels");
        const QString verse = QStringLiteral("The LORD is my shepherd; I shall not want.");
        QTest::newRow("square, shared") << 1 << 0 << 4.0 << verse << QSize(2000, 2000);
        QTest::newRow("portrait, shared") << 0 << 1 << 4.0 << verse << QSize(2000, 2500);
        QTest::newRow("portrait, picked") << 6 << 1 << 2.0 << verse << QSize(1000, 1250);
        // Only the verse is empty here; the reference is still given, so the card keeps its
        // footer.
        QTest::newRow("empty verse") << 7 << 0 << 2.0 << QString() << QSize(1000, 1000);
    }
    void exportedPoster()
    {
        QFETCH(int, preset);
        QFETCH(int, sizeIndex);
        QFETCH(double, ratio);
        QFETCH(QString, text);
        QFETCH(QSize, pixels);
        VerseCardDesign design = withPreset(preset);
        design.sizeIndex = sizeIndex;
        // The poster is 500 wide and its height follows from the ratio, so the expected pixels are
        // simply both sides times the pixel ratio.
        const QSizeF poster(500, 500 / design.ratio());
        const VerseCardRenderer renderer({text, QStringLiteral("Psalms 23:1"), design, cardFont()}, poster);
        // The image goes through PNG encoding and back, so the checks apply to the bytes that are
        // handed out, not just to the painted image.
        const QImage png = QImage::fromData(VerseCardRenderer::encodePng(renderer.renderImage(ratio)), "PNG");
        QCOMPARE(png.size(), pixels);

        // Left of the middle, clear of motif and text: the decoration's diagonal gradient.
        if (preset != 0) { // Lalibela paints its own ivory over the gradient
            const QPointF at(20, poster.height() / 2);
            const QList<QColor> stops = design.activeGradientColors();
            // The position along the diagonal from 0 to 1. On a square card the point (20, 250)
            // gives (10000 + 125000) / 500000 = 0.27.
            const double t = (at.x() * poster.width() + at.y() * poster.height())
                / (poster.width() * poster.width() + poster.height() * poster.height());
            const double scaled = t * double(stops.size() - 1);
            // Picks the pair of stops around the point; the limit keeps i + 1 inside the list even
            // at the very end. With three stops 0.27 becomes 0.54, which lies 54 % of the way from
            // the first to the second.
            const int i = std::min(int(scaled), int(stops.size()) - 2);
            const double f = scaled - i;
            const QColor expected = QColor::fromRgbF(stops[i].redF() + (stops[i + 1].redF() - stops[i].redF()) * f,
                                                     stops[i].greenF() + (stops[i + 1].greenF() - stops[i].greenF()) * f,
                                                     stops[i].blueF() + (stops[i + 1].blueF() - stops[i].blueF()) * f);
            // The point is in poster units, so it is scaled before reading: (20, 250) becomes
            // pixel (80, 1000) at ratio 4.
            const QColor sampled = png.pixelColor((at * ratio).toPoint());
            QVERIFY2(qAbs(sampled.red() - expected.red()) < 30 && qAbs(sampled.green() - expected.green()) < 30
                         && qAbs(sampled.blue() - expected.blue()) < 30,
                     qPrintable(sampled.name() + " vs " + expected.name()));
        }

        // Text-coloured pixels inside the verse area.
        const QColor ink = design.textColor();
        // The layout is in poster units too, and the image has ratio times as many pixels in each
        // direction.
        const QRect area = QRectF(renderer.layout().verseArea.topLeft() * ratio, renderer.layout().verseArea.size() * ratio).toRect();
        // Counts the pixels whose channels all lie within 40 of the text colour. The limit below
        // grows with the square of the ratio, 800 at ratio 2 and 3200 at ratio 4, because the
        // inked surface does too.
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = png.pixelColor(x, y);
                inked += qAbs(c.red() - ink.red()) < 40 && qAbs(c.green() - ink.green()) < 40 && qAbs(c.blue() - ink.blue()) < 40;
            }
        // The reference lies outside the verse area, so even on a card that shows one the count
        // must be exactly zero.
        if (text.isEmpty())
            QCOMPARE(inked, 0);
        else
            QVERIFY2(inked > 200 * ratio * ratio, qPrintable(QString::number(inked)));
    }

    void motifLoopsStopBeforeTheirEnds()
    {
        // Galilee at h = 600: rows every 30 from 90 stop before 600; the last waves end near 570.
        const QImage ocean = motif(QStringLiteral("Galilee"), QSize(300, 600));
        // The last row starts at 90 + 16 x 30 = 570, inside this strip of rows 556 to 571. The
        // strip from 576 to the bottom would show the waves of a row at 600 if the loop ran one
        // step too far.
        QVERIFY(maxAlpha(ocean, QRect(0, 556, 300, 16)) > 0);
        QCOMPARE(maxAlpha(ocean, QRect(0, 576, 300, 24)), 0);
        // Manuscript at h = 500: rules every 20 from 90 stop before 410.
        const QImage manuscript = motif(QStringLiteral("Manuscript"), QSize(300, 500));
        // The last rule is at 90 + 15 x 20 = 390, so it is looked for in rows 389 to 391. The next
        // strip, rows 395 to 424, holds the place at 410 where one rule too many would appear.
        QVERIFY(maxAlpha(manuscript, QRect(70, 389, 180, 3)) > 0);
        QCOMPARE(maxAlpha(manuscript, QRect(70, 395, 180, 30)), 0);
        // "Custom" is hatched like "Monolith".
        QCOMPARE(motif(QStringLiteral("Custom"), QSize(200, 300)), motif(QStringLiteral("Monolith"), QSize(200, 300)));
        // The royal frames keep their insets whatever the size (a quarter down: above the sun's glow).
        for (const QSize size : {QSize(300, 300), QSize(500, 700)}) {
            const QImage royal = motif(QStringLiteral("Covenant"), size);
            // The frame is expected between 17 and 19 pixels from the left edge, and the strip
            // from 22 to 29 must be clear. Both sizes use the same columns, so an inset that grew
            // with the card would fail.
            QVERIFY(maxAlpha(royal, QRect(17, size.height() / 4, 3, 1)) > 0);
            QCOMPARE(maxAlpha(royal, QRect(22, size.height() / 4, 8, 1)), 0);
        }
    }

    void laurelMirrorsLeftToRight()
    {
        QImage plain(28, 34, QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        // Copied while still blank. QImage shares its data only until one copy is painted on, so
        // the first laurel does not show up in the second image.
        QImage mirrored = plain;
        {
            // Each painter lives in its own block, so it has finished before its image is read.
            QPainter p(&plain);
            VersePosterPainters::paintLaurel(&p, QRectF(0, 0, 28, 34), Qt::black, false);
        }
        {
            QPainter p(&mirrored);
            VersePosterPainters::paintLaurel(&p, QRectF(0, 0, 28, 34), Qt::black, true);
        }
        // Flipped left to right only; the height stays as it is.
        const QImage flipped = plain.mirrored(true, false);
        // Both laurels are black, so comparing alpha is enough. A difference of up to 8 is
        // allowed, because antialiasing may round the two directions differently.
        int differing = 0;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 28; ++x)
                differing += qAbs(qAlpha(flipped.pixel(x, y)) - qAlpha(mirrored.pixel(x, y))) > 8;
        QCOMPARE(differing, 0);
        // The stem starts near the bottom.
        QVERIFY(maxAlpha(plain, QRect(18, 28, 6, 6)) > 0);
    }
};

VELTRANE_TEST_MAIN(TestCardDesign)
#include "tst_carddesign.moc"
