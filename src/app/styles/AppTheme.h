#pragma once
// The light and dark themes: the colour scheme derived from the accent (seed) colour with the page
// background laid in, the text theme in the reading font's family, and the styles of the
// components (Qt Quick Controls Basic underneath, styled from here).
//
// AppTheme::build and its helpers are pure functions of their inputs. An AppTheme object follows
// ColorProvider and FontProvider and offers the current theme (light or dark by the theme mode) to
// QML: AppTheme.colors.primary, AppTheme.text.bodyMedium.font, AppTheme.components.card.radius,
// AppTheme.palette for the controls.

#include "platform/ProvidedInstance.h"
#include "styles/ColorScheme.h"
#include "styles/TextStyle.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <span>

class ColorProvider;
class FontProvider;
class QQmlEngine;
class QJSEngine;

// The fifteen text styles of the theme.
struct TextTheme
{
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    struct Role
    {
        const char *name;
        TextStyle TextTheme::*style;
    };
    static std::span<const Role> roles();
    bool operator==(const TextTheme &other) const = default;
};

// One complete theme.
struct ThemeData
{
    bool dark = false;
    bool glass = false;
    QColor seed;
    QColor scaffoldBackground;
    ColorScheme colors;
    TextTheme text;
    QVariantMap components; // component name -> its settings (colours, sizes, text styles)
    bool operator==(const ThemeData &other) const = default;
};

class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(bool glass READ glass NOTIFY changed)
    Q_PROPERTY(QColor seed READ seed NOTIFY changed)
    Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground NOTIFY changed)
    // Kept as objects updated in place: a binding reads one role, not a fresh map of them all, and is
    // told only when its role changes.
    Q_PROPERTY(QQmlPropertyMap *colors READ colorsForQml CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *text READ textForQml CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *components READ componentsForQml CONSTANT)
    Q_PROPERTY(QVariantMap softShadow READ softShadow NOTIFY changed)
    Q_PROPERTY(QVariantList lightBackgrounds READ lightBackgrounds CONSTANT)
    Q_PROPERTY(QVariantList darkBackgrounds READ darkBackgrounds CONSTANT)
    Q_PROPERTY(QVariantList accentColors READ accentColors CONSTANT)

public:
    // Follows colors (required) and fonts (may be null, or not loaded yet: then plain "Abyssinica").
    explicit AppTheme(ColorProvider *colors, FontProvider *fonts = nullptr, QObject *parent = nullptr);

    // A complete theme from the page background, the font style (family and fallbacks), the
    // brightness, the glass flag, the seed colour and the glass transparency (0 .. 0.95).
    static ThemeData build(const QColor &background, const TextStyle &fontStyle, bool dark, bool glass,
                           const QColor &seed, double glassTransparency);
    static ThemeData light(const QColor &background, const TextStyle &fontStyle, bool glass, const QColor &seed,
                           double glassTransparency)
    {
        return build(background, fontStyle, false, glass, seed, glassTransparency);
    }
    static ThemeData dark(const QColor &background, const TextStyle &fontStyle, bool glass, const QColor &seed,
                          double glassTransparency)
    {
        return build(background, fontStyle, true, glass, seed, glassTransparency);
    }
    static TextTheme textTheme(const TextStyle &fontStyle, const QColor &color);
    // The alpha of a glass tint: base at the default transparency 0.8, falling to 0 towards 1.
    Q_INVOKABLE static double glassAlpha(double base, double glassTransparency);
    // The colour of text and icons on a filled surface of the current theme: the scheme's own on-colour
    // on its primary, secondary, tertiary and error colours (dark on the dark theme's light ones),
    // otherwise white or near-black, whichever stands out more from the fill.
    Q_INVOKABLE QColor onColor(const QColor &fill) const;
    static QColor onColor(const ColorScheme &scheme, const QColor &fill);
    // An accent colour (a grade's, a badge's) for text or an icon on the background it lies on (a
    // faint tint of the accent, the page): the accent itself when it reaches the ratio there (4.5:1
    // for text, 3:1 for large text and icons), otherwise the nearest shade of its hue that does,
    // darker on a light background and lighter on a dark one.
    Q_INVOKABLE static QColor legibleAccent(const QColor &accent, const QColor &background, double ratio = 4.5);

    // The themes of the current settings.
    const ThemeData &lightTheme() const { return m_light; }
    const ThemeData &darkTheme() const { return m_dark; }
    const ThemeData &current() const;

    bool isDark() const { return current().dark; }
    bool glass() const { return current().glass; }
    QColor seed() const { return current().seed; }
    QColor scaffoldBackground() const { return current().scaffoldBackground; }
    QVariantMap colors() const;
    QVariantMap text() const;
    QVariantMap components() const { return current().components; }
    QQmlPropertyMap *colorsForQml() { return &m_colorsForQml; }
    QQmlPropertyMap *textForQml() { return &m_textForQml; }
    QQmlPropertyMap *componentsForQml() { return &m_componentsForQml; }
    // The current theme as a palette for the controls.
    QPalette palette() const;
    QVariantMap softShadow() const;
    QVariantList lightBackgrounds() const;
    QVariantList darkBackgrounds() const;
    QVariantList accentColors() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QPointer<ColorProvider> m_colorProvider;
    QPointer<FontProvider> m_fontProvider;
    ThemeData m_light;
    ThemeData m_dark;
    bool m_isDark = false;
    bool m_built = false;
    QQmlPropertyMap m_colorsForQml;
    QQmlPropertyMap m_textForQml;
    QQmlPropertyMap m_componentsForQml;
};

// AppTheme in QML: the singleton the start-up provides (ProvidedInstance<AppTheme>::provide).
struct AppThemeForQml
{
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static AppTheme *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<AppTheme>::forQml(); }
};
