#pragma once
// The layout tests of wide desktop windows, asked by every page that lays itself out differently there:
// a desktop platform; a window at least 1000 logical pixels wide; the desktop-sidebar setting on.
// Also the one width clamp of resizable desktop panels, and the lookup of the destination scope that
// the desktop workspace puts around each of its pages (DesktopDestinationScope.qml).
//
// In QML the singleton DesktopLayout. Views bind the sidebar test as
//     DesktopLayout.enabled(Window.width) && (ColorProvider ? ColorProvider.desktopSidebarEnabled : true)
// so that they follow the setting.

#include "providers/ColorProvider.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// The panel width: `value` clamped between `minimum` (lowered to at most the upper bound) and
// `maximum` (raised to at least 0), so a panel never exceeds its room even when the room is smaller
// than its minimum.
double desktopPanelExtent(double value, double maximum, double minimum);

class DesktopLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool supported READ supported CONSTANT)

public:
    static constexpr double minimumWidth = 1000;

    explicit DesktopLayout(ColorProvider *colors, QObject *parent = nullptr);
    static DesktopLayout *create(QQmlEngine *, QJSEngine *);

    // macOS, Windows and Linux.
    static bool supported();
    // supported and a window at least 1000 wide (1000 itself counts).
    Q_INVOKABLE static bool enabled(double windowWidth);
    // enabled and the sidebar setting on; without settings the setting counts as on.
    static bool sidebarEnabled(double windowWidth, const ColorProvider *colors);
    Q_INVOKABLE bool sidebarEnabled(double windowWidth) const { return sidebarEnabled(windowWidth, m_colors); }
    Q_INVOKABLE static double panelExtent(double value, double maximum, double minimum)
    {
        return desktopPanelExtent(value, maximum, minimum);
    }

    // The nearest DesktopDestinationScope around the item, or null outside the workspace.
    Q_INVOKABLE static QQuickItem *scopeOf(QQuickItem *item);

private:
    QPointer<ColorProvider> m_colors;
};
