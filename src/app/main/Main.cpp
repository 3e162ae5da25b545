#include "main/AppEntry.h"

#include "config/BuildConfig.h"
#include "main/AppRoot.h"
#include "main/IncubationController.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/MacosWindowLifecycleService.h"
#include "platform/Sqlite.h"
#include "services/RedLetterService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {
const QUrl mainAppUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/MainApp.qml"));

// Loads the SQLite library before the first database is needed.
void warmUpSqlite()
{
    try {
        SqliteConnection memory(QStringLiteral(":memory:"));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("SQLite could not be loaded: ") + errorText(e));
    }
}
} // namespace

// The application reads no command-line arguments. None of these steps waits for an operation to
// finish; the steps after the first frame run on their own.
extern "C" int veltrane_app_main(QQmlEngine *engine, QQuickWindow *window, int, const char *const *)
{
    if (!engine || !window)
        return 1;
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine->incubationController())
        engine->setIncubationController(new IncubationController(engine));

    // Once the event loop runs, after the window is shown: not waited for.
    QTimer::singleShot(0, engine, [] { RedLetterService::init(); });
    warmUpSqlite();
    // A query of a downloaded file (or of the study database made from one) still running when the
    // window closes must not hold up the exit.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &SqliteConnection::interruptBoundedConnections);
    // The shipped program writes no debug log.
    if constexpr (buildconfig::shippedBuild)
        DebugLog::setSilenced(true);
    // The system bars of mobile platforms have no counterpart on the desktop: nothing to set.

    // The long-lived objects and the hooks, then the root state objects; they go with the engine.
    auto *root = new AppRoot(engine);
    root->buildRoot();

    QQmlComponent component(engine, mainAppUrl);
    if (component.isError()) {
        debugLog(QStringLiteral("MainApp failed to load: ") + component.errorString());
        return 1;
    }
    QObject *object = component.beginCreate(engine->rootContext());
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        delete object;
        debugLog(QStringLiteral("MainApp is not a visual item"));
        return 1;
    }
    view->setParentItem(window->contentItem());
    view->setParent(window->contentItem());
    component.completeCreate();
    root->setRootView(view);

    MacosWindowLifecycleService::instance().start();

    // Once, after the first frame. frameSwapped comes from the render thread; the context object
    // brings the call to this thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, root, [root] { runAfterFirstFrame(root->startupSteps()); },
        Qt::ConnectionType(Qt::AutoConnection | Qt::SingleShotConnection));
    return 0;
}
