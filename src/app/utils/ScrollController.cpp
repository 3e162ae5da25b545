/*
 * Keeps the cast to QQuickItem here, where the full type is known; the header only declares it.
 */
#include "utils/ScrollController.h"

#include <QQuickItem>

QQuickItem *ScrollController::viewItem() const
{
    return qobject_cast<QQuickItem *>(m_view.data());
}
