// Process entry of Veltrane on Linux: registers the URL scheme, creates the window with the engine,
// which runs the application library from the folder "data" beside the executable, and runs the
// event loop. Exit code 0 after the window is closed, 1 when the application cannot be started.

#include "EngineHostWindow.h"
#include "XdgSchemeHandler.h"
#include "Utf8.h"
#include "WindowGeometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // Taken before Qt removes its own options from argv.
    std::vector<std::string> arguments = host::argumentsAfterProgramName(argc, argv);

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANE_VERSION "+%1").arg(VELTRANE_BUILD_NUMBER));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrane/host/veltrane.png")));

    host::xdg::registerUrlScheme(QCoreApplication::applicationFilePath());

    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    host::EngineHostWindow window({dataFolder, std::move(arguments)});
    const host::WindowRect request = host::mainWindowRequest;
    if (!window.create(QString::fromUtf16(host::mainWindowTitle),
                       QRect(request.x, request.y, request.width, request.height)))
        return 1;
    return app.exec();
}
