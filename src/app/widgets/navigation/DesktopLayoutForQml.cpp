#include "widgets/navigation/DesktopLayoutForQml.h"

#include <QQuickItem>

QQuickItem *DesktopLayoutForQml::scopeOf(QQuickItem *item)
{
    // The scope marks itself; pages are placed into it after they are made, so it is found by walking up.
    for (QQuickItem *ancestor = item ? item->parentItem() : nullptr; ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->property("isDesktopDestinationScope").toBool())
            return ancestor;
    }
    return nullptr;
}
