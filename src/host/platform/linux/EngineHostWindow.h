#pragma once
// The top-level window of Veltrane on Linux with the engine in it: a Qt Quick window whose engine
// runs the application library from the folder "data" beside the executable. The window stays
// hidden until the application's root view exists, is cleared with the desktop theme's background
// and follows the desktop's colour scheme in its title bar.

#include "DesktopColorScheme.h"

#include <QLibrary>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace host {

// What the engine is started with.
struct EngineProject
{
    QString dataFolder;                 // holds app.so and the assets folder
    std::vector<std::string> arguments; // UTF-8, the command-line arguments after the program name
};

class EngineHostWindow
{
public:
    explicit EngineHostWindow(EngineProject project);
    ~EngineHostWindow();
    EngineHostWindow(const EngineHostWindow &) = delete;
    EngineHostWindow &operator=(const EngineHostWindow &) = delete;

    // Creates the window (geometry in logical pixels), starts the engine with the application
    // library and shows the window. False, with the reason on standard error, when the library
    // cannot be loaded or its root view cannot be created.
    bool create(const QString &title, const QRect &geometry);

private:
    void applyColorScheme();

    EngineProject m_project;
    DesktopColorScheme m_colorScheme;
    QLibrary m_library;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace host
