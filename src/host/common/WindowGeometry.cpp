/*
 * Scales a window rectangle from logical to physical pixels: at 144 DPI, 1280 by 720 becomes 1920
 * by 1080.
 */
#include "WindowGeometry.h"

namespace host {

WindowRect scaledToDpi(const WindowRect &logical, unsigned dpi)
{
    const double scale = double(dpi) / baseDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

} // namespace host
