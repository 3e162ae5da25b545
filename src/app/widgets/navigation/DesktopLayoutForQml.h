#pragma once
// DesktopLayout in QML: the layout tests of utils/DesktopLayout.h, and the lookup of the destination
// scope that the desktop workspace puts around each of its pages (DesktopDestinationScope.qml). Views
// bind the sidebar test with the setting as an argument, so that they follow it:
//     DesktopLayout.sidebarEnabled(Window.width, ColorProvider ? ColorProvider.desktopSidebarEnabled : true)

#include "utils/DesktopLayout.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class DesktopLayoutForQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DesktopLayout)
    QML_SINGLETON
    Q_PROPERTY(bool supported READ supported CONSTANT)

public:
    static bool supported() { return DesktopLayout::supported(); }
    Q_INVOKABLE static bool enabled(double windowWidth) { return DesktopLayout::enabled(windowWidth); }
    Q_INVOKABLE static bool sidebarEnabled(double windowWidth, bool sidebarSetting)
    {
        return DesktopLayout::sidebarEnabled(windowWidth, sidebarSetting);
    }
    Q_INVOKABLE static double panelExtent(double value, double maximum, double minimum)
    {
        return DesktopLayout::panelExtent(value, maximum, minimum);
    }

    // The nearest DesktopDestinationScope around the item, or null outside the workspace.
    Q_INVOKABLE static QQuickItem *scopeOf(QQuickItem *item);
};
