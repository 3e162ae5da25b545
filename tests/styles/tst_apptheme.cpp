// The themes: the page background and its containers laid into the derived scheme, the glass
// alphas, the text theme and the component styles, and the theme object following the settings.

#include "TestSupport.h"
#include "ViewFixture.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppDimens.h"
#include "styles/AppTheme.h"
#include "styles/ColorMath.h"
#include "styles/Palettes.h"

#include <QtTest/QtTest>

namespace {
// Seed accent for nearly every theme built here. It is also the first entry of the accent palette,
// which the palette test checks, so the two must change together.
const QColor teal = QColor::fromRgba(0xFF006773);
const TextStyle plainFont{QStringLiteral("Abyssinica")};

// The theme keeps its component styles as a map of maps, looked up here by component and then by
// key. A missing name does not fail by itself: it gives an invalid QColor, which reads as opaque
// black.
QColor componentColor(const ThemeData &theme, const char *component, const char *key)
{
    return theme.components.value(component).toMap().value(key).value<QColor>();
}

// The tolerance is just over half a step of an 8-bit alpha (1/255 / 2 = 0.00196), so a value still
// passes after rounding to 8 bits: 0.08 becomes 20/255 = 0.0784, which is 0.0016 off.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.002;
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH; column names and
// types must match on both sides.
class TestAppTheme : public QObject
{
    Q_OBJECT
private slots:
    // Backgrounds are chosen by index, so the order of the lists matters as much as their
    // contents: themeFollowsTheSettings picks light background 2 and expects the Sepia page.
    // Inserting an entry in the middle would shift the ones after it.
    void palettesListTheBackgroundsAndAccents()
    {
        QCOMPARE(Palettes::lightBackgrounds().size(), 8);
        QCOMPARE(Palettes::darkBackgrounds().size(), 7);
        QCOMPARE(Palettes::accentColors().size(), 8);
        QCOMPARE(Palettes::lightBackgrounds().at(2).name, QStringLiteral("Sepia"));
        QCOMPARE(Palettes::lightBackgrounds().at(7).color.rgba(), 0xFFFFFBF2u);
        QCOMPARE(Palettes::darkBackgrounds().at(6).name, QStringLiteral("Deep Focus"));
        QCOMPARE(Palettes::darkBackgrounds().at(1).color.rgba(), 0xFF000000u);
        QCOMPARE(Palettes::accentColors().constFirst().color, teal);
        QCOMPARE(Palettes::accentColors().at(3).name, QStringLiteral("Rose"));
        QCOMPARE(Palettes::background(true, 12).rgba(), 0xFF080A12u); // clamped to the last
    }

    // The rows fit base × (1 − transparency) / 0.2, capped at 1. At 0.8 the factor is 1 and the
    // bases come out unchanged; at 0.95 it is 0.25, so 0.3 gives 0.075; at 0 it is 5, so 0.08
    // gives 0.4 and 0.3 would give 1.5 but stops at 1.
    void glassAlphas_data()
    {
        QTest::addColumn<double>("transparency");
        QTest::addColumn<QList<double>>("alphas"); // of the bases 0.08, 0.2, 0.3, 0.4
        QTest::newRow("default") << 0.8 << QList<double>{0.08, 0.2, 0.3, 0.4};
        QTest::newRow("most transparent") << 0.95 << QList<double>{0.02, 0.05, 0.075, 0.1};
        QTest::newRow("opaque") << 0.0 << QList<double>{0.4, 1, 1, 1};
    }

    void glassAlphas()
    {
        QFETCH(double, transparency);
        QFETCH(QList<double>, alphas);
        const QList<double> bases{0.08, 0.2, 0.3, 0.4};
        for (int i = 0; i < bases.size(); ++i)
            QVERIFY(qFuzzyCompare(AppTheme::glassAlpha(bases[i], transparency), alphas[i]));

        // The glass surfaces of the theme carry these alphas (light: the icon button tints primary).
        const ThemeData theme = AppTheme::build(Qt::white, plainFont, false, true, teal, transparency);
        // The index says which base a surface uses: 0.08 for the icon button, 0.2 for the card and
        // the text field, 0.3 for the bottom sheet, 0.4 for the dialog and the popup menu.
        QVERIFY(near(componentColor(theme, "iconButton", "background").alphaF(), alphas[0]));
        QVERIFY(near(componentColor(theme, "card", "color").alphaF(), alphas[1]));
        QVERIFY(near(componentColor(theme, "bottomSheet", "background").alphaF(), alphas[2]));
        QVERIFY(near(componentColor(theme, "dialog", "background").alphaF(), alphas[3]));
        QVERIFY(near(componentColor(theme, "popupMenu", "color").alphaF(), alphas[3]));
        QVERIFY(near(componentColor(theme, "textField", "fillColor").alphaF(), alphas[1]));
        // rgb() reports the alpha as 255, so this compares the tint alone; its alpha was checked
        // above.
        QCOMPARE(componentColor(theme, "iconButton", "background").rgb(), theme.colors.primary & 0xFFFFFFFF);
        // With glass the app bar has no fill of its own, whatever the transparency. Without glass
        // it takes the page background, as componentStyles checks.
        QCOMPARE(componentColor(theme, "appBar", "background").alpha(), 0);
    }

    // The fourth argument of build() turns glass on. With it off, the last argument must have no
    // effect, so the whole component map and colour scheme are compared, not just a few samples.
    void withoutGlassTheTransparencyChangesNothing()
    {
        for (const bool dark : {false, true}) {
            // 0.0 and 0.95 lie at opposite ends of the glass range (a card would go from alpha 1
            // to 0.05), so a transparency that leaked into a plain theme would show.
            const ThemeData a = AppTheme::build(Qt::white, plainFont, dark, false, teal, 0.0);
            const ThemeData b = AppTheme::build(Qt::white, plainFont, dark, false, teal, 0.95);
            QCOMPARE(a.components, b.components);
            QCOMPARE(a.colors, b.colors);
            QCOMPARE(componentColor(a, "card", "color").rgba(), a.colors.surfaceContainerLow);
            // Without glass the icon button has no fill at all, where the glass theme gives it a
            // faint tint.
            QCOMPARE(componentColor(a, "iconButton", "background").alpha(), 0);
        }
    }

    void backgroundAndContainersReplaceTheSurfaces_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QList<QRgb>>("containers"); // low, normal, high, highest
        // Midnight OLED: the page stays pure black, containers lifted towards white by 3.5% .. 10%.
        QTest::newRow("dark, pure black") << true << QRgb(0xFF000000)
                                          << QList<QRgb>{0xFF090909, 0xFF0E0E0E, 0xFF131313, 0xFF1A1A1A};
        // Each channel moves towards white by the same share of its remaining distance. For 1C
        // (28) the low container is 28 + 0.035 × 227 = 35.9, so 24 in hex; the highest is 28 +
        // 0.10 × 227 = 50.7, so 33.
        QTest::newRow("dark, night scripture") << true << QRgb(0xFF1C1C1E)
                                               << QList<QRgb>{0xFF242426, 0xFF28282A, 0xFF2D2D2F, 0xFF333335};
        // Pure Light: lowered towards black by 2% .. 7%.
        QTest::newRow("light, pure white") << false << QRgb(0xFFFFFFFF)
                                           << QList<QRgb>{0xFFFAFAFA, 0xFFF6F6F6, 0xFFF2F2F2, 0xFFEDEDED};
    }

    void backgroundAndContainersReplaceTheSurfaces()
    {
        QFETCH(bool, dark);
        QFETCH(QRgb, background);
        QFETCH(QList<QRgb>, containers);
        const ThemeData theme = AppTheme::build(QColor::fromRgba(background), plainFont, dark, false, teal, 0.8);
        // Built from the same seed and brightness but without a page background, this is the
        // control for the roles that build() must leave alone.
        const ColorScheme derived = ColorScheme::tonalSpot(teal.rgba(), dark);
        // Three places carry the page colour exactly, with no lift: surface, the lowest container
        // and the scaffold.
        QCOMPARE(theme.colors.surface, background);
        QCOMPARE(theme.colors.surfaceContainerLowest, background);
        QCOMPARE(theme.scaffoldBackground.rgba(), background);
        const QList<QRgb> got{theme.colors.surfaceContainerLow, theme.colors.surfaceContainer,
                              theme.colors.surfaceContainerHigh, theme.colors.surfaceContainerHighest};
        QCOMPARE(got, containers);
        // The text colours on surfaces depend on the brightness only: both dark rows expect the
        // same pair although their pages differ.
        QCOMPARE(theme.colors.onSurface, dark ? 0xFFF1F0EBu : 0xFF222723u);
        QCOMPARE(theme.colors.onSurfaceVariant, dark ? 0xFFC3C7C2u : 0xFF535D56u);
        // Every other role is the derived one.
        QCOMPARE(theme.colors.primary, derived.primary);
        QCOMPARE(theme.colors.outlineVariant, derived.outlineVariant);
        // surfaceDim keeps its derived value although it belongs to the surface family, so it does
        // not follow the chosen page.
        QCOMPARE(theme.colors.surfaceDim, derived.surfaceDim);
        QCOMPARE(theme.colors.tertiaryContainer, derived.tertiaryContainer);
    }

    void textTheme()
    {
        // The family and its fallbacks overlap the list the theme appends: Nyala is the main
        // family and still appears among the fallbacks below, since nothing is filtered out.
        TextStyle fontStyle{QStringLiteral("Nyala"), {QStringLiteral("Abyssinica"), QStringLiteral("Noto Color Emoji")}};
        const TextTheme text = AppTheme::textTheme(fontStyle, Qt::red);
        struct Expected
        {
            double size;
            int weight;
            double height;
        };
        // One row per text role, in the order of TextTheme::roles(): size, weight, and line height
        // as a multiple of the size. A role added or moved there needs the same change here.
        const Expected expected[] = {{57, 400, 1.12}, {45, 400, 1.16}, {36, 400, 1.22}, {32, 700, 1.25},
                                     {28, 700, 1.29}, {24, 600, 1.33}, {22, 700, 1.27}, {16, 600, 1.5},
                                     {14, 600, 1.43}, {16, 400, 1.65}, {14, 400, 1.55}, {12, 400, 1.33},
                                     {14, 600, 1.43}, {12, 600, 1.33}, {11, 600, 1.45}};
        // Checked before the loop because the loop indexes roles() by the length of this table; a
        // failed QCOMPARE leaves the function, so a shorter list is never read past its end.
        QCOMPARE(TextTheme::roles().size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            // Each role holds a pointer to a TextTheme member, so the loop reaches every style
            // without naming it.
            const TextStyle &style = text.*TextTheme::roles()[i].style;
            QCOMPARE(style.size, expected[i].size);
            QCOMPARE(style.weight, expected[i].weight);
            QCOMPARE(style.height, expected[i].height);
            QCOMPARE(style.color, QColor(Qt::red));
            QCOMPARE(style.family, QStringLiteral("Nyala"));
        }
        // The font style's own fallbacks first, so families in both lists appear twice.
        QCOMPARE(text.bodyMedium.fallbacks,
                 (QStringList{"Abyssinica", "Noto Color Emoji", "Abyssinica", "Kefa", "Nyala", "Apple Color Emoji",
                              "NotoColorEmoji", "Noto Color Emoji", "Segoe UI Emoji"}));
        // The height is a factor, and lineHeight() turns it into a length: 14 × 1.55 = 21.7.
        QCOMPARE(text.bodyMedium.lineHeight(), 14 * 1.55);

        // textTheme() uses the colour it is handed, red above; build() hands it the scheme's
        // onSurface.
        const ThemeData theme = AppTheme::build(Qt::white, fontStyle, false, false, teal, 0.8);
        QCOMPARE(theme.text.titleLarge.color.rgba(), 0xFF222723u); // onSurface
    }

    void componentStyles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void componentStyles()
    {
        QFETCH(bool, dark);
        const QColor background = dark ? QColor::fromRgba(0xFF1C1C1E) : QColor(Qt::white);
        const ThemeData theme = AppTheme::build(background, plainFont, dark, false, teal, 0.8);
        // Gives a component's whole map, for the values that are not colours: radii, elevations,
        // durations and text styles.
        const auto component = [&](const char *name) { return theme.components.value(name).toMap(); };
        const QColor primary = QColor::fromRgba(theme.colors.primary);

        QCOMPARE(componentColor(theme, "appBar", "background"), background);
        // The light bar's foreground is the accent as given, not the primary role derived from it;
        // the dark bar uses white, with its action icons dimmed to 0.7.
        QCOMPARE(componentColor(theme, "appBar", "foreground"), dark ? QColor(Qt::white) : teal);
        QVERIFY(near(componentColor(theme, "appBar", "actionIconColor").alphaF(), dark ? 0.7 : 1.0));
        const TextStyle title = component("appBar").value("titleStyle").value<TextStyle>();
        QCOMPARE(title.size, 20.0);
        QCOMPARE(title.weight, 700);
        QCOMPARE(title.color.rgba(), dark ? 0xFFFFFFFFu : theme.colors.onSurface);

        QCOMPARE(componentColor(theme, "card", "color").rgba(), theme.colors.surfaceContainerLow);
        QCOMPARE(component("card").value("radius").toInt(), 16);
        QVERIFY(near(componentColor(theme, "card", "borderColor").alphaF(), 0.45));
        // In the light theme the sheet has the page's own colour, since the lowest container
        // equals the background. In the dark theme it is lifted one level, here from #1C1C1E to
        // #242426.
        QCOMPARE(componentColor(theme, "bottomSheet", "background").rgba(),
                 dark ? theme.colors.surfaceContainerLow : theme.colors.surfaceContainerLowest);
        QCOMPARE(component("bottomSheet").value("topRadius").toInt(), 28);
        QCOMPARE(componentColor(theme, "dialog", "background").rgba(), theme.colors.surfaceContainerHigh);
        QCOMPARE(component("dialog").value("contentStyle").value<TextStyle>().height, 1.4);
        // The plain menu is set off by elevation and an opaque outline; the glass one drops to
        // elevation 0 and a faint border, as glassSurfacesInTheDark checks.
        QCOMPARE(component("popupMenu").value("elevation").toInt(), 3);
        QCOMPARE(componentColor(theme, "popupMenu", "borderColor").rgba(), theme.colors.outlineVariant);
        // The snack bar is dark in both themes, so it contrasts with a light page and its action
        // colour is a light blue either way.
        QCOMPARE(componentColor(theme, "snackBar", "background").rgba(), dark ? 0xFF2C2C2Eu : 0xFF1C1C1Eu);
        QCOMPARE(componentColor(theme, "snackBar", "actionColor").rgba(), dark ? 0xFF64B5F6u : 0xFF38BDF8u);
        QCOMPARE(componentColor(theme, "textField", "focusedBorderColor"), primary);
        QCOMPARE(componentColor(theme, "chip", "selectedColor").rgba(), theme.colors.primaryContainer);
        QVERIFY(near(componentColor(theme, "divider", "color").alphaF(), dark ? 0.4 : 0.6));
        QVERIFY(near(componentColor(theme, "slider", "inactiveTrackColor").alphaF(), 0.15));
        QCOMPARE(componentColor(theme, "elevatedButton", "background"), primary);
        QCOMPARE(componentColor(theme, "elevatedButton", "foreground").rgba(), theme.colors.onPrimary);
        QCOMPARE(component("textButton").value("radius").toInt(), 8);
        QCOMPARE(component("tooltip").value("waitDuration").toInt(), 450);
        QVERIFY(near(componentColor(theme, "feedback", "splashColor").alphaF(), 0.08));
    }

    // "kept" marks accents that already reach the ratio and must come back unchanged: teal on
    // white is at about 6.6:1. The other rows must come back as a different shade.
    void legibleAccent_data()
    {
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("kept");
        // Lays the accent at 15% over an opaque page, the way a badge is filled with its own
        // colour. Orange #FFA726 over white gives about #FFF2DE, far too close to the orange
        // itself for readable text.
        const auto tint = [](QRgb accent, QRgb under) {
            QColor over = QColor::fromRgb(accent);
            over.setAlphaF(0.15f);
            return ColorMath::alphaBlend(over, QColor::fromRgb(under));
        };
        QTest::newRow("orange on its light tint") << QColor(0xFFA726) << tint(0xFFA726, 0xFFFFFF) << 4.5 << false;
        QTest::newRow("green icon on its light tint") << QColor(0x4CAF50) << tint(0x4CAF50, 0xFFFFFF) << 3.0 << false;
        QTest::newRow("red on its dark tint") << QColor(0xEF5350) << tint(0xEF5350, 0x1C1C1E) << 4.5 << false;
        QTest::newRow("blue that reads on the dark page") << QColor(0x42A5F5) << QColor(0x121212) << 4.5 << true;
        QTest::newRow("teal that reads on white") << teal << QColor(Qt::white) << 4.5 << true;
        // White at alpha 200 over white is still white, so this row shows that a background that
        // is not opaque is handled.
        QTest::newRow("yellow on a translucent white") << QColor(0xFFC107) << QColor(255, 255, 255, 200) << 4.5 << false;
    }

    // A grade's or a badge's colour keeps its hue and reaches the ratio on what lies behind it.
    void legibleAccent()
    {
        QFETCH(QColor, accent);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        QFETCH(bool, kept);
        const QColor shade = AppTheme::legibleAccent(accent, background, ratio);
        // A contrast ratio needs an opaque background, so a translucent one is first laid over
        // white; an opaque one passes through the blend unchanged.
        QVERIFY2(testsupport::contrastRatio(shade, ColorMath::alphaBlend(background, Qt::white)) >= ratio, qPrintable(shade.name()));
        QCOMPARE(shade == accent, kept);
        // The shade may get lighter or darker but must stay the same colour; the small allowance
        // covers the rounding of 8-bit channels.
        QVERIFY(qAbs(ColorMath::toHsl(shade).hue - ColorMath::toHsl(accent).hue) < 4);
    }

    void glassSurfacesInTheDark()
    {
        const ThemeData theme = AppTheme::build(Qt::black, plainFont, true, true, teal, 0.8);
        // Dark glass tints the icon button with white, where light glass uses the primary colour.
        QCOMPARE(componentColor(theme, "iconButton", "background").rgb(), QColor(Qt::white).rgb());
        // The glass sheet has a near-black of its own, not the lifted container, which would be
        // #090909 on this black page.
        QCOMPARE(componentColor(theme, "bottomSheet", "background").rgb(), 0xFF060709u);
        QVERIFY(near(componentColor(theme, "bottomSheet", "barrierColor").alphaF(), 0.18));
        QVERIFY(near(componentColor(theme, "popupMenu", "borderColor").alphaF(), 0.08));
        QCOMPARE(theme.components.value("popupMenu").toMap().value("elevation").toInt(), 0);
        QVERIFY(near(componentColor(theme, "chip", "selectedColor").alphaF(), 0.68));
    }

    // The second argument is the blur radius. The dark theme's shadow is much stronger (0.28
    // against 0.06), since a faint one would hardly show on a dark page.
    void softShadow()
    {
        const BoxShadow dark = AppDimens::softShadow(true, 10);
        const BoxShadow light = AppDimens::softShadow(false, 8);
        QVERIFY(near(dark.color.alphaF(), 0.28));
        QVERIFY(near(light.color.alphaF(), 0.06));
        QCOMPARE(light.offset, QPointF(0, 3));
        QCOMPARE(light.blurRadius, 8.0);
        QCOMPARE(dark.spreadRadius, 0.0);
    }

    void themeFollowsTheSettings()
    {
        // Declared first so that the folders exist before the providers are made and go away only
        // after them. The theme comes last because it holds pointers to both providers.
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        FontProvider fonts;
        AppTheme theme(&colors, &fonts);
        QCOMPARE(theme.isDark(), false);
        QCOMPARE(theme.text().value("bodyMedium").value<TextStyle>().family, QStringLiteral("Abyssinica"));
        // The spy starts after construction, so it counts only what the settings cause. The count
        // is read right after setColor(), with no event loop in between, so the theme must rebuild
        // and signal within that call, exactly once.
        QSignalSpy changed(&theme, &AppTheme::changed);

        colors.setColor(QColor::fromRgba(0xFFBE185D));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.colors().value("primary").value<QColor>().rgba(),
                 ColorScheme::tonalSpot(0xFFBE185D, false).primary);

        colors.setLightBgIndex(2);
        QCOMPARE(theme.scaffoldBackground().rgba(), 0xFFF5EDD8u);

        colors.setThemeMode(Appearance::ThemeMode::Dark);
        QVERIFY(theme.isDark());
        QCOMPARE(theme.scaffoldBackground().rgba(), 0xFF1C1C1Eu);
        // The widget palette follows the same switch: its window takes the page background and its
        // text the dark onSurface.
        QCOMPARE(theme.palette().color(QPalette::Window).rgba(), 0xFF1C1C1Eu);
        QCOMPARE(theme.palette().color(QPalette::WindowText).rgba(), 0xFFF1F0EBu);
        QVERIFY(near(theme.softShadow().value("color").value<QColor>().alphaF(), 0.28));

        // The reading font's family reaches the text theme once it has loaded.
        QTRY_VERIFY(fonts.isLoaded());
        fonts.setFont(QStringLiteral("Yebse"));
        QCOMPARE(theme.text().value("bodyMedium").value<TextStyle>().family, QStringLiteral("Yebse"));
        // The dark theme is showing, yet the light one must have the new family too, so a later
        // switch of mode does not bring back the old font.
        QCOMPARE(theme.lightTheme().text.bodyMedium.family, QStringLiteral("Yebse"));
        QCOMPARE(theme.accentColors().size(), 8);
    }
};

VELTRANE_TEST_MAIN(TestAppTheme)
#include "tst_apptheme.moc"
