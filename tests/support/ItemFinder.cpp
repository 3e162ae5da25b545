/*
 * Drives a QML view as a user would: loads it, finds items in the visual tree, clicks them and
 * scrolls them into sight. Clicks and wheel turns go to the window at scene coordinates, so what
 * lies at that point receives them. Scrolling runs the event loop between steps, so items can move
 * or be destroyed meanwhile.
 */
#include "ItemFinder.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest/QtTest>

namespace testsupport {

// Depth first, an item before its children, so the first of several items with the same name in
// childItems() order wins.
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

bool wheelIntoView(QQuickWindow *window, QQuickItem *item, WheelPace pace)
{
    QQuickItem *flickable = item ? item->parentItem() : nullptr;
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable)
        return false;
    // The waits below process events, which may destroy the item, such as a list's delegate
    // scrolled away; the loop condition then sees null.
    const QPointer<QQuickItem> target(item);
    // What the flickable shows of its content, in the window.
    const auto shown = [&] {
        return flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()))
               & QRectF(0, 0, window->width(), window->height());
    };
    const auto centre = [&] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
    // A flickable measures the wheel's speed by the events' times.
    static QElapsedTimer clock;
    // Started once and shared by all calls, so that event times keep rising from one call to the
    // next.
    if (!clock.isValid())
        clock.start();
    for (int step = 0; step < 60 && target; ++step) {
        const QRectF area = shown();
        const QPointF at = centre();
        // Keeps 8 pixels off the top and bottom edges: in an area from 0 to 600, the centre must
        // lie between 8 and 592 before the wait for rest begins.
        if (area.adjusted(0, 8, 0, -8).contains(at)) {
            // At rest there: the flick the wheel started has ended.
            QPointF last = at;
            const bool still = QTest::qWaitFor([&] {
                QTest::qWait(50);
                const QPointF now = centre();
                const bool rest = now == last;
                last = now;
                return !target || rest;
            }, 5000);
            if (target && still && shown().contains(centre()))
                return true;
            continue;
        }
        const QPointF over = area.center();
        // One notch towards the item: in an area from 0 to 600, a centre at 900 lies below 300, so
        // the delta is -120 and the content moves up.
        QWheelEvent event(over, window->mapToGlobal(over), QPoint(), QPoint(0, at.y() > area.center().y() ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(ulong(clock.elapsed()) + 1000);
        QCoreApplication::sendEvent(window, &event);
        QTest::qWait(30);
        if (pace == WheelPace::StepAtRest) {
            const QPointer<QQuickItem> list(flickable);
            (void)QTest::qWaitFor([&] { return !list || !list->property("moving").toBool(); }, 5000);
            if (!list)
                return false;
        }
    }
    return false;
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
