#include "main/AppEntry.h"

#include "config/BuildConfig.h"
#include "main/AppRoot.h"
#include "main/IncubationController.h"
#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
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
#include <QThread>
#include <QTimer>

namespace {
const QUrl mainAppUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/MainApp.qml"));
const QUrl carryOverScreenUrl(QStringLiteral("qrc:/qt/qml/Veltrane/main/CarryOverScreen.qml"));

// Loads the SQLite library before the first database is needed.
void warmUpSqlite()
{
    try {
        SqliteConnection memory(QStringLiteral(":memory:"));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("SQLite could not be loaded: ") + errorText(e));
    }
}

// Builds the application into the window: its long-lived objects, then its root view. False when the
// root view could not be made.
bool buildApplication(QQmlEngine *engine, QQuickWindow *window)
{
    // The long-lived objects and the hooks, then the root state objects; they go with the engine.
    auto *root = new AppRoot(engine);
    root->buildRoot();

    QQmlComponent component(engine, mainAppUrl);
    if (component.isError()) {
        debugLog(QStringLiteral("MainApp failed to load: ") + component.errorString());
        return false;
    }
    QObject *object = component.beginCreate(engine->rootContext());
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        delete object;
        debugLog(QStringLiteral("MainApp is not a visual item"));
        return false;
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
    return true;
}

// At the first start after an update, the stored data of the earlier format is carried over, which
// takes seconds when it is large, and everything the application builds reads it. The window shows
// what is happening meanwhile, and the store is opened on a thread of its own; the application is
// built once it is open. The reader's language is in that data: the words stand in both languages.
void buildApplicationAfterCarryOver(QQmlEngine *engine, QQuickWindow *window)
{
    QQmlComponent screen(engine, carryOverScreenUrl);
    QObject *made = screen.createWithInitialProperties(
        {{QStringLiteral("englishText"), AppMessages::lookup(QStringLiteral("en"), QStringLiteral("storage_carrying_over"))},
         {QStringLiteral("amharicText"), AppMessages::lookup(QStringLiteral("am"), QStringLiteral("storage_carrying_over"))}},
        engine->rootContext());
    QPointer<QQuickItem> shown = qobject_cast<QQuickItem *>(made);
    if (shown) {
        shown->setParentItem(window->contentItem());
        shown->setParent(window->contentItem());
    } else {
        debugLog(QStringLiteral("The carry-over screen failed to load: ") + screen.errorString());
        delete made;
    }
    QThread *const home = QThread::currentThread();
    QThread *opening = QThread::create([home] { PreferenceStore::openInstanceFor(home); });
    QObject::connect(opening, &QThread::finished, engine, [engine, window, opening, shown] {
        opening->deleteLater();
        delete shown.data();
        if (!buildApplication(engine, window))
            QCoreApplication::exit(1);
    });
    opening->start();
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
    // What an earlier run left in the temporary folder (it was killed during an upload) goes; the
    // removal of a large file takes a while.
    BackgroundWorker::start([] { Folders::removeLeftPrivateTemporaries(); });
    warmUpSqlite();
    // A query of a downloaded file (or of the study database made from one) still running when the
    // window closes must not hold up the exit.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &SqliteConnection::interruptBoundedConnections);
    // The shipped program writes no debug log.
    if constexpr (buildconfig::shippedBuild)
        DebugLog::setSilenced(true);
    // The system bars of mobile platforms have no counterpart on the desktop: nothing to set.

    if (PreferenceStore::instanceCarriesOver()) {
        buildApplicationAfterCarryOver(engine, window);
        return 0;
    }
    return buildApplication(engine, window) ? 0 : 1;
}
