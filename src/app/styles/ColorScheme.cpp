/*
 * Turns one seed colour and a dark flag into a complete set of role colours. A constant table
 * holds a rule for each role, and tonalSpot walks it, asking a Builder for the role's tone and the
 * role's palette for the colour at that tone. The Builder works out tones on demand: a role first
 * asks for the tone of its background, and results are cached, so the order of the roles does not
 * matter. That recursion ends only because the background links in the table form no cycle.
 */
#include "styles/ColorScheme.h"

#include "styles/Hct.h"

#include <array>
#include <cmath>
#include <optional>

// The tonal-spot scheme: five tonal palettes of the seed's hue (primary chroma 36, secondary 16,
// tertiary 24 at the hue turned by 60 degrees, neutral 6, neutral variant 8) and a fixed error
// palette. Each role takes a tone of its palette, moved where needed so that it keeps its contrast
// ratio with the role it stands on, and so that paired roles (a colour and its container) keep
// their distance in tone.

namespace {
enum class Palette { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// Ids below RoleCount index both roleRules and the Builder's tone cache. NoRole and HighestSurface
// come after it and have no slot, so they must never be used as an index. A new role goes before
// RoleCount and needs a row in roleRules; otherwise its color pointer stays null and tonalSpot
// would write through it.
enum Id {
    Background, OnBackground, Surface, SurfaceDim, SurfaceBright, SurfaceContainerLowest, SurfaceContainerLow,
    SurfaceContainer, SurfaceContainerHigh, SurfaceContainerHighest, OnSurface, SurfaceVariant, OnSurfaceVariant,
    InverseSurface, InverseOnSurface, Outline, OutlineVariant, Shadow, Scrim, SurfaceTint,
    Primary, OnPrimary, PrimaryContainer, OnPrimaryContainer, InversePrimary,
    Secondary, OnSecondary, SecondaryContainer, OnSecondaryContainer,
    Tertiary, OnTertiary, TertiaryContainer, OnTertiaryContainer,
    Error, OnError, ErrorContainer, OnErrorContainer,
    PrimaryFixed, PrimaryFixedDim, OnPrimaryFixed, OnPrimaryFixedVariant,
    SecondaryFixed, SecondaryFixedDim, OnSecondaryFixed, OnSecondaryFixedVariant,
    TertiaryFixed, TertiaryFixedDim, OnTertiaryFixed, OnTertiaryFixedVariant,
    RoleCount,
    NoRole,
    HighestSurface, // surface dim (light) or surface bright (dark)
};

// Tells which role of a pair lies closer in tone to the background. Nearer means a does in both
// modes; Lighter means a is the lighter role, which is the nearer one in light mode but the
// farther one in dark mode.
enum class Polarity { Nearer, Lighter };

// Two roles whose tones keep at least delta apart.
struct TonePair
{
    Id a;
    Id b;
    Polarity polarity;
    // Decides what happens when just the farther tone falls in 50 .. 59: true moves both roles
    // out, false moves that one alone.
    bool stayTogether;
    double delta = 10;
};

// How a role of the scheme gets its tone: its palette and starting tones, and the background it must
// stand out from (or the pair of roles it is toned with).
struct RoleRule
{
    // Names the ColorScheme field that receives the finished colour, so one loop can fill the
    // whole scheme.
    QRgb ColorScheme::*color;
    Palette palette;
    double lightTone;
    double darkTone;
    bool isBackground = false;
    Id background = NoRole;
    // Read only for a role without a pair that also has a first background.
    Id secondBackground = NoRole;
    double contrast = 0; // the contrast ratio wanted against the background, at standard contrast
    // When set, the tone comes from pairedTone, which still reads background and contrast. A
    // paired role therefore needs a real background, since NoRole has no tone to look up.
    std::optional<TonePair> pair;
};

// The container is a and so the nearer role: in light mode it starts at 90 and its colour at 40,
// over a surface of 87.
constexpr TonePair containerPair(Id container, Id color) { return {container, color, Polarity::Nearer, false}; }
constexpr TonePair fixedPair(Id fixed, Id dim) { return {fixed, dim, Polarity::Lighter, true}; }

using S = ColorScheme;
// Rows are assigned by Id, so they may stand in any order, but the values inside a row follow the
// field order of RoleRule: field, palette, light tone, dark tone, background flag, backgrounds,
// contrast, pair.
const std::array<RoleRule, RoleCount> roleRules = [] {
    std::array<RoleRule, RoleCount> t{};
    t[Background] = {&S::background, Palette::Neutral, 98, 6, true};
    t[OnBackground] = {&S::onBackground, Palette::Neutral, 10, 90, false, Background, NoRole, 3};
    t[Surface] = {&S::surface, Palette::Neutral, 98, 6, true};
    t[SurfaceDim] = {&S::surfaceDim, Palette::Neutral, 87, 6, true};
    t[SurfaceBright] = {&S::surfaceBright, Palette::Neutral, 98, 24, true};
    t[SurfaceContainerLowest] = {&S::surfaceContainerLowest, Palette::Neutral, 100, 4, true};
    t[SurfaceContainerLow] = {&S::surfaceContainerLow, Palette::Neutral, 96, 10, true};
    t[SurfaceContainer] = {&S::surfaceContainer, Palette::Neutral, 94, 12, true};
    t[SurfaceContainerHigh] = {&S::surfaceContainerHigh, Palette::Neutral, 92, 17, true};
    t[SurfaceContainerHighest] = {&S::surfaceContainerHighest, Palette::Neutral, 90, 22, true};
    t[OnSurface] = {&S::onSurface, Palette::Neutral, 10, 90, false, HighestSurface, NoRole, 7};
    t[SurfaceVariant] = {&S::surfaceVariant, Palette::NeutralVariant, 90, 30, true};
    t[OnSurfaceVariant] = {&S::onSurfaceVariant, Palette::NeutralVariant, 30, 80, false, HighestSurface, NoRole, 4.5};
    t[InverseSurface] = {&S::inverseSurface, Palette::Neutral, 20, 90};
    t[InverseOnSurface] = {&S::inverseOnSurface, Palette::Neutral, 95, 20, false, InverseSurface, NoRole, 7};
    t[Outline] = {&S::outline, Palette::NeutralVariant, 50, 60, false, HighestSurface, NoRole, 3};
    t[OutlineVariant] = {&S::outlineVariant, Palette::NeutralVariant, 80, 30, false, HighestSurface, NoRole, 1};
    t[Shadow] = {&S::shadow, Palette::Neutral, 0, 0};
    t[Scrim] = {&S::scrim, Palette::Neutral, 0, 0};
    t[SurfaceTint] = {&S::surfaceTint, Palette::Primary, 40, 80, true};

    struct Accent
    {
        Id color, onColor, container, onContainer;
        QRgb S::*colorField, S::*onColorField, S::*containerField, S::*onContainerField;
        Palette palette;
    };
    const Accent accents[] = {
        {Primary, OnPrimary, PrimaryContainer, OnPrimaryContainer, &S::primary, &S::onPrimary, &S::primaryContainer,
         &S::onPrimaryContainer, Palette::Primary},
        {Secondary, OnSecondary, SecondaryContainer, OnSecondaryContainer, &S::secondary, &S::onSecondary,
         &S::secondaryContainer, &S::onSecondaryContainer, Palette::Secondary},
        {Tertiary, OnTertiary, TertiaryContainer, OnTertiaryContainer, &S::tertiary, &S::onTertiary,
         &S::tertiaryContainer, &S::onTertiaryContainer, Palette::Tertiary},
        {Error, OnError, ErrorContainer, OnErrorContainer, &S::error, &S::onError, &S::errorContainer,
         &S::onErrorContainer, Palette::Error},
    };
    // The four families share the same tones and contrasts and differ in palette and fields. The
    // colour and its container carry the same pair and the same background, so pairedTone reaches
    // the same two tones whichever of them is asked for. A container's contrast of 1 asks nothing,
    // as a contrast ratio is never below 1.
    for (const Accent &a : accents) {
        const TonePair pair = containerPair(a.container, a.color);
        t[a.color] = {a.colorField, a.palette, 40, 80, true, HighestSurface, NoRole, 4.5, pair};
        t[a.onColor] = {a.onColorField, a.palette, 100, 20, false, a.color, NoRole, 7};
        t[a.container] = {a.containerField, a.palette, 90, 30, true, HighestSurface, NoRole, 1, pair};
        t[a.onContainer] = {a.onContainerField, a.palette, 30, 90, false, a.container, NoRole, 4.5};
    }
    t[InversePrimary] = {&S::inversePrimary, Palette::Primary, 80, 40, false, InverseSurface, NoRole, 4.5};

    struct Fixed
    {
        Id fixed, dim, onFixed, onFixedVariant;
        QRgb S::*fixedField, S::*dimField, S::*onFixedField, S::*onFixedVariantField;
        Palette palette;
    };
    const Fixed fixeds[] = {
        {PrimaryFixed, PrimaryFixedDim, OnPrimaryFixed, OnPrimaryFixedVariant, &S::primaryFixed, &S::primaryFixedDim,
         &S::onPrimaryFixed, &S::onPrimaryFixedVariant, Palette::Primary},
        {SecondaryFixed, SecondaryFixedDim, OnSecondaryFixed, OnSecondaryFixedVariant, &S::secondaryFixed,
         &S::secondaryFixedDim, &S::onSecondaryFixed, &S::onSecondaryFixedVariant, Palette::Secondary},
        {TertiaryFixed, TertiaryFixedDim, OnTertiaryFixed, OnTertiaryFixedVariant, &S::tertiaryFixed,
         &S::tertiaryFixedDim, &S::onTertiaryFixed, &S::onTertiaryFixedVariant, Palette::Tertiary},
    };
    // Fixed roles start from the same tones in light and dark mode. Their text can stand on either
    // the fixed or the dim colour, hence the two backgrounds.
    for (const Fixed &f : fixeds) {
        const TonePair pair = fixedPair(f.fixed, f.dim);
        t[f.fixed] = {f.fixedField, f.palette, 90, 90, true, HighestSurface, NoRole, 1, pair};
        t[f.dim] = {f.dimField, f.palette, 80, 80, true, HighestSurface, NoRole, 1, pair};
        t[f.onFixed] = {f.onFixedField, f.palette, 10, 10, false, f.dim, f.fixed, 7};
        t[f.onFixedVariant] = {f.onFixedVariantField, f.palette, 30, 30, false, f.dim, f.fixed, 4.5};
    }
    return t;
}();

double roundToneHalfUp(double x)
{
    return std::floor(x + 0.5);
}

// Rounds before comparing, so 59.4 counts as 59 and takes a light foreground, while 59.5 counts as
// 60 and takes a dark one.
bool tonePrefersLightForeground(double tone)
{
    return roundToneHalfUp(tone) < 60.0;
}

// The tone with at least ratio contrast against bgTone, lighter or darker as reads best.
double foregroundTone(double bgTone, double ratio)
{
    // A negative result means that no lighter tone reaches the ratio; white is then the best this
    // side can offer. The darker side falls back to black in the same way.
    const double lighter = [&] {
        const double t = Hct::lighterTone(bgTone, ratio);
        return t < 0 ? 100.0 : t;
    }();
    const double darker = [&] {
        const double t = Hct::darkerTone(bgTone, ratio);
        return t < 0 ? 0.0 : t;
    }();
    const double lighterRatio = Hct::contrastRatioOfTones(lighter, bgTone);
    const double darkerRatio = Hct::contrastRatioOfTones(darker, bgTone);
    // The preferred side wins if it reaches the ratio or at least does no worse than the other.
    // When neither side reaches it, the result is a best effort below ratio, so callers cannot
    // take the contrast for granted.
    if (tonePrefersLightForeground(bgTone)) {
        // If both sides miss the ratio by nearly the same amount, the light tone is kept even when
        // the dark one is marginally better.
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter : darker;
    }
    // There is no such tolerance on this side: below the ratio, the better of the two wins, and a
    // tie goes to the darker tone.
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// Computes the tones of one scheme. The cache holds results for a single value of m_dark, so light
// and dark each need their own Builder.
class Builder
{
public:
    explicit Builder(bool dark) : m_dark(dark) {}

    double tone(Id id)
    {
        // Must come before the cache lookup, because HighestSurface has no slot. It stands for the
        // darkest of the surfaces and surface containers in light mode (87) and the lightest in
        // dark mode (24). Dark text that contrasts with 87 contrasts at least as well with the
        // lighter ones, and the reverse holds for light text in dark mode.
        if (id == HighestSurface)
            id = m_dark ? SurfaceBright : SurfaceDim;
        // computeTone may call back into tone for other roles. The slot is filled only after it
        // returns, so a role that depended on itself would recurse without end.
        if (!m_tones[id])
            m_tones[id] = computeTone(id);
        return *m_tones[id];
    }

private:
    double initialTone(Id id) const { return m_dark ? roleRules[id].darkTone : roleRules[id].lightTone; }

    double computeTone(Id id)
    {
        const RoleRule &rule = roleRules[id];
        if (rule.pair)
            return pairedTone(id, *rule.pair);
        double answer = initialTone(id);
        if (rule.background == NoRole)
            return answer;
        const double bgTone = tone(rule.background);
        const double ratio = rule.contrast;
        // The starting tone is kept whenever it already meets the ratio; a replacement is searched
        // for only when it falls short.
        if (Hct::contrastRatioOfTones(bgTone, answer) < ratio)
            answer = foregroundTone(bgTone, ratio);
        if (rule.isBackground && 50 <= answer && answer < 60)
            answer = Hct::contrastRatioOfTones(49, bgTone) >= ratio ? 49 : 60;
        if (rule.secondBackground == NoRole)
            return answer;

        // Standing on either of two backgrounds: contrast with both.
        const double bgTone1 = bgTone;
        const double bgTone2 = tone(rule.secondBackground);
        const double upper = std::max(bgTone1, bgTone2);
        const double lower = std::min(bgTone1, bgTone2);
        // The usual way out for the text on fixed colours: the backgrounds are 90 and 80, and the
        // starting tones 10 and 30 are dark enough for both.
        if (Hct::contrastRatioOfTones(upper, answer) >= ratio && Hct::contrastRatioOfTones(lower, answer) >= ratio)
            return answer;
        // A tone light enough against the lighter background is also light enough against the
        // darker one, and the reverse holds for dark tones. Measuring from the outer edge on each
        // side therefore covers both backgrounds.
        const double lightOption = Hct::lighterTone(upper, ratio);
        const double darkOption = Hct::darkerTone(lower, ratio);
        if (tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2))
            return lightOption < 0 ? 100 : lightOption;
        // Both backgrounds are light here, so a dark tone is preferred. The light option is used
        // only if it alone exists, and black is the last resort when neither does.
        const int available = (lightOption != -1) + (darkOption != -1);
        if (available == 1)
            return lightOption != -1 ? lightOption : darkOption;
        return darkOption < 0 ? 0 : darkOption;
    }

    // Tones both roles of a pair and returns the one asked for. For the primary pair in light mode
    // the background is 87, the container stays at 90 and the colour at 40; they are 50 apart,
    // well over delta, so nothing moves.
    double pairedTone(Id id, const TonePair &pair)
    {
        // Both roles are measured against the background of id. The two rules of a pair must name
        // the same background, or the result would depend on which role was asked for.
        const double bgTone = tone(roleRules[id].background);
        const bool aIsNearer = pair.polarity == Polarity::Nearer || !m_dark; // "lighter" is nearer in light
        const Id nearer = aIsNearer ? pair.a : pair.b;
        const Id farther = aIsNearer ? pair.b : pair.a;
        // The direction away from the background: towards lighter tones in dark mode and darker
        // ones in light mode. Multiplying a difference by it makes the wanted distance positive in
        // both modes.
        const double expansionDir = m_dark ? 1 : -1;
        const double delta = pair.delta;

        const auto contrasting = [&](Id role) {
            const double initial = initialTone(role);
            return Hct::contrastRatioOfTones(bgTone, initial) >= roleRules[role].contrast
                       ? initial
                       : foregroundTone(bgTone, roleRules[role].contrast);
        };
        double nTone = contrasting(nearer);
        double fTone = contrasting(farther);

        // The farther role moves first; the nearer one gives way only if the end of the scale
        // stops it. In light mode, tones 45 and 40 become 45 and 35. With a nearer tone of 5, the
        // farther one stops at 0 and the nearer one moves back to 10.
        if ((fTone - nTone) * expansionDir < delta) {
            fTone = std::clamp(nTone + delta * expansionDir, 0.0, 100.0);
            if ((fTone - nTone) * expansionDir < delta)
                nTone = std::clamp(fTone - delta * expansionDir, 0.0, 100.0);
        }
        // Avoid the tones 50 .. 59, whose contrast with both black and white is poor.
        const auto leaveMiddle = [&] {
            // Both tones leave the band in the direction of expansion, so the farther one may need
            // a further push to keep delta. In dark mode, 55 and 65 become 60 and 70.
            if (expansionDir > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + delta * expansionDir);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + delta * expansionDir);
            }
        };
        if (50 <= nTone && nTone < 60)
            leaveMiddle();
        else if (50 <= fTone && fTone < 60) {
            // Moving the farther tone alone cannot break the distance, since 60 in dark mode and
            // 49 in light mode both lie further from the nearer tone.
            if (pair.stayTogether)
                leaveMiddle();
            else
                fTone = expansionDir > 0 ? 60 : 49;
        }
        return id == nearer ? nTone : fTone;
    }

    bool m_dark;
    // Empty until a role's tone is first asked for.
    std::array<std::optional<double>, RoleCount> m_tones;
};
} // namespace

// Takes just the hue from the seed; its chroma and tone are dropped, so seeds of equal hue give
// the same scheme.
ColorScheme ColorScheme::tonalSpot(QRgb seed, bool dark)
{
    const double hue = Hct::fromArgb(seed).hue;
    const auto palette = [hue](Palette p) -> Hct::TonalPalette {
        switch (p) {
        case Palette::Primary:
            return {hue, 36.0};
        case Palette::Secondary:
            return {hue, 16.0};
        case Palette::Tertiary:
            // The sum can pass a full turn, for example 330 + 60 = 390, so it goes through
            // sanitizeDegrees before it is used as a hue.
            return {Hct::sanitizeDegrees(hue + 60.0), 24.0};
        case Palette::Neutral:
            return {hue, 6.0};
        case Palette::NeutralVariant:
            return {hue, 8.0};
        case Palette::Error:
            break;
        }
        // The error palette does not use the seed's hue, so error colours are the same for any
        // seed.
        return {25.0, 84.0};
    };
    ColorScheme scheme;
    Builder builder(dark);
    // Stops before RoleCount, which keeps NoRole and HighestSurface out of the table lookup.
    for (int id = 0; id < RoleCount; ++id)
        scheme.*(roleRules[id].color) = palette(roleRules[id].palette).tone(builder.tone(Id(id)));
    return scheme;
}

// Lists the roles by name with the field each one reads. The array is static, so the returned span
// stays valid after the call. Its order differs from Id, so a position here is not an Id, and a
// new role has to be added here separately to be listed.
std::span<const ColorScheme::Role> ColorScheme::roles()
{
    static const Role list[] = {
        {"primary", &S::primary},
        {"onPrimary", &S::onPrimary},
        {"primaryContainer", &S::primaryContainer},
        {"onPrimaryContainer", &S::onPrimaryContainer},
        {"inversePrimary", &S::inversePrimary},
        {"primaryFixed", &S::primaryFixed},
        {"primaryFixedDim", &S::primaryFixedDim},
        {"onPrimaryFixed", &S::onPrimaryFixed},
        {"onPrimaryFixedVariant", &S::onPrimaryFixedVariant},
        {"secondary", &S::secondary},
        {"onSecondary", &S::onSecondary},
        {"secondaryContainer", &S::secondaryContainer},
        {"onSecondaryContainer", &S::onSecondaryContainer},
        {"secondaryFixed", &S::secondaryFixed},
        {"secondaryFixedDim", &S::secondaryFixedDim},
        {"onSecondaryFixed", &S::onSecondaryFixed},
        {"onSecondaryFixedVariant", &S::onSecondaryFixedVariant},
        {"tertiary", &S::tertiary},
        {"onTertiary", &S::onTertiary},
        {"tertiaryContainer", &S::tertiaryContainer},
        {"onTertiaryContainer", &S::onTertiaryContainer},
        {"tertiaryFixed", &S::tertiaryFixed},
        {"tertiaryFixedDim", &S::tertiaryFixedDim},
        {"onTertiaryFixed", &S::onTertiaryFixed},
        {"onTertiaryFixedVariant", &S::onTertiaryFixedVariant},
        {"error", &S::error},
        {"onError", &S::onError},
        {"errorContainer", &S::errorContainer},
        {"onErrorContainer", &S::onErrorContainer},
        {"background", &S::background},
        {"onBackground", &S::onBackground},
        {"surface", &S::surface},
        {"onSurface", &S::onSurface},
        {"surfaceVariant", &S::surfaceVariant},
        {"onSurfaceVariant", &S::onSurfaceVariant},
        {"surfaceDim", &S::surfaceDim},
        {"surfaceBright", &S::surfaceBright},
        {"surfaceContainerLowest", &S::surfaceContainerLowest},
        {"surfaceContainerLow", &S::surfaceContainerLow},
        {"surfaceContainer", &S::surfaceContainer},
        {"surfaceContainerHigh", &S::surfaceContainerHigh},
        {"surfaceContainerHighest", &S::surfaceContainerHighest},
        {"inverseSurface", &S::inverseSurface},
        {"inverseOnSurface", &S::inverseOnSurface},
        {"outline", &S::outline},
        {"outlineVariant", &S::outlineVariant},
        {"shadow", &S::shadow},
        {"scrim", &S::scrim},
        {"surfaceTint", &S::surfaceTint},
    };
    return list;
}
