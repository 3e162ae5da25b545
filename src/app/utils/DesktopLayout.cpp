#include "utils/DesktopLayout.h"

#include "providers/ColorProvider.h"
#include "widgets/common/ViewTree.h"

#include <algorithm>

double desktopPanelExtent(double value, double maximum, double minimum)
{
    const double upper = std::max(maximum, 0.0);
    const double lower = std::min(minimum, upper);
    return std::clamp(value, lower, upper);
}

DesktopLayout::DesktopLayout(ColorProvider *colors, QObject *parent) : QObject(parent), m_colors(colors) {}

DesktopLayout *DesktopLayout::create(QQmlEngine *, QJSEngine *)
{
    return new DesktopLayout(ProvidedInstance<ColorProvider>::get());
}

bool DesktopLayout::supported()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

bool DesktopLayout::enabled(double windowWidth)
{
    return supported() && windowWidth >= minimumWidth; // a width that is not a number gives false
}

bool DesktopLayout::sidebarEnabled(double windowWidth, const ColorProvider *colors)
{
    return enabled(windowWidth) && (!colors || colors->desktopSidebarEnabled());
}

QQuickItem *DesktopLayout::scopeOf(QQuickItem *item)
{
    return ViewTree::ancestorWith(item, QStringLiteral("isDesktopDestinationScope"));
}
