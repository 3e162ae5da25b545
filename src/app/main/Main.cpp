#include "main/AppEntry.h"

#include "main/ProvidedInstance.h"
#include "platform/DebugLog.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/AuthService.h"
#include "styles/AppTheme.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QCoro/QCoroTask>

namespace {
const QUrl mainAppUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/MainApp.qml"));

// The long-lived state objects, created before the first screen in this order, provided at the root
// for the whole run and owned by C++ (they go with the engine).
struct LongLivedObjects
{
    QPointer<ColorProvider> colors;
    QPointer<AuthService> auth;
    QPointer<FontProvider> fonts;
    QPointer<AppTheme> theme;
};

LongLivedObjects createLongLivedObjects(QQmlEngine *engine)
{
    LongLivedObjects objects;
    objects.colors = new ColorProvider(engine);
    ProvidedInstance<ColorProvider>::provide(objects.colors);
    objects.auth = new AuthService(engine);
    ProvidedInstance<AuthService>::provide(objects.auth);
    objects.fonts = new FontProvider(engine);
    ProvidedInstance<FontProvider>::provide(objects.fonts);
    objects.theme = new AppTheme(objects.colors, objects.fonts, engine);
    ProvidedInstance<AppTheme>::provide(objects.theme);
    return objects;
}

// After the first frame, one step after the other; a failure is logged and the next step runs.
QCoro::Task<> afterFirstFrame(LongLivedObjects objects)
{
    try {
        if (objects.colors)
            objects.colors->initialize();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Appearance settings error: ") + QString::fromUtf8(e.what()));
    }
    try {
        if (objects.auth)
            co_await objects.auth->init();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Auth/sync initialization error: ") + QString::fromUtf8(e.what()));
    }
}
} // namespace

// The application reads no command-line arguments.
extern "C" int veltrane_app_main(QQmlEngine *engine, QQuickWindow *window, int, const char *const *)
{
    if (!engine || !window)
        return 1;
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    const LongLivedObjects objects = createLongLivedObjects(engine);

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

    // frameSwapped comes from the render thread; the context object brings the call to this thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, objects.auth, [objects] { afterFirstFrame(objects); },
        Qt::ConnectionType(Qt::AutoConnection | Qt::SingleShotConnection));
    return 0;
}
