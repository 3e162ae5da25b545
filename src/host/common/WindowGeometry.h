#pragma once
// The top-level window the host asks for, in logical pixels, and its scaling to a monitor's DPI.

namespace host {

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

inline constexpr char16_t mainWindowTitle[] = u"Veltrane";
inline constexpr WindowRect mainWindowRequest{10, 10, 1280, 720};

// The DPI at which one logical pixel is one physical pixel.
inline constexpr unsigned baseDpi = 96;

// Scales a logical rectangle by dpi / 96; each product is truncated towards zero.
WindowRect scaledToDpi(const WindowRect &logical, unsigned dpi);

} // namespace host
