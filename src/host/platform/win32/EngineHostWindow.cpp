/*
 * Ties one engine instance to the lifetime of a native window. Creation builds the controller,
 * attaches its view and leaves showing the window to a frame callback. From then on messages pass
 * through the controller before the base class, and destruction drops the controller before the
 * base class acts.
 */
#include "EngineHostWindow.h"

namespace host {

EngineHostWindow::EngineHostWindow(EngineProject project) : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow()
{
    // The engine ends before the window it draws into.
    m_viewController.reset();
}

bool EngineHostWindow::onWindowCreated()
{
    if (!Win32Window::onWindowCreated())
        return false;
    const RECT area = clientArea();
    // Ends an earlier engine first; assignment alone would create the new one while the old one
    // still ran.
    m_viewController.reset();
    m_viewController = ViewController::create(area.right - area.left, area.bottom - area.top, m_project);
    if (!m_viewController)
        return false;
    attachChildView(m_viewController->viewWindow());
    // Registered before the redraw is requested, so the frame it causes cannot arrive without a
    // callback.
    m_viewController->onNextFrame([this] { showWindow(); });
    m_viewController->forceRedraw();
    return true;
}

void EngineHostWindow::onWindowDestroyed()
{
    m_viewController.reset();
    Win32Window::onWindowDestroyed();
}

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_viewController) {
        LRESULT result = 0;
        if (m_viewController->handleTopLevelMessage(window, message, wParam, lParam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        m_viewController->reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wParam, lParam);
}

} // namespace host
