#include "ItemFinder.h"

#include <QQuickItem>
#include <QtTest/QtTest>

namespace testsupport {

QQuickItem *findItem(QQuickItem *from, const QString &objectName, ItemState state)
{
    if (!from || (state == ItemState::Shown && !from->isVisible()))
        return nullptr;
    if (from->objectName() == objectName)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, objectName, state))
            return found;
    }
    return nullptr;
}

void clickItem(QWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace testsupport
