#pragma once
// The design of a verse card: preset, size, colours and the switches of the card studio, with the
// colour rules that turn them into the card's background, accent, text colour, decoration and text
// shadows, and the design snapshot (JSON) that serves undo, the saved style and "Reset style".
//
// All rules are pure functions of the fields. "Light" means: the WCAG relative luminance of the mean
// background colour is above 0.5; this one test chooses text colour, accent, shadows and textures.

#include "platform/Json.h"
#include "styles/VerseCardStylePreset.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

struct VerseCardSize
{
    QString name;  // "Square"
    QString label; // "1:1"
    double ratio;  // width / height
    QString icon;
};

struct VerseCardTextShadow
{
    QColor color;
    QPointF offset;
    double blur = 0; // blur radius
};

// How the card's box is filled and edged.
struct VerseCardDecoration
{
    QList<QColor> gradient; // top-left to bottom-right, evenly spaced; empty: flat `fill`
    QColor fill;
    double radius = 28;
    double borderWidth = 0; // 0: no border
    QColor borderColor;
    VerseCardTextShadow shadow; // outside the box
};

struct VerseCardDesign
{
    enum class Align { Left, Center };

    std::optional<QRgb> customColor;
    bool useGradient = true;
    bool strokeBorder = false;
    bool embossedText = false;
    QRgb baseColor = 0xFF1B5E20; // the theme's primary colour once the page is built
    int sizeIndex = 0;
    bool showHeading = true;
    double textScale = 1.0;
    Align textAlign = Align::Center;
    int presetIndex = -1;

    static constexpr double minTextScale = 0.7;
    static constexpr double maxTextScale = 1.3;
    static const QList<VerseCardSize> &sizes();
    // The six quick colours of the colour picker.
    static const QList<QRgb> &basicColors();
    // Lightness changed by d (clamped to 0..1); hue, saturation and opacity kept.
    static QColor shade(const QColor &color, double d);

    // The preset's name, "Custom" for no preset.
    QString presetName() const;
    bool isLalibelaStyle() const;
    // Width / height of the chosen size.
    double ratio() const;

    QList<QColor> activeGradientColors() const;
    QColor effectiveBgColor() const;
    bool isLightBg() const;
    QColor accentColor() const;
    QColor textColor() const;
    VerseCardDecoration cardDecoration() const;
    QList<VerseCardTextShadow> premiumTextShadows(double scale) const;

    // {preset, size, gradient, border, emboss, heading, scale, align (0 left, 2 centre), color (ARGB or
    // null)}: everything but the base colour.
    OJson snapshot() const;
    // Sets every field but the base colour from a snapshot, with the default for what is missing or
    // malformed; an empty object resets the design.
    void applyDesign(const OJson &snapshot);

    friend bool operator==(const VerseCardDesign &, const VerseCardDesign &) = default;
};
