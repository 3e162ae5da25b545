// The glass look's colour operations: strength by the transparency setting, the kit's colours and
// gradients, the card's blur and rim, the ribbon, the shadow glow.

#include "TestSupport.h"
#include "providers/ColorProvider.h"
#include "styles/BibleGlass.h"
#include "widgets/glass/GlassLook.h"
#include "widgets/glass/ShadowGlow.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

namespace {
// Compares with an absolute, inclusive tolerance. The default of 0.004 is just above one step of
// an 8-bit channel (1/255, about 0.0039), so an alpha that was rounded to a byte on its way
// through a colour still matches. Pass a smaller tolerance where plain doubles are compared.
bool near(double a, double b, double tolerance = 0.004)
{
    return std::abs(a - b) <= tolerance;
}

// What a rectangular glow shader gives at a pixel `across` and `down` pixel centres in from the
// glow's outer edges: each axis fades in over `ramp`, the product squared, the colour premultiplied.
QRgb glowAt(double across, double down, double ramp, const QColor &color)
{
    // Smoothstep along one axis: 0 at the outer edge, 1 from `ramp` inwards, flat at both ends.
    // Halfway in (20.5 of 41) t is 0.5 and the result 0.5. A ramp of 0 gives full strength at
    // once, which also keeps the division from running on zero.
    const auto fade = [ramp](double d) {
        const double t = ramp > 0 ? std::clamp(d / ramp, 0.0, 1.0) : 1.0;
        return t * t * (3 - 2 * t);
    };
    // A pixel halfway in on both axes gets 0.5 x 0.5 = 0.25, and squared 0.0625 of the colour's
    // alpha, so corners fade much faster than sides.
    const double a = fade(across) * fade(down);
    const double strength = color.alphaF() * a * a;
    // Every channel is multiplied by the strength before it is rounded. Multiplying already
    // rounded bytes could differ by one, and the pixel test compares for equality.
    return qRgba(qRound(color.redF() * strength * 255), qRound(color.greenF() * strength * 255),
                 qRound(color.blueF() * strength * 255), qRound(strength * 255));
}
} // namespace

// The slots are independent: there is no init or cleanup, so each test that needs a provider,
// window or engine builds its own. The earlier tests call functions that take darkness and
// transparency as arguments; the later ones check that live objects, windows and QML bindings pick
// up the same results when the settings change.
class TestGlassKit : public QObject
{
    Q_OBJECT
private slots:
    void opacityFollowsTransparency_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("transparency");
        QTest::addColumn<double>("expected");
        // The expected values fit a factor of (1 - transparency) / 0.2, so a transparency of 0.8
        // is neutral. At 0.95 the factor is 0.05 / 0.2 = 0.25 and 0.2 becomes 0.05; at 0 it is 5,
        // so 0.1 becomes 0.5 and 0.2 reaches the limit of 1.
        QTest::newRow("default keeps the alpha") << 0.2 << 0.8 << 0.2;
        QTest::newRow("default keeps a strong alpha") << 0.75 << 0.8 << 0.75;
        QTest::newRow("0.95 leaves a quarter") << 0.2 << 0.95 << 0.05;
        QTest::newRow("0 makes it five times") << 0.1 << 0.0 << 0.5;
        QTest::newRow("0 caps at 1") << 0.2 << 0.0 << 1.0;
        QTest::newRow("no alpha stays none") << 0.0 << 0.0 << 0.0;
    }
    void opacityFollowsTransparency()
    {
        QFETCH(double, alpha);
        QFETCH(double, transparency);
        QFETCH(double, expected);
        // No QColor takes part here, so there is no channel rounding and the tolerance can be this
        // tight.
        QVERIFY(near(BibleGlass::opacityFor(alpha, transparency), expected, 1e-9));
    }

    void panelTintAtTheEdges_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("transparency");
        QTest::addColumn<double>("alpha");
        // 0x33 is 51, and 51 / 255 = 0.2: the same base alpha as in the opacity rows, so 0.95
        // gives 0.05 and 0 gives 1 here too.
        QTest::newRow("light default") << false << 0.8 << 0x33 / 255.0;
        QTest::newRow("light 0.95") << false << 0.95 << 0.05;
        QTest::newRow("light 0") << false << 0.0 << 1.0;
        QTest::newRow("dark 0.95") << true << 0.95 << 0.05;
    }
    void panelTintAtTheEdges()
    {
        QFETCH(bool, dark);
        QFETCH(double, transparency);
        QFETCH(double, alpha);
        const QColor panel = BibleGlass::panelFor(dark, transparency);
        QVERIFY2(near(panel.alphaF(), alpha), qPrintable(QString::number(panel.alphaF())));
        // The colour itself is kept.
        QCOMPARE(panel.rgb(), dark ? 0xFF060709u : 0xFFFFFFFFu);
    }

    void untintedColoursIgnoreTheSetting()
    {
        // These functions take no transparency at all, so a fixed value per theme is the whole
        // contract.
        QCOMPARE(BibleGlass::strokeFor(true).rgba(), 0x24FFFFFFu);
        QCOMPARE(BibleGlass::strokeFor(false).rgba(), 0x80FFFFFFu);
        QVERIFY(near(BibleGlass::modalBarrierFor(true).alphaF(), 0.18));
        QVERIFY(near(BibleGlass::modalBarrierFor(false).alphaF(), 0.12));
        // Red is a marker that the kit's own colours cannot be confused with: the dark look
        // ignores the colour handed in, while the light look returns the muted colour as given.
        QCOMPARE(BibleGlass::mutedFor(true, Qt::red).rgba(), 0xB8E3E9F0u);
        QCOMPARE(BibleGlass::mutedFor(false, Qt::red), QColor(Qt::red));
        QCOMPARE(BibleGlass::foregroundFor(true, Qt::red).rgba(), 0xFFF7F9FCu);
        QCOMPARE(BibleGlass::shadowsFor(false).constFirst().color.rgba(), 0x182C3540u);
        QCOMPARE(BibleGlass::shadowsFor(true).constFirst().offset, QPointF(0, 10));
        QCOMPARE(BibleGlass::controlShadowsFor(false).size(), 2);
    }

    void rimAndFill()
    {
        // The rim at its default opacity: 0.22 x 0.38 dark, 0.22 + 0.3 light; never scaled.
        QVERIFY(near(GlassStyle::rim(true).alphaF(), 0.0836));
        QVERIFY(near(GlassStyle::rim(false).alphaF(), 0.52));
        // 0.9 + 0.3 would be 1.2; the light rim stops at fully opaque.
        QVERIFY(near(GlassStyle::rim(false, 0.9).alphaF(), 1.0));
        QCOMPARE(GlassStyle::rim(true).rgb(), 0xFFFFFFFFu);
        // The fill is scaled.
        QVERIFY(near(GlassStyle::fill(false, 0.8).alphaF(), 0.2));
        // The third argument replaces the base alpha: 0.28 x 0.25 = 0.07 at a transparency of
        // 0.95.
        QVERIFY(near(GlassStyle::fill(true, 0.95, 0.28).alphaF(), 0.07));
        QCOMPARE(GlassStyle::fill(true, 0.8).rgb(), 0xFF060709u);
    }

    void gradientsAreTintedStopByStop()
    {
        // At 0.8 the stops come back with their own alpha, so the first can be compared exactly.
        // At 0.95 each alpha shrinks to a quarter, 0x24 / 255 / 4 or about 0.035, while the
        // positions are not affected by the tint.
        const GlassGradient sheen = BibleGlass::sheenFor(false, 0.8);
        QVERIFY(sheen.diagonal);
        QCOMPARE(sheen.stops.size(), 3);
        QCOMPARE(sheen.stops.at(1).first, 0.48);
        QCOMPARE(sheen.stops.at(0).second.rgba(), 0x24FFFFFFu);
        const GlassGradient faint = BibleGlass::sheenFor(false, 0.95);
        QVERIFY(near(faint.stops.at(0).second.alphaF(), 0x24 / 255.0 / 4));
        // Two colours without positions are spread evenly.
        const GlassGradient nav = BibleGlass::navigationGradientFor(false, 0.8);
        QVERIFY(!nav.diagonal);
        QCOMPARE(nav.stops.at(0).first, 0.0);
        QCOMPARE(nav.stops.at(1).first, 1.0);
        // The dark navigation gradient gives its second stop a position of its own, so the even
        // spread holds for the light one only.
        QCOMPARE(BibleGlass::navigationGradientFor(true, 0.8).stops.at(1).first, 0.45);
        QCOMPARE(BibleGlass::strongSheenFor(true, 0.8).stops.size(), 2);
    }

    void surfaceGradientBlendsWhiteOverTheFill()
    {
        // The middle stop is the bare fill, with its alpha of 0.6 unscaled because the
        // transparency is 0.8. The top stop lays white at 0.12 over it: 0.12 + 0.6 x (1 - 0.12) =
        // 0.648.
        const GlassGradient g = GlassStyle::surfaceGradient(false, 0.8, 0.6);
        QCOMPARE(g.stops.size(), 3);
        const QColor middle = g.stops.at(1).second;
        QVERIFY(near(middle.alphaF(), 0.6));
        // White over white stays white and only gains coverage.
        const QColor top = g.stops.at(0).second;
        QCOMPARE(top.rgb(), 0xFFFFFFFFu);
        QVERIFY(near(top.alphaF(), 0.12 + 0.6 * 0.88));
        // Dark: a faint lift of the dark fill.
        const QColor darkTop = GlassStyle::surfaceGradient(true, 0.8, 0.75).stops.at(0).second;
        // Only a range is checked: the red channel must rise above the fill's 0x06, yet stay below
        // 0x10 so that the surface still reads as dark.
        QVERIFY(darkTop.red() > 0x06 && darkTop.red() < 0x10);
    }

    void cardBlurIsClamped_data()
    {
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("applied");
        // The range is 0 to 40, and a value inside it passes through unchanged.
        QTest::newRow("60") << 60.0 << 40.0;
        QTest::newRow("negative") << -3.0 << 0.0;
        QTest::newRow("12") << 12.0 << 12.0;
    }
    void cardBlurIsClamped()
    {
        QFETCH(double, blur);
        QFETCH(double, applied);
        QCOMPARE(BibleGlass::cardBlur(blur), applied);
    }

    void edgeRimLines_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("lines");
        // A size without area in either direction gives no lines. A box only 8 high has room for
        // the outer line but not for the inner one.
        QTest::newRow("empty") << QSizeF(0, 40) << 0;
        QTest::newRow("no height") << QSizeF(40, 0) << 0;
        QTest::newRow("small") << QSizeF(40, 8) << 1;
        QTest::newRow("card") << QSizeF(200, 80) << 2;
    }
    void edgeRimLines()
    {
        QFETCH(QSizeF, size);
        QFETCH(int, lines);
        const auto strokes = GlassGeometry::edgeStrokes(size, 2);
        // QCOMPARE leaves the test when the counts differ, so the at() calls below never index
        // past the end.
        QCOMPARE(strokes.size(), lines);
        if (lines >= 1)
            QCOMPARE(strokes.at(0), (GlassGeometry::EdgeStroke{0.7, 2, 1.2}));
        if (lines == 2) // the inner radius never goes below 0
            QCOMPARE(strokes.at(1), (GlassGeometry::EdgeStroke{3, 0, 0.8}));
    }

    void ribbonHasItsNotch()
    {
        // For a 14 x 24 ribbon the notch's tip lies at (7, 18.72). contains() looks for that exact
        // point among the polygon's vertices, while containsPoint() tests the filled area: (7, 23)
        // is below the tip and cut out, but (1, 23) is still inside the left tail.
        const QPolygonF path = GlassGeometry::ribbonPath(QSizeF(14, 24));
        QVERIFY(path.contains(QPointF(7, 24 * 0.78)));
        QVERIFY(path.containsPoint(QPointF(7, 10), Qt::OddEvenFill));
        QVERIFY(!path.containsPoint(QPointF(7, 23), Qt::OddEvenFill));
        QVERIFY(path.containsPoint(QPointF(1, 23), Qt::OddEvenFill));
    }

    // The QML look follows the settings; without them it behaves as at 0.8.
    void lookFollowsTheSettings()
    {
        GlassLook withoutSettings(nullptr, nullptr);
        QCOMPARE(withoutSettings.transparency(), 0.8);
        QVERIFY(near(withoutSettings.panel().alphaF(), 0x33 / 255.0));

        // Declared before the provider, so the folders outlive it when the test's locals are
        // destroyed in reverse order.
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        GlassLook look(&colors, nullptr);
        QSignalSpy changed(&look, &GlassLook::changed);
        colors.setGlassTransparency(0.95);
        QVERIFY(changed.count() >= 1);
        QVERIFY(near(look.panel().alphaF(), 0.05));
        QVERIFY(near(look.fill(0.28).alphaF(), 0.07));
        // A map with "diagonal" and "stops", the shape a QML caller passes. The stop's alpha 0x33
        // (0.2) must come back as a quarter, and the other entries must survive the conversion.
        const QVariantMap tinted = look.gradient({{"diagonal", true},
                                                  {"stops", QVariantList{QVariantMap{{"position", 0}, {"color", QColor(0x33, 0x33, 0x33, 0x33)}}}}});
        QVERIFY(tinted.value("diagonal").toBool());
        QVERIFY(near(tinted.value("stops").toList().at(0).toMap().value("color").value<QColor>().alphaF(), 0.05));
        colors.setThemeMode(Appearance::ThemeMode::Dark);
        QVERIFY(look.dark());
        QCOMPARE(look.stroke().rgba(), 0x24FFFFFFu);
    }

    // The glow's image: a nine-patch along a side long enough for both fades and a middle pixel, the
    // side whole otherwise; the corner never rounder than half the box plus the glow.
    void glowPatchShape_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("glow");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QPoint>("border");
        QTest::addColumn<double>("extent");
        // 200x40 box, radius 16, blur 18: reaches 9 + 25 beyond, fades over 59.
        QTest::newRow("wide notice") << QSizeF(200, 40) << 25.0 << 9.0 << QSize(119, 108) << QPoint(59, 0) << 34.0;
        // The same sums with the axes swapped. The width is drawn whole, 40 + 2 x 34 = 108; the
        // height of 368 is long enough to stretch, so it shrinks to two fades of 59 and one middle
        // pixel, 119.
        QTest::newRow("tall panel") << QSizeF(40, 300) << 25.0 << 9.0 << QSize(108, 119) << QPoint(0, 59) << 34.0;
        // The extent is corner plus glow, 10 + 3.5 = 13.5, and the fade is glow plus twice the
        // corner, 23.5, rounded up to 24 whole pixels. Both sides are long enough, so each is 2 x
        // 24 + 1 = 49.
        QTest::newRow("large card") << QSizeF(400, 300) << 10.0 << 3.5 << QSize(49, 49) << QPoint(24, 24) << 13.5;
        QTest::newRow("round button") << QSizeF(40, 40) << 23.5 << 3.5 << QSize(94, 94) << QPoint(0, 0) << 27.0;
        // The corner is limited to half the box plus the glow, 10 + 2 = 12, so the extent is 14
        // and the image 20 + 28 = 48. A border of 0 means that the side is not stretched.
        QTest::newRow("corner clamped") << QSizeF(20, 20) << 100.0 << 2.0 << QSize(48, 48) << QPoint(0, 0) << 14.0;
        // 10.2 and 3.6 are taken as 10 and 3.5, which gives exactly the patch of the large card.
        QTest::newRow("radii to the half pixel") << QSizeF(400, 300) << 10.2 << 3.6 << QSize(49, 49) << QPoint(24, 24) << 13.5;
        // With nothing to fade, a single pixel stretched over the box is enough.
        QTest::newRow("no blur, square corners") << QSizeF(100, 50) << 0.0 << 0.0 << QSize(1, 1) << QPoint(0, 0) << 0.0;
    }
    void glowPatchShape()
    {
        QFETCH(QSizeF, box);
        QFETCH(double, corner);
        QFETCH(double, glow);
        QFETCH(QSize, imageSize);
        QFETCH(QPoint, border);
        QFETCH(double, extent);
        const ShadowGlow::Patch patch = ShadowGlow::patch(box, corner, glow, QColor(0, 0, 0, 120));
        QCOMPARE(patch.image.size(), imageSize);
        QCOMPARE(patch.border, border);
        QCOMPARE(patch.extent, extent);
    }

    void glowPixelsFollowTheGlow_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::newRow("dark shadow") << QColor(0x2C, 0x35, 0x40, 0x18);
        QTest::newRow("white rim, premultiplied") << QColor(255, 255, 255, 115);
        QTest::newRow("opaque colour") << QColor(200, 100, 50);
    }
    void glowPixelsFollowTheGlow()
    {
        QFETCH(QColor, color);
        // 300x30, radius 10, blur 14: fades over 7 + 2 * 17 = 41; across a nine-patch, down whole (78).
        const ShadowGlow::Patch patch = ShadowGlow::patch(QSizeF(300, 30), 17, 7, color);
        // For this format pixel() hands back the stored, premultiplied value, which is the form
        // that glowAt() returns.
        const QImage image = patch.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.size(), QSize(83, 78));
        // The alpha travels beside the image as an opacity, and the image itself is painted with
        // the opaque colour. The expected pixels are therefore computed with the alpha set to 255.
        QCOMPARE(patch.opacity, color.alphaF());
        color.setAlpha(255);
        // The samples cover both fades, their mirror images and the pixels on either side of each
        // centre. Column 41 is the middle one that gets stretched.
        for (const int x : {0, 5, 20, 40, 41, 42, 77, 82}) {
            for (const int y : {0, 10, 30, 38, 39, 50, 77}) {
                // Distances run from the nearer outer edge to the pixel's centre: columns 0 and 82
                // both give 0.5. The 1000 for column 41 lies far beyond the ramp, so only the
                // vertical fade counts there.
                const double across = x <= 41 ? x + 0.5 : 82 - x + 0.5;
                const double down = std::min(y + 0.5, 78 - (y + 0.5));
                const QRgb expected = glowAt(x == 41 ? 1000 : across, down, 41, color);
                QVERIFY2(image.pixel(x, y) == expected, qPrintable(QStringLiteral("%1,%2: %3 for %4").arg(x).arg(y)
                                                                   .arg(image.pixel(x, y), 8, 16).arg(expected, 8, 16)));
            }
        }
        // The short side has no fully lit row: its centre is 38.5 in, short of the 41 that the
        // fade needs, so the strength there is about 0.98.
        QCOMPARE(image.pixel(41, 39), glowAt(100, 38.5, 41, color));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    void glowImagesAreShared()
    {
        const QColor shadow(0, 0, 0, 46);
        // Copies of a QImage that share their data have the same cacheKey(), so equal keys show
        // that one image was reused and not merely that two look alike.
        const auto key = [](QSizeF box, QColor color) { return ShadowGlow::patch(box, 20, 4, color).image.cacheKey(); };
        const qint64 wide = key(QSizeF(300, 40), shadow);
        QCOMPARE(key(QSizeF(300, 40), shadow), wide);
        QCOMPARE(key(QSizeF(500, 40), shadow), wide); // only the stretched middle is longer
        // With a corner of 20 and a glow of 4 the extent is 24, so a height of 40 makes an image
        // 88 high and a height of 35 one of 83.
        QVERIFY(key(QSizeF(300, 35), shadow) != wide); // the short side is drawn whole
        QCOMPARE(key(QSizeF(300, 40), QColor(0, 0, 0, 200)), wide); // drawn with another opacity
        // Only the alpha is left out of the image; another base colour needs an image of its own.
        QVERIFY(key(QSizeF(300, 40), QColor(255, 255, 255, 46)) != wide);
    }

    // Through a window: the glow lies around the box, follows its colour and size, and is gone when
    // the colour is transparent.
    void glowDrawsAroundTheBox()
    {
        QQuickView view;
        view.setColor(Qt::white);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(R"(
            import QtQuick
            import Veltrane
            Item {
                width: 300; height: 200
                ShadowGlow { objectName: "glow"; x: 100; y: 80; width: 100; height: 40
                             glowRadius: 6; cornerRadius: 8 + glowRadius; color: "#80000000" }
            })",
                          QUrl(QStringLiteral("qrc:/glow.qml")));
        view.setContent(QUrl(), &component, component.create());
        // A QML error leaves the view without a root object, and the component's error string then
        // says why.
        QVERIFY2(view.rootObject(), qPrintable(component.errorString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *glow = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("glow"));
        QVERIFY(glow);
        // Each call grabs the window anew, so a polling check sees later frames. Coordinates are
        // image pixels and are used as item units, which relies on a scale of 1.
        const auto grey = [&view](int x, int y) { return qGray(view.grabWindow().pixel(x, y)); };

        // The extent is 6 + 14 = 20 and the fade 6 + 28 = 34. The centre is 40 in from the top and
        // bottom of the glow, past the fade, so it shows the full colour: black at 0x80 over white
        // leaves 127.
        QVERIFY(std::abs(grey(150, 100) - 127) <= 2); // the middle: the colour whole over white
        const int edge = grey(97, 100); // 3 beyond the box, inside the 20 the glow reaches
        // About 17 of the 34 in, the fade is near 0.5 and its square near 0.25, which gives a grey
        // of roughly 223. The wide bounds only demand something between white and the middle's
        // grey.
        QVERIFY2(edge < 250 && edge > 127, qPrintable(QString::number(edge)));
        QCOMPARE(grey(150, 58), 255); // beyond the glow
        QCOMPARE(grey(20, 20), 255);

        glow->setProperty("color", QColor(0, 0, 0, 255));
        QTRY_VERIFY(grey(150, 100) <= 2);
        // Before the resize the glow ends at x = 220, so 230 is white. At a width of 180 the box
        // runs to 280 and the same pixel lies in the full-strength middle.
        QCOMPARE(grey(230, 100), 255);
        glow->setWidth(180);
        QTRY_VERIFY(grey(230, 100) <= 2);
        glow->setProperty("color", QColor(Qt::transparent));
        QTRY_COMPARE(grey(150, 100), 255);
    }

    // In QML the operations are properties, so bindings that call them follow the settings.
    void qmlBindingsFollowTheSettings()
    {
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        // Held for the whole test and set up before any QML is evaluated, so that the bindings
        // find this provider. The engine is declared later and is therefore destroyed first.
        const Provision provided = ProvidedInstance<ColorProvider>::provideScoped(&colors);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Veltrane
            QtObject {
                property color fill: BibleGlass.fill(0.28)
                property color rim: BibleGlass.rim()
                property var tinted: BibleGlass.gradient({ diagonal: true, stops: [{ position: 0, color: "#33333333" }] })
            })",
                          QUrl(QStringLiteral("qrc:/glass.qml")));
        // create() hands the object to the caller. As the last of these locals it goes before its
        // component and engine.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        const auto fillAlpha = [&object] { return object->property("fill").value<QColor>().alphaF(); };
        const auto tintAlpha = [&object] {
            const QVariantMap stop = object->property("tinted").toMap().value("stops").toList().at(0).toMap();
            return stop.value("color").value<QColor>().alphaF();
        };
        QVERIFY(near(fillAlpha(), 0.28));
        QVERIFY(near(tintAlpha(), 0.2));
        // Taken while the theme is still light, to compare with after the switch.
        const QColor lightRim = object->property("rim").value<QColor>();

        colors.setGlassTransparency(0.95);
        // Read straight after the setter with no event loop in between, so the bindings must be
        // re-evaluated synchronously with the change.
        QVERIFY(near(fillAlpha(), 0.07));
        QVERIFY(near(tintAlpha(), 0.05));
        colors.setThemeMode(Appearance::ThemeMode::Dark);
        // The rim ignores transparency, so the theme is what has to move it: from white at 0.52 to
        // white at 0.0836.
        QVERIFY(object->property("rim").value<QColor>() != lightRim);
    }
};

// The class with Q_OBJECT is declared in this source and not in a header, so its moc output has to
// be included here, after the class is complete.
VELTRANE_TEST_MAIN(TestGlassKit)
#include "tst_glasskit.moc"
