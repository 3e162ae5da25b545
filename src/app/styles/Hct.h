#pragma once
// Colour science of the theme colours: the CAM16 colour appearance model and the HCT colour space
// (hue and chroma of CAM16, tone = L* of CIELAB) with its solver, tonal palettes and the contrast
// ratio of tones. This follows the published Material colour algorithms (Apache-2.0) so that the
// derived schemes match the reference implementation colour for colour.

#include <QtGui/qrgb.h>

namespace Hct {

struct Color
{
    double hue = 0;    // 0 <= hue < 360
    double chroma = 0; // >= 0
    double tone = 0;   // 0 .. 100
};

// Hue, chroma and tone of an sRGB colour (alpha ignored).
Color fromArgb(QRgb argb);
// The opaque sRGB colour nearest to hue and chroma at exactly that tone (chroma is reduced when
// the tone cannot carry it).
QRgb toArgb(double hue, double chroma, double tone);

// All tones of one hue and chroma.
struct TonalPalette
{
    double hue = 0;
    double chroma = 0;
    QRgb tone(double tone) const { return toArgb(hue, chroma, tone); }
};

double sanitizeDegrees(double degrees);

// The WCAG contrast ratio of two tones (1 .. 21).
double contrastRatioOfTones(double toneA, double toneB);
// The tone lighter (or darker) than tone by ratio; -1 when there is none.
double lighterTone(double tone, double ratio);
double darkerTone(double tone, double ratio);
} // namespace Hct
