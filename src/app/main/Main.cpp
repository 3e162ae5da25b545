#include "main/AppEntry.h"

#include "platform/DebugLog.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QUrl mainAppUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/MainApp.qml"));
}

// The application reads no command-line arguments.
extern "C" int veltrane_app_main(QQmlEngine *engine, QQuickWindow *window, int, const char *const *)
{
    if (!engine || !window)
        return 1;
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    QQmlComponent component(engine, mainAppUrl);
    if (component.isError()) {
        debugLog(QStringLiteral("MainApp failed to load: ") + component.errorString());
        return 1;
    }
    QObject *object = component.beginCreate(engine->rootContext());
    auto *root = qobject_cast<QQuickItem *>(object);
    if (!root) {
        delete object;
        debugLog(QStringLiteral("MainApp is not a visual item"));
        return 1;
    }
    root->setParentItem(window->contentItem());
    root->setParent(window->contentItem());
    component.completeCreate();
    return 0;
}
