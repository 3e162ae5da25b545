// Process entry of Veltrane on Linux: creates the window with the engine, which runs the application
// library from the folder "data" beside the executable, and runs the event loop. Exit code 0 after the
// window is closed, 1 when the application cannot be started.
//
// A start writes nothing outside the application's own folders. The URL scheme is registered for the
// user only when asked: "Veltrane --register-url-scheme" writes the desktop entry, names it the
// scheme's default handler and ends (exit code 0, or 1 when it could not).

#include "EngineHostWindow.h"
#include "platform/SessionBus.h"
#include "XdgSchemeHandler.h"
#include "Utf8.h"
#include "WindowGeometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <malloc.h>

int main(int argc, char **argv)
{
    // Blocks of 128 KiB and more (images, textures, parse buffers, the GL driver's shader compiles) keep
    // pages of their own, given back when freed, and freed space at the top of a heap is given back
    // from 512 KiB. By default both limits rise to tens of MiB after the first large blocks go, and the
    // start's passing work stays resident: 3 to 7 MiB with the first chapter shown. (Lower limits keep
    // a little more back but slow the start.)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024);
    // Without TZ, the C library looks at /etc/localtime again (a stat, at times a read) at every
    // conversion of a local time: a reader's 100,000 mark and note dates took 1.7 s of the records'
    // read. Naming that same file keeps the zone read once; Qt takes it for the system zone as before.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Before any library can look for a session bus: only one the desktop runs is ever used.
    SessionBus::neverLaunchOne();
    // Taken before Qt removes its own options from argv.
    std::vector<std::string> arguments = host::argumentsAfterProgramName(argc, argv);
    if (arguments.size() == 1 && arguments.front() == host::xdg::registerOption) {
        QCoreApplication registration(argc, argv);
        return host::xdg::registerUrlScheme(QCoreApplication::applicationFilePath()) ? 0 : 1;
    }

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANE_VERSION "+%1").arg(VELTRANE_BUILD_NUMBER));

    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    host::EngineHostWindow window({dataFolder, std::move(arguments)});
    const host::WindowRect request = host::mainWindowRequest;
    if (!window.create(QString::fromUtf16(host::mainWindowTitle),
                       QRect(request.x, request.y, request.width, request.height)))
        return 1;
    // The icon is not part of the first frame, and reading it loads Qt's image plugins: it is set
    // once the event loop runs, after the window is shown.
    QTimer::singleShot(0, &app, [] { QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrane/host/veltrane.png"))); });
    return app.exec();
}
