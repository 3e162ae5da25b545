#pragma once
// The layout tests of wide desktop windows, asked by every page that lays itself out differently there:
// a desktop platform; a window at least 1000 logical pixels wide; the desktop-sidebar setting on. Also
// the one width clamp of resizable desktop panels. QML reaches them through the singleton DesktopLayout
// (widgets/navigation/DesktopLayoutForQml.h).

namespace DesktopLayout {
inline constexpr double minimumWidth = 1000;

// macOS, Windows and Linux.
bool supported();
// supported and a window at least 1000 wide (1000 itself counts; a width that is not a number does not).
bool enabled(double windowWidth);
// enabled and the sidebar setting on.
bool sidebarEnabled(double windowWidth, bool sidebarSetting);
// The panel width: `value` clamped between `minimum` (lowered to at most the upper bound) and
// `maximum` (raised to at least 0), so a panel never exceeds its room even when the room is smaller
// than its minimum.
double panelExtent(double value, double maximum, double minimum);
} // namespace DesktopLayout
