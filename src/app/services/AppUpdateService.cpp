#include "services/AppUpdateService.h"

#include "platform/DebugLog.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QCoro/QCoroSignal>

QCoro::Task<> AppUpdateService::showUpdateDialog(QQuickItem *context, AppUpdateInfo info)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        co_return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/updates/UpdateSheet.qml")));
    QObject *made = component.beginCreate(qmlContext(context) ? qmlContext(context) : engine->rootContext());
    if (!made) {
        debugLog(QStringLiteral("The update sheet could not be made: ") + component.errorString());
        co_return;
    }
    made->setParent(context); // the sheet finds its window through the page
    // The sheet destroys itself once closed, which QML refuses for an object C++ owns.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::JavaScriptOwnership);
    // An initial property: a value set by setProperty before completeCreate would give way to the
    // sheet's own initial value of "release".
    component.setInitialProperties(made, {{QStringLiteral("release"), UpdateSheetState::toMap(info)}});
    component.completeCreate();
    QMetaObject::invokeMethod(made, "open");
    // The sheet destroys itself once closed. Its own destroyed() cannot be awaited (a signal is
    // awaited through a queued call to its sender, dropped once the sender is gone): a timer of this
    // frame passes it on.
    QTimer gone;
    gone.setSingleShot(true);
    QObject::connect(made, &QObject::destroyed, &gone, [&gone] { gone.start(0); });
    co_await qCoro(&gone, &QTimer::timeout);
}
