#include "ItemFinder.h"

#include "TestSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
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

bool showQmlHarness(QQuickView &view, const QString &harness, int width, int height)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    view.setSource(QUrl::fromLocalFile(testDataPath(harness)));
    for (const auto &error : view.errors())
        qWarning() << error.toString();
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

} // namespace testsupport
