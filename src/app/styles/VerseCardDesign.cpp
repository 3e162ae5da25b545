/*
 * Derives what a verse card needs for drawing from the design's few fields, and converts the
 * design to and from JSON. activeGradientColors picks the colours, effectiveBgColor averages them,
 * and isLightBg judges that mean to steer accent, text colour, decoration and shadows. None of
 * these results is stored, so a changed field takes effect at the next call. snapshot and
 * applyDesign are counterparts and must agree on their keys.
 */
#include "styles/VerseCardDesign.h"

#include "styles/ColorMath.h"

#include <cmath>

namespace {
const QRgb gold = 0xFFD4A843;
} // namespace

const QList<VerseCardSize> &VerseCardDesign::sizes()
{
    static const QList<VerseCardSize> all{
        {QStringLiteral("Square"), QStringLiteral("1:1"), 1.0, QStringLiteral("crop_square")},
        {QStringLiteral("Portrait"), QStringLiteral("4:5"), 0.8, QStringLiteral("crop_portrait")},
        {QStringLiteral("Photo"), QStringLiteral("3:4"), 0.75, QStringLiteral("crop_5_4")},
        {QStringLiteral("Story"), QStringLiteral("9:16"), 0.5625, QStringLiteral("smartphone")},
        {QStringLiteral("Landscape"), QStringLiteral("16:9"), 16.0 / 9.0, QStringLiteral("crop_landscape")},
    };
    return all;
}

const QList<QRgb> &VerseCardDesign::basicColors()
{
    static const QList<QRgb> colors{0xFF20423A, 0xFF8E44AD, 0xFFD35400, 0xFF16A085, 0xFF7F8C8D, 0xFF2C3E50};
    return colors;
}

QColor VerseCardDesign::shade(const QColor &color, double d)
{
    ColorMath::Hsl hsl = ColorMath::toHsl(color);
    hsl.lightness = std::clamp(hsl.lightness + d, 0.0, 1.0);
    return ColorMath::fromHsl(hsl);
}

QString VerseCardDesign::presetName() const
{
    const QList<VerseCardStylePreset> &presets = VerseCardStylePreset::all();
    return presetIndex >= 0 && presetIndex < presets.size() ? presets.at(presetIndex).name : QStringLiteral("Custom");
}

// Recognised by name, so renaming this entry in the preset list would switch off its own accent
// and text colours.
bool VerseCardDesign::isLalibelaStyle() const
{
    return presetName() == QLatin1String("Lalibela");
}

double VerseCardDesign::ratio() const
{
    // An index of 9 uses the last size, Landscape, and -1 the first, Square.
    return sizes().at(std::clamp(sizeIndex, 0, int(sizes().size()) - 1)).ratio;
}

// The first source that applies wins: the preset with three colours, then the custom colour, then
// the base colour. The last two give a lighter and a darker shade: lightness 0.30 becomes 0.36 and
// 0.18 for a custom colour, 0.36 and 0.16 for the base colour. The list is never empty, so callers
// may use first().
QList<QColor> VerseCardDesign::activeGradientColors() const
{
    const QList<VerseCardStylePreset> &presets = VerseCardStylePreset::all();
    if (presetIndex >= 0 && presetIndex < presets.size()) {
        const VerseCardStylePreset &preset = presets.at(presetIndex);
        return {QColor::fromRgba(preset.colors[0]), QColor::fromRgba(preset.colors[1]), QColor::fromRgba(preset.colors[2])};
    }
    if (customColor)
        return {shade(QColor::fromRgba(*customColor), 0.06), shade(QColor::fromRgba(*customColor), -0.12)};
    return {shade(QColor::fromRgba(baseColor), 0.06), shade(QColor::fromRgba(baseColor), -0.14)};
}

QColor VerseCardDesign::effectiveBgColor() const
{
    QList<QColor> colors = activeGradientColors();
    if (!useGradient)
        colors = colors.mid(0, 1);
    // The k-th further colour is blended in by 1 / (k + 1): equal weights.
    double r = colors.first().redF(), g = colors.first().greenF(), b = colors.first().blueF();
    // Channel values 0.9, 0.6 and 0.3 move the mean from 0.9 to 0.75 and then to 0.6.
    for (qsizetype k = 1; k < colors.size(); ++k) {
        const double t = 1.0 / double(k + 1);
        r += (colors.at(k).redF() - r) * t;
        g += (colors.at(k).greenF() - g) * t;
        b += (colors.at(k).blueF() - b) * t;
    }
    const auto channel = [](double c) { return int(std::lround(c * 255)); };
    // Built from three channels only, so the mean is opaque even if a custom colour has a lower
    // alpha.
    return QColor(channel(r), channel(g), channel(b));
}

bool VerseCardDesign::isLightBg() const
{
    return ColorMath::relativeLuminance(effectiveBgColor()) > 0.5;
}

QColor VerseCardDesign::accentColor() const
{
    if (isLalibelaStyle())
        return QColor::fromRgba(gold);
    const QList<QColor> colors = activeGradientColors();
    // Only presets carry a third colour, their accent. The size test also covers an index past the
    // list, such as 12, for which activeGradientColors returns two shades.
    if (presetIndex >= 0 && colors.size() > 2)
        return colors.last();
    if (isLightBg())
        return QColor::fromRgba(gold);
    return ColorMath::withOpacity(Qt::white, 0.6);
}

QColor VerseCardDesign::textColor() const
{
    if (isLalibelaStyle())
        return QColor::fromRgba(0xFF101820);
    // The text keeps the background's hue at a fixed lightness, with less saturation so that it is
    // only tinted: 0.8 becomes 0.44 on a light background and 0.2 on a dark one.
    ColorMath::Hsl hsl = ColorMath::toHsl(effectiveBgColor());
    if (isLightBg()) {
        hsl.lightness = 0.16;
        hsl.saturation = std::clamp(hsl.saturation * 0.55, 0.0, 1.0);
    } else {
        hsl.lightness = 0.97;
        hsl.saturation = std::clamp(hsl.saturation * 0.25, 0.0, 1.0);
    }
    return ColorMath::fromHsl(hsl);
}

VerseCardDecoration VerseCardDesign::cardDecoration() const
{
    const bool light = isLightBg();
    const QList<QColor> colors = activeGradientColors();
    VerseCardDecoration decoration;
    if (useGradient && colors.size() >= 2)
        decoration.gradient = colors;
    decoration.fill = colors.first();
    decoration.radius = strokeBorder ? 0 : 28;
    if (strokeBorder) {
        decoration.borderWidth = 1.5;
        decoration.borderColor = light ? ColorMath::withOpacity(QColor::fromRgba(0xFF8D6E63), 0.42)
                                       : ColorMath::withOpacity(Qt::white, 0.26);
    }
    decoration.shadow = {ColorMath::withOpacity(Qt::black, light ? 0.18 : 0.28), QPointF(0, 12), 26};
    return decoration;
}

// Plain text gets one shadow, whatever s is. Embossed text gets three layers whose offsets and
// blur grow with s: white up and left, gold down and right, black further below. With s = 2 the
// black one lies at (4, 6) with blur 11.
QList<VerseCardTextShadow> VerseCardDesign::premiumTextShadows(double s) const
{
    const bool light = isLightBg();
    if (!embossedText) {
        if (light)
            return {{ColorMath::withOpacity(Qt::white, 0.34), QPointF(0, 1), 1}};
        return {{ColorMath::withOpacity(Qt::black, 0.36), QPointF(0, 4), 12}};
    }
    return {
        {ColorMath::withOpacity(Qt::white, light ? 0.75 : 0.16), QPointF(-s, -s), 1.2 * s},
        {ColorMath::withOpacity(QColor::fromRgba(gold), 0.58), QPointF(s, s), 1.5 * s},
        {ColorMath::withOpacity(Qt::black, light ? 0.28 : 0.62), QPointF(2 * s, 3 * s), 5.5 * s},
    };
}

OJson VerseCardDesign::snapshot() const
{
    OJson out = OJson::object();
    out["preset"] = presetIndex;
    out["size"] = sizeIndex;
    out["gradient"] = useGradient;
    out["border"] = strokeBorder;
    out["emboss"] = embossedText;
    out["heading"] = showHeading;
    out["scale"] = textScale;
    out["align"] = textAlign == Align::Left ? 0 : 2;
    // No custom colour is written as null, which applyDesign reads back as none because null is
    // not an integer.
    out["color"] = customColor ? OJson(quint32(*customColor)) : OJson();
    return out;
}

void VerseCardDesign::applyDesign(const OJson &m)
{
    // Integers only: a number with a fraction, text or a boolean falls back to the default.
    const auto integer = [&m](const char *key) -> std::optional<qint64> {
        const OJson *value = Json::member(m, key);
        if (!value || !value->is_number_integer())
            return std::nullopt;
        return value->get<qint64>();
    };
    // Asking for the opposite of the default sends everything else to the default: without
    // "gradient" the value is not false, so the gradient stays on; without "border" it is not
    // true, so the border stays off.
    const auto isBool = [&m](const char *key, bool wanted) {
        const OJson *value = Json::member(m, key);
        return value && value->is_boolean() && value->get<bool>() == wanted;
    };
    const std::optional<qint64> preset = integer("preset");
    // The bounds 8 here and 4 below are the last indexes of the preset and size lists and must
    // grow with them.
    presetIndex = preset && *preset >= -1 && *preset <= 8 ? int(*preset) : -1;
    const std::optional<qint64> size = integer("size");
    sizeIndex = size && *size >= 0 && *size <= 4 ? int(*size) : 0;
    useGradient = !isBool("gradient", false);
    strokeBorder = isBool("border", true);
    embossedText = isBool("emboss", true);
    showHeading = !isBool("heading", false);
    const OJson *scale = Json::member(m, "scale");
    textScale = scale && scale->is_number() && std::isfinite(scale->get<double>())
        ? std::clamp(scale->get<double>(), minTextScale, maxTextScale)
        : 1.0;
    const OJson *align = Json::member(m, "align");
    textAlign = align && align->is_number() && align->get<double>() == 0 ? Align::Left : Align::Center;
    const std::optional<qint64> color = integer("color");
    // Only the low 32 bits count, so a colour stored as a negative number still works: -1 becomes
    // 0xFFFFFFFF.
    customColor = color ? std::optional<QRgb>(QRgb(quint32(*color))) : std::nullopt;
}
