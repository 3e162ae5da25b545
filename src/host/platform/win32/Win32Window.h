#pragma once
// A plain Win32 top-level window: its class registered once per process, created scaled to the
// monitor's DPI, a child content window kept filling its client area, a title bar that follows the
// user's light or dark choice, and the quit message posted when it is destroyed (if asked for).

#include "WindowGeometry.h"

#include <windows.h>

namespace host {

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window, hidden, from a request in logical pixels. True when the window exists and
    // onWindowCreated succeeded.
    bool createWindow(const wchar_t *title, const WindowRect &logical);
    void destroyWindow();
    void attachChildView(HWND child);
    RECT clientArea() const;
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    // Shows the window in its normal state, whatever show mode the process was started with.
    bool showWindow();
    HWND windowHandle() const { return m_window; }

    // Dark title bar when the user chose dark applications; unchanged when the choice cannot be read.
    static void applySystemTheme(HWND window);

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() {}

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void unregisterClassWhenUnused();

    bool m_quitWhenClosed = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};

// The DPI of a monitor (96 when the system cannot tell).
unsigned monitorDpi(HMONITOR monitor);

} // namespace host
