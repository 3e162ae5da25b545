#pragma once
// The Material Design 3 colour scheme: every colour role, derived from one seed colour and the
// brightness by the tonal-spot variant at standard contrast.

#include <QtGui/qrgb.h>
#include <span>

struct ColorScheme
{
    QRgb primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0, inversePrimary = 0;
    QRgb primaryFixed = 0, primaryFixedDim = 0, onPrimaryFixed = 0, onPrimaryFixedVariant = 0;
    QRgb secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
    QRgb secondaryFixed = 0, secondaryFixedDim = 0, onSecondaryFixed = 0, onSecondaryFixedVariant = 0;
    QRgb tertiary = 0, onTertiary = 0, tertiaryContainer = 0, onTertiaryContainer = 0;
    QRgb tertiaryFixed = 0, tertiaryFixedDim = 0, onTertiaryFixed = 0, onTertiaryFixedVariant = 0;
    QRgb error = 0, onError = 0, errorContainer = 0, onErrorContainer = 0;
    QRgb background = 0, onBackground = 0, surface = 0, onSurface = 0, surfaceVariant = 0, onSurfaceVariant = 0;
    QRgb surfaceDim = 0, surfaceBright = 0, surfaceContainerLowest = 0, surfaceContainerLow = 0;
    QRgb surfaceContainer = 0, surfaceContainerHigh = 0, surfaceContainerHighest = 0;
    QRgb inverseSurface = 0, inverseOnSurface = 0, outline = 0, outlineVariant = 0, shadow = 0, scrim = 0;
    QRgb surfaceTint = 0;

    static ColorScheme tonalSpot(QRgb seed, bool dark);

    // Every role with its name, in the order of the declarations above.
    struct Role
    {
        const char *name;
        QRgb ColorScheme::*color;
    };
    static std::span<const Role> roles();

    bool operator==(const ColorScheme &other) const = default;
};
