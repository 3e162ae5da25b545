#include "EngineHostWindow.h"

#include "main/AppEntry.h"

#include <QColor>
#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>

namespace host {
namespace {

// The application's default light and dark surfaces: what the window shows before its first frame.
const QColor lightBackground(0xfb, 0xf8, 0xff);
const QColor darkBackground(0x13, 0x13, 0x18);

void reportFailure(const QString &text)
{
    std::fprintf(stderr, "Veltrane: %s\n", qPrintable(text));
}

} // namespace

EngineHostWindow::EngineHostWindow(EngineProject project) : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow()
{
    // The root view lives in the window and uses the engine: the window goes first.
    m_window.reset();
    m_engine.reset();
}

bool EngineHostWindow::create(const QString &title, const QRect &geometry)
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setTitle(title);
    m_window->setGeometry(geometry);
    m_window->create();
    applyColorScheme();
    QObject::connect(&m_colorScheme, &DesktopColorScheme::changed, m_window.get(),
                     [this] { applyColorScheme(); });

    m_library.setFileName(QDir(m_project.dataFolder).filePath(QStringLiteral("app.so")));
    if (!m_library.load()) {
        reportFailure(QStringLiteral("cannot load the application library: ") + m_library.errorString());
        return false;
    }
    const auto entry = reinterpret_cast<VeltraneAppMainFn>(m_library.resolve(veltraneAppMainSymbol));
    if (!entry) {
        reportFailure(QStringLiteral("the application library has no entry point"));
        return false;
    }

    std::vector<const char *> arguments;
    for (const std::string &argument : m_project.arguments)
        arguments.push_back(argument.c_str());
    m_engine = std::make_unique<QQmlEngine>();
    if (entry(m_engine.get(), m_window.get(), int(arguments.size()), arguments.data()) != 0) {
        reportFailure(QStringLiteral("the application's root view could not be created"));
        return false;
    }
    // Qt Quick renders only into an exposed window, so the window is shown as soon as the root view
    // exists; its first frame follows at once.
    m_window->show();
    return true;
}

void EngineHostWindow::applyColorScheme()
{
    const ColorScheme scheme = m_colorScheme.scheme();
    m_window->setColor(scheme == ColorScheme::Dark ? darkBackground : lightBackground);
    applyTitleBarScheme(m_window.get(), scheme);
}

} // namespace host
