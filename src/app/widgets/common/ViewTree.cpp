/*
 * Climbs the visual parents, starting above the item; an ancestor without the marker property
 * yields an invalid variant, which counts as false.
 */
#include "widgets/common/ViewTree.h"

#include <QQuickItem>

QQuickItem *ViewTree::ancestorWith(QQuickItem *item, const QString &marker)
{
    const QByteArray name = marker.toUtf8();
    for (QQuickItem *ancestor = item ? item->parentItem() : nullptr; ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->property(name.constData()).toBool())
            return ancestor;
    }
    return nullptr;
}
