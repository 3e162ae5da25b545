// Process entry of Veltrane: creates the window and the engine, loads data/app.so beside the
// executable and hands both to its entry point.

#include "main/AppEntry.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANE_VERSION "+%1").arg(VELTRANE_BUILD_NUMBER));

    // applicationDirPath() needs the application object created above; building on it keeps the
    // path independent of the working directory.
    const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
    QLibrary library(libraryPath);
    // Loading as a step of its own lets a failure be reported with the library's error text, apart
    // from a missing entry point below.
    if (!library.load()) {
        std::fprintf(stderr, "Veltrane: cannot load the application library: %s\n",
                     qPrintable(library.errorString()));
        return 1;
    }
    const auto entry = reinterpret_cast<VeltraneAppMainFn>(library.resolve(veltraneAppMainSymbol));
    if (!entry) {
        std::fprintf(stderr, "Veltrane: the application library has no entry point\n");
        return 1;
    }

    QQmlEngine engine;
    // Declared after the engine, so it is destroyed first, while the engine its content may use
    // still exists.
    QQuickWindow window;
    window.setTitle(QStringLiteral("Veltrane"));
    window.setGeometry(10, 10, 1280, 720);
    // A non-zero result ends the process with exit code 1 before show() and the event loop are
    // reached.
    if (entry(&engine, &window) != 0)
        return 1;
    window.show();
    return app.exec();
}
