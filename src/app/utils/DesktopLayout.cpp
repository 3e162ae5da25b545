/*
 * Width tests that build on one another, platform before window width before the sidebar setting,
 * and a separate clamp for panel widths.
 */
#include "utils/DesktopLayout.h"

#include <QtGlobal>
#include <algorithm>

namespace DesktopLayout {
bool supported()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

bool enabled(double windowWidth)
{
    return supported() && windowWidth >= minimumWidth; // a width that is not a number gives false
}

bool sidebarEnabled(double windowWidth, bool sidebarSetting)
{
    return enabled(windowWidth) && sidebarSetting;
}

double panelExtent(double value, double maximum, double minimum)
{
    const double upper = std::max(maximum, 0.0);
    // Keeps std::clamp's precondition that the lower bound is not above the upper: maximum 150
    // with minimum 200 gives 150.
    const double lower = std::min(minimum, upper);
    return std::clamp(value, lower, upper);
}
} // namespace DesktopLayout
