#include "services/AppUpdateService.h"

#include "platform/DebugLog.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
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
    made->setProperty("release", UpdateSheetState::toMap(info));
    component.completeCreate();
    QMetaObject::invokeMethod(made, "open");
    // The sheet destroys itself once closed.
    co_await qCoro(made, &QObject::destroyed);
}
