/*
 * Turns the settings held by two providers into a light and a dark ThemeData, and hands the one in
 * use to QML, to the application palette and font, and to Quick windows. build works in a fixed
 * sequence: the colour scheme, then the text styles coloured from it, then the component settings
 * that read both. rebuild runs at construction and on each provider's change signal; it stores the
 * new themes first, because current(), palette(), colors() and text() read those members. Windows
 * already open are repainted by rebuild, and those shown later by the event filter. The contrast
 * helpers onColor and legibleAccent stand apart from this path and keep no state.
 */
#include "styles/AppTheme.h"

#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppDimens.h"
#include "styles/ColorMath.h"
#include "styles/Palettes.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <utility>
#include <algorithm>
#include <cmath>

namespace {
const QColor white = QColor::fromRgba(0xFFFFFFFF);
const QColor black = QColor::fromRgba(0xFF000000);

QColor withAlpha(const QColor &color, double alpha)
{
    return ColorMath::withOpacity(color, alpha);
}

// Each channel moved from `from` towards `to` by t, rounded.
QColor mix(const QColor &from, const QColor &to, double t)
{
    // Adding 0.5 before floor rounds to the nearest whole number whether the channel rises or
    // falls: 255 towards 0 by 0.07 gives 237.15 and so 237. A plain int cast would only cut the
    // fraction off.
    const auto channel = [t](int a, int b) { return std::clamp(int(std::floor(a + (b - a) * t + 0.5)), 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

// fromRgba keeps the alpha byte of the scheme's value; the QColor constructor that takes a QRgb
// would ignore it.
QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// Wraps the style in a QVariant so that it can sit in the same map as plain numbers and colours.
QVariant styleValue(const TextStyle &style)
{
    return QVariant::fromValue(style);
}

// A copy of the style with some parts replaced. A size or weight of 0 and an invalid colour mean
// "keep what the style has", so a caller names only what differs.
TextStyle adjusted(TextStyle style, double size, int weight, const QColor &color)
{
    if (size > 0)
        style.size = size;
    if (weight > 0)
        style.weight = weight;
    if (color.isValid())
        style.color = color;
    return style;
}

// The settings of every component, as the views read them.
QVariantMap componentStyles(const ThemeData &theme, const QColor &background, double transparency)
{
    // The theme's colours and text styles must be filled in before this runs. The transparency is
    // used only in glass mode, so without glass two different transparencies give equal maps.
    const bool dark = theme.dark;
    const bool glass = theme.glass;
    const ColorScheme &s = theme.colors;
    const TextTheme &text = theme.text;
    const QColor primary = color(s.primary);
    const QColor outlineVariant = color(s.outlineVariant);
    const QColor onSurface = color(s.onSurface);
    const QColor onSurfaceVariant = color(s.onSurfaceVariant);
    const QColor transparent = QColor(Qt::transparent);
    // The base is the alpha wanted at transparency 0.8; glassAlpha scales it from there. Tints
    // made with withAlpha directly keep a fixed alpha and do not follow the transparency setting.
    const auto glassy = [transparency](const QColor &c, double base) {
        return withAlpha(c, AppTheme::glassAlpha(base, transparency));
    };
    // Glass sheets, dialogs and menus are tinted from this near-black or white, not from the
    // scheme's containers, so the accent and the page background do not colour them.
    const QColor glassSheet = dark ? QColor::fromRgba(0xFF060709) : white;
    // Shared by the dialog and the popup menu, so a change here moves both.
    const QColor dialogColor = glass ? glassy(glassSheet, 0.4) : color(s.surfaceContainerHigh);

    QVariantMap c;
    // In glass mode the bar is fully transparent and the page shows through. On the light theme
    // the foreground is the seed as the user chose it, not the scheme's primary, which is derived
    // from it.
    c["appBar"] = QVariantMap{
        {"background", glass ? transparent : background},
        {"foreground", dark ? white : theme.seed},
        {"iconColor", dark ? white : theme.seed},
        {"actionIconSize", 24},
        {"actionIconColor", dark ? withAlpha(white, 0.7) : theme.seed},
        {"elevation", 0},
        {"scrolledUnderElevation", 0},
        {"centerTitle", true},
        {"titleStyle", styleValue(adjusted(text.titleLarge, 20, 700, dark ? white : onSurface))},
        {"systemBarsLightIcons", dark},
    };
    c["iconButton"] = QVariantMap{
        {"minimumSize", 48},
        {"circular", true},
        {"background", glass ? glassy(dark ? white : primary, 0.08) : transparent},
    };
    c["listTile"] = QVariantMap{
        {"iconColor", primary},
        {"textColor", onSurface},
        {"horizontalPadding", 16},
        {"verticalPadding", 4},
        {"minimumHeight", 56},
    };
    c["card"] = QVariantMap{
        {"color", glass ? glassy(color(s.surfaceContainerLow), 0.2) : color(s.surfaceContainerLow)},
        {"elevation", 0},
        {"margin", 0},
        {"radius", 16},
        {"borderColor", withAlpha(outlineVariant, 0.45)},
    };
    // On the light theme without glass this is the lowest container, which build sets to the page
    // background itself. With glass its base alpha of 0.3 makes it lighter than a dialog's 0.4.
    const QColor sheetColor = glass ? glassy(glassSheet, 0.3)
                                    : color(dark ? s.surfaceContainerLow : s.surfaceContainerLowest);
    c["bottomSheet"] = QVariantMap{
        {"background", sheetColor},
        {"modalBackground", sheetColor},
        // The toolkit's usual modal barrier when not in glass mode.
        {"barrierColor", glass ? withAlpha(black, dark ? 0.18 : 0.12) : withAlpha(black, 0.54)},
        {"elevation", 0},
        {"topRadius", 28},
        {"showDragHandle", true},
    };
    c["dialog"] = QVariantMap{
        {"background", dialogColor},
        {"elevation", 0},
        {"radius", 20},
        {"titleStyle", styleValue(adjusted(text.titleLarge, 0, 700, QColor()))},
        {"contentStyle", styleValue([&] {
             // Size and weight stay those of bodyMedium; the height has to be set separately
             // because adjusted has no parameter for it.
             TextStyle style = adjusted(text.bodyMedium, 0, 0, onSurfaceVariant);
             style.height = 1.4;
             return style;
         }())},
    };
    // The glass menu has no elevation and relies on a faint white border for its edge: 0.08 on
    // dark, 0.52 on light.
    c["popupMenu"] = QVariantMap{
        {"color", dialogColor},
        {"radius", 20},
        {"borderColor", glass ? withAlpha(white, dark ? 0.08 : 0.52) : outlineVariant},
        {"elevation", glass ? 0 : 3},
    };
    // These colours are fixed for each brightness and follow neither the accent nor glass. Both
    // backgrounds are dark, which is why the text is white on the light theme too.
    c["snackBar"] = QVariantMap{
        {"background", QColor::fromRgba(dark ? 0xFF2C2C2E : 0xFF1C1C1E)},
        {"actionColor", QColor::fromRgba(dark ? 0xFF64B5F6 : 0xFF38BDF8)},
        {"contentStyle", styleValue(adjusted(text.bodyMedium, 0, 600, white))},
        {"elevation", 4},
        {"radius", 12},
        {"floating", true},
        {"inset", 16},
    };
    // The strongest container tone, which sets fields and chips off from the page. In glass mode
    // both use it at a base alpha of 0.2.
    const QColor highest = color(s.surfaceContainerHighest);
    c["textField"] = QVariantMap{
        {"fillColor", glass ? glassy(highest, 0.2) : highest},
        {"borderWidth", 0},
        {"radius", 12},
        {"focusedBorderColor", primary},
        {"focusedBorderWidth", 1.5},
        {"hintStyle", styleValue(adjusted(text.bodyMedium, 0, 0, withAlpha(onSurfaceVariant, 0.7)))},
        {"horizontalPadding", 16},
        {"verticalPadding", 12},
    };
    const QColor primaryContainer = color(s.primaryContainer);
    // The selected chip keeps the fixed alpha 0.68 in glass mode, so it stays distinct from the
    // others even when a high transparency has almost faded their background.
    c["chip"] = QVariantMap{
        {"background", glass ? glassy(highest, 0.2) : highest},
        {"selectedColor", glass ? withAlpha(primaryContainer, 0.68) : primaryContainer},
        {"borderWidth", 0},
        {"radius", 8},
        {"labelStyle", styleValue(text.labelLarge)},
    };
    c["divider"] = QVariantMap{
        {"color", withAlpha(outlineVariant, dark ? 0.4 : 0.6)},
        {"thickness", 0.5},
        {"space", 0.5},
    };
    c["slider"] = QVariantMap{
        {"trackHeight", 4},
        {"activeTrackColor", primary},
        {"thumbColor", primary},
        {"inactiveTrackColor", withAlpha(primary, 0.15)},
        {"overlayColor", withAlpha(primary, 0.12)},
    };
    // Only the weight changes. The style still carries the text theme's onSurface colour, while a
    // button's own text colour is given apart from it as "foreground".
    const QVariant buttonLabel = styleValue(adjusted(text.labelLarge, 0, 600, QColor()));
    c["filledButton"] = QVariantMap{
        {"minimumSize", 48},
        {"horizontalPadding", 24},
        {"verticalPadding", 12},
        {"radius", 12},
        {"textStyle", buttonLabel},
        {"background", primary},
        {"foreground", color(s.onPrimary)},
    };
    // toMap returns a copy, so the added elevation does not reach the filled button. This must
    // come after filledButton is set, or the elevated button would hold nothing but its elevation.
    QVariantMap elevated = c["filledButton"].toMap();
    elevated.insert("elevation", 0);
    c["elevatedButton"] = elevated;
    c["textButton"] = QVariantMap{
        {"minimumSize", 48},
        {"foreground", primary},
        {"radius", 8},
        {"textStyle", buttonLabel},
    };
    c["outlinedButton"] = QVariantMap{
        {"minimumSize", 48},
        {"foreground", primary},
        {"borderColor", outlineVariant},
        {"horizontalPadding", 24},
        {"verticalPadding", 12},
        {"radius", 12},
    };
    c["tooltip"] = QVariantMap{{"preferBelow", true}, {"waitDuration", 450}};
    c["feedback"] = QVariantMap{
        {"splashColor", withAlpha(primary, 0.08)},
        {"highlightColor", withAlpha(primary, 0.04)},
    };
    return c;
}

// Keeps the order of the palette, so a position in the QML list is also the index in the source
// list.
QVariantList namedColors(const QList<NamedColor> &colors)
{
    QVariantList list;
    for (const NamedColor &c : colors)
        list.append(QVariantMap{{"name", c.name}, {"color", c.color}});
    return list;
}
} // namespace

std::span<const TextTheme::Role> TextTheme::roles()
{
    // The array is static because the span only points at it and must stay valid after the return.
    // Each name becomes a key of the QML text map, so renaming one breaks the bindings that read
    // it.
    static const Role list[] = {
        {"displayLarge", &TextTheme::displayLarge},   {"displayMedium", &TextTheme::displayMedium},
        {"displaySmall", &TextTheme::displaySmall},   {"headlineLarge", &TextTheme::headlineLarge},
        {"headlineMedium", &TextTheme::headlineMedium}, {"headlineSmall", &TextTheme::headlineSmall},
        {"titleLarge", &TextTheme::titleLarge},       {"titleMedium", &TextTheme::titleMedium},
        {"titleSmall", &TextTheme::titleSmall},       {"bodyLarge", &TextTheme::bodyLarge},
        {"bodyMedium", &TextTheme::bodyMedium},       {"bodySmall", &TextTheme::bodySmall},
        {"labelLarge", &TextTheme::labelLarge},       {"labelMedium", &TextTheme::labelMedium},
        {"labelSmall", &TextTheme::labelSmall},
    };
    return list;
}

double AppTheme::glassAlpha(double base, double glassTransparency)
{
    // With base 0.4, transparency 0.8 gives 0.4 * 0.2 / 0.2 = 0.4 and 0.95 gives 0.1. At 0.5 the
    // result is already 1.0, and below that the clamp holds it there, so a tint turns opaque well
    // before the transparency reaches 0.
    return std::clamp(base * (1.0 - glassTransparency) / 0.2, 0.0, 1.0);
}

QColor AppTheme::onColor(const QColor &fill) const
{
    return onColor(current().colors, fill);
}

QColor AppTheme::onColor(const ColorScheme &scheme, const QColor &fill)
{
    // Alpha is masked out of the comparison below, so a translucent primary still counts as
    // primary. The pairs are tried in order, and the first match decides if two roles share a
    // colour.
    const QRgb rgb = fill.rgb();
    const std::pair<QRgb, QRgb> pairs[] = {{scheme.primary, scheme.onPrimary},
                                           {scheme.secondary, scheme.onSecondary},
                                           {scheme.tertiary, scheme.onTertiary},
                                           {scheme.error, scheme.onError}};
    for (const auto &[surface, on] : pairs)
        if ((surface & RGB_MASK) == (rgb & RGB_MASK))
            return QColor::fromRgb(on);
    // White reads on a fill darker than this luminance; near-black (0xFF1B1B1F) on a lighter one.
    const double luminance = ColorMath::relativeLuminance(fill);
    const QColor nearBlack(0x1B, 0x1B, 0x1F);
    // Both figures are contrast ratios, (lighter + 0.05) / (darker + 0.05), with 1 as the
    // luminance of white. A fill of luminance 0.5 gives white only 1.05 / 0.55, about 1.9, so
    // near-black wins. A tie goes to white.
    const double onWhite = 1.05 / (luminance + 0.05);
    const double onBlack = (luminance + 0.05) / (ColorMath::relativeLuminance(nearBlack) + 0.05);
    return onWhite >= onBlack ? QColor(Qt::white) : nearBlack;
}

QColor AppTheme::legibleAccent(const QColor &accent, const QColor &background, double ratio)
{
    // A contrast ratio needs one solid colour behind the text, so white is taken as the layer
    // under a translucent background.
    const QColor under = ColorMath::alphaBlend(background, Qt::white);
    const double behind = ColorMath::relativeLuminance(under);
    // Taking the larger luminance as the numerator keeps the ratio at 1 or more, whichever of the
    // two colours is lighter.
    const auto contrast = [behind](const QColor &color) {
        const double l = ColorMath::relativeLuminance(color);
        return (std::max(l, behind) + 0.05) / (std::min(l, behind) + 0.05);
    };
    // The accent is measured as if opaque; when it passes, the caller gets its own colour back
    // unchanged, alpha included.
    QColor opaque = accent;
    opaque.setAlphaF(1);
    if (contrast(opaque) >= ratio)
        return accent;
    // Towards black on a background that stands out more from black, towards white otherwise; a
    // little past the ratio, since the surface a caller names is seldom exactly what lies behind.
    const bool darker = (behind + 0.05) / 0.05 >= 1.05 / (behind + 0.05);
    ColorMath::Hsl hsl = ColorMath::toHsl(opaque);
    // A hundred steps of 0.01 cover the whole lightness range, so the search reaches black or
    // white from any start. Hue and saturation are left alone.
    for (int step = 0; step < 100; ++step) {
        hsl.lightness = std::clamp(hsl.lightness + (darker ? -0.01 : 0.01), 0.0, 1.0);
        const QColor shade = ColorMath::fromHsl(hsl);
        if (contrast(shade) >= ratio + 0.3)
            return shade;
    }
    // Reached when no shade gets past the ratio plus 0.3. On a background of luminance 0.18 even
    // black gives only 0.23 / 0.05 = 4.6, short of the 4.8 that a ratio of 4.5 asks for, so the
    // end of the range is the best on offer.
    return ColorMath::fromHsl(hsl);
}

TextTheme AppTheme::textTheme(const TextStyle &fontStyle, const QColor &color)
{
    // Only the family and fallbacks are taken from the font style. Its size, weight and colour are
    // not used, so the reading size set by the user does not change these styles.
    TextStyle base;
    base.family = fontStyle.family;
    // The font style's own fallbacks first, then the Ethiopic and colour-emoji families.
    base.fallbacks = fontStyle.fallbacks + FontProvider::fallbackFamilies();
    base.color = color;
    const auto style = [&base](double size, int weight, double height) {
        TextStyle s = base;
        s.size = size;
        s.weight = weight;
        s.height = height;
        return s;
    };
    TextTheme t;
    t.displayLarge = style(57, 400, 1.12);
    t.displayMedium = style(45, 400, 1.16);
    t.displaySmall = style(36, 400, 1.22);
    t.headlineLarge = style(32, 700, 1.25);
    t.headlineMedium = style(28, 700, 1.29);
    t.headlineSmall = style(24, 600, 1.33);
    t.titleLarge = style(22, 700, 1.27);
    t.titleMedium = style(16, 600, 1.5);
    t.titleSmall = style(14, 600, 1.43);
    t.bodyLarge = style(16, 400, 1.65);
    t.bodyMedium = style(14, 400, 1.55);
    t.bodySmall = style(12, 400, 1.33);
    t.labelLarge = style(14, 600, 1.43);
    t.labelMedium = style(12, 600, 1.33);
    t.labelSmall = style(11, 600, 1.45);
    return t;
}

ThemeData AppTheme::build(const QColor &background, const TextStyle &fontStyle, bool dark, bool glass,
                          const QColor &seed, double glassTransparency)
{
    ThemeData theme;
    theme.dark = dark;
    theme.glass = glass;
    theme.seed = seed;
    theme.scaffoldBackground = background;

    ColorScheme &s = theme.colors;
    // The whole scheme comes from the seed first; the surface roles and their text colours are
    // then overwritten below. Assigning the scheme later would undo them.
    s = ColorScheme::tonalSpot(seed.rgba(), dark);
    // The page background and its containers, lifted towards white (dark) or lowered towards black.
    const QColor towards = dark ? white : black;
    // The first step is for dark, the second for light. For the highest container, a dark channel
    // of 18 rises to 42 (0.1 towards 255), and a light one of 255 falls to 237 (0.07 towards 0).
    const auto lifted = [&](double darkStep, double lightStep) {
        return mix(background, towards, dark ? darkStep : lightStep).rgba();
    };
    s.surface = background.rgba();
    s.surfaceContainerLowest = background.rgba();
    s.surfaceContainerLow = lifted(0.035, 0.02);
    s.surfaceContainer = lifted(0.055, 0.035);
    s.surfaceContainerHigh = lifted(0.075, 0.05);
    s.surfaceContainerHighest = lifted(0.1, 0.07);
    // Fixed text colours, so that body text stays the same whatever accent is chosen.
    s.onSurface = dark ? 0xFFF1F0EB : 0xFF222723;
    s.onSurfaceVariant = dark ? 0xFFC3C7C2 : 0xFF535D56;

    // Needs the final onSurface from above, and componentStyles in turn reads theme.text, so these
    // two lines cannot change places.
    theme.text = textTheme(fontStyle, color(s.onSurface));
    theme.components = componentStyles(theme, background, glassTransparency);
    return theme;
}

AppTheme::AppTheme(ColorProvider *colors, FontProvider *fonts, QObject *parent)
    : QObject(parent), m_colorProvider(colors), m_fontProvider(fonts)
{
    Q_ASSERT(colors);
    connect(colors, &ColorProvider::changed, this, &AppTheme::rebuild);
    if (fonts)
        connect(fonts, &FontProvider::changed, this, &AppTheme::rebuild);
    // Without a GUI application there are no windows to follow, so the filter is left out; the
    // themes themselves are still built.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QCoreApplication::instance()->installEventFilter(this);
    // Fills the themes and the QML maps before the constructor returns, so no reader meets the
    // empty defaults.
    rebuild();
}

// Qt Quick controls take their colours from the window's own palette, not the application's: hand
// the theme's roles to a Quick window (the Basic style's highlighted button, scroll bars, fields),
// with those of a disabled control.
static void applyToQuickWindow(QQuickWindow *window, const QPalette &p)
{
    // The names are the property names of Qt Quick's palette object, whose class is not public
    // API; it can therefore only be reached through the property system, by name.
    static const std::pair<QPalette::ColorRole, const char *> roles[] = {
        {QPalette::Window, "window"},       {QPalette::WindowText, "windowText"},
        {QPalette::Base, "base"},           {QPalette::AlternateBase, "alternateBase"},
        {QPalette::Text, "text"},           {QPalette::PlaceholderText, "placeholderText"},
        {QPalette::Button, "button"},       {QPalette::ButtonText, "buttonText"},
        {QPalette::BrightText, "brightText"}, {QPalette::Highlight, "highlight"},
        {QPalette::HighlightedText, "highlightedText"}, {QPalette::Light, "light"},
        {QPalette::Midlight, "midlight"},   {QPalette::Mid, "mid"},
        {QPalette::Dark, "dark"},           {QPalette::Shadow, "shadow"},
        {QPalette::ToolTipBase, "toolTipBase"}, {QPalette::ToolTipText, "toolTipText"},
        {QPalette::Link, "link"},           {QPalette::LinkVisited, "linkVisited"},
    };
    // A window that offers no such object is left with the palette it has.
    QObject *quickPalette = window->property("palette").value<QObject *>();
    if (!quickPalette)
        return;
    for (const auto &[role, name] : roles)
        quickPalette->setProperty(name, p.color(role));
    // The roles above set every group; a disabled control's colours are set after them.
    if (QObject *disabled = quickPalette->property("disabled").value<QObject *>())
        for (const auto &[role, name] : roles)
            disabled->setProperty(name, p.color(QPalette::Disabled, role));
}

// Installed on the application, this sees the events of its objects of every kind, so it first
// tests the event type and only then casts the object.
bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A window made after the last change (a dialog's own window, a view opened later) gets the
    // theme when it is shown: it starts with the toolkit's default palette.
    if (event->type() == QEvent::Show)
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            applyToQuickWindow(window, palette());
    // The base class returns false, so the show event still reaches the window.
    return QObject::eventFilter(watched, event);
}

// Only the values that changed notify their bindings.
static void fill(QQmlPropertyMap &map, const QVariantMap &values)
{
    // Keys are added or replaced, never removed; that works because each theme yields the same set
    // of keys. A component is one entry holding a whole map, so a change to a card's colour also
    // reruns the bindings on its radius.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
}

void AppTheme::rebuild()
{
    // The provider is held by QPointer, which turns null when it is destroyed; the last themes
    // then stay in use.
    if (!m_colorProvider)
        return;
    const ColorProvider &c = *m_colorProvider;
    // Until the reading font has loaded, the themes use a plain "Abyssinica" style.
    const TextStyle fontStyle = m_fontProvider && m_fontProvider->isLoaded() ? m_fontProvider->fontStyle()
                                                                             : TextStyle{FontProvider::defaultFamily};
    // Both themes are built on each run, so lightTheme() and darkTheme() are current whichever
    // mode is on. With glass off, moving the transparency produces equal themes and ends at the
    // comparison below.
    ThemeData lightTheme = light(Palettes::background(false, c.lightBgIndex()), fontStyle, c.glassUiEnabled(),
                                 c.colorSchemeSeed(), c.glassTransparency());
    ThemeData darkTheme = dark(Palettes::background(true, c.darkBgIndex()), fontStyle, c.glassUiEnabled(),
                               c.colorSchemeSeed(), c.glassTransparency());
    // A change of a setting the theme does not follow (the font size, a switch) leaves it as it is,
    // and the bindings made on it are not run again.
    if (m_built && lightTheme == m_light && darkTheme == m_dark && c.isDarkMode() == m_isDark)
        return;
    // On the first run the flag lets the code past the comparison, so the maps get filled and the
    // palette set even if the themes happened to equal the defaults.
    m_built = true;
    m_light = std::move(lightTheme);
    m_dark = std::move(darkTheme);
    m_isDark = c.isDarkMode();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // palette() reads the members stored just above, so it must not be called before them.
        QGuiApplication::setPalette(palette());
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
                applyToQuickWindow(quickWindow, palette());
        // Every text and control made from now on without a family of its own is set in the reading
        // font with its Ethiopic fallbacks, not the toolkit's face (which draws Ethiopic smaller).
        QFont font = QGuiApplication::font();
        // Only the families are replaced; the size and other traits of the application font stay.
        font.setFamilies(fontStyle.font().families());
        QGuiApplication::setFont(font);
    }
    // The maps are filled before the signal goes out, so a handler of changed() that reads them
    // finds the new theme.
    fill(m_colorsForQml, colors());
    fill(m_textForQml, text());
    fill(m_componentsForQml, components());
    emit changed();
}


// The reference points at a member that the next rebuild overwrites; copy the theme to keep it
// beyond that.
const ThemeData &AppTheme::current() const
{
    return m_isDark ? m_dark : m_light;
}

QVariantMap AppTheme::colors() const
{
    QVariantMap map;
    // The role table pairs each name with a pointer to a member of ColorScheme, so a role added to
    // that table shows up here without a change.
    for (const auto &role : ColorScheme::roles())
        map.insert(QString::fromLatin1(role.name), color(current().colors.*role.color));
    return map;
}

QVariantMap AppTheme::text() const
{
    QVariantMap map;
    for (const auto &role : TextTheme::roles())
        map.insert(QString::fromLatin1(role.name), styleValue(current().text.*role.style));
    return map;
}

QPalette AppTheme::palette() const
{
    const ColorScheme &s = current().colors;
    QPalette p;
    // Setting a role without naming a group writes it for the active, inactive and disabled groups
    // alike. The disabled colours must therefore come last, or these lines would overwrite them.
    p.setColor(QPalette::Window, current().scaffoldBackground);
    p.setColor(QPalette::WindowText, color(s.onSurface));
    p.setColor(QPalette::Base, color(s.surfaceContainerHighest));
    p.setColor(QPalette::AlternateBase, color(s.surfaceContainerLow));
    p.setColor(QPalette::Text, color(s.onSurface));
    p.setColor(QPalette::PlaceholderText, color(s.onSurfaceVariant)); // a hint is read before anything is typed
    p.setColor(QPalette::Button, color(s.surfaceContainerHigh));
    p.setColor(QPalette::ButtonText, color(s.primary));
    p.setColor(QPalette::BrightText, color(s.onPrimary)); // text of a highlighted button
    p.setColor(QPalette::Highlight, color(s.primary));
    p.setColor(QPalette::HighlightedText, color(s.onPrimary));
    p.setColor(QPalette::Light, color(s.surfaceContainerLowest));
    p.setColor(QPalette::Midlight, color(s.surfaceContainer));
    p.setColor(QPalette::Mid, color(s.outlineVariant));
    p.setColor(QPalette::Dark, color(s.primary)); // face of a highlighted button
    p.setColor(QPalette::Shadow, color(s.shadow));
    p.setColor(QPalette::ToolTipBase, color(s.inverseSurface));
    p.setColor(QPalette::ToolTipText, color(s.inverseOnSurface));
    p.setColor(QPalette::Link, color(s.primary));
    p.setColor(QPalette::LinkVisited, color(s.tertiary));
    // A control that takes no input shows it: its text and icon fade to a faint onSurface, its face
    // to a fainter one, so that no enabled control looks like a disabled one.
    const QColor faded = withAlpha(color(s.onSurface), 0.38);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::BrightText, QPalette::HighlightedText, QPalette::Link})
        p.setColor(QPalette::Disabled, role, faded);
    const QColor face = withAlpha(color(s.onSurface), 0.12);
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Dark, QPalette::Highlight})
        p.setColor(QPalette::Disabled, role, face);
    return p;
}

QVariantMap AppTheme::softShadow() const
{
    // The blur passed is 0 because it is not part of the returned map; a view picks its own and
    // takes the colour, offset and spread from here.
    const BoxShadow shadow = AppDimens::softShadow(isDark(), 0);
    return {{"color", shadow.color},
            {"horizontalOffset", shadow.offset.x()},
            {"verticalOffset", shadow.offset.y()},
            {"spread", shadow.spreadRadius}};
}

// These three are CONSTANT properties, which QML does not watch for changes, so the lists must
// stay the same while the program runs.
QVariantList AppTheme::lightBackgrounds() const { return namedColors(Palettes::lightBackgrounds()); }
QVariantList AppTheme::darkBackgrounds() const { return namedColors(Palettes::darkBackgrounds()); }
QVariantList AppTheme::accentColors() const { return namedColors(Palettes::accentColors()); }
