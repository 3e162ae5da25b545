/*
 * Creates a top-level window and routes its messages to the Win32Window object behind it.
 * createWindow passes its own pointer to the system, windowProcedure stores that pointer in the
 * window when WM_NCCREATE arrives, and from then on messages go to the virtual handleMessage. The
 * count of live objects and the registration flag are shared by all instances and decide when the
 * window class is registered and when it is given up. A child view, once attached, is resized and
 * focused from the message handler.
 */
#include "Win32Window.h"

#include "Win32Registry.h"

#include <dwmapi.h>

namespace host {
namespace {

constexpr const wchar_t *windowClassName = L"VELTRANE_HOST_WINDOW";
constexpr int iconResource = 101;
// DWMWA_USE_IMMERSIVE_DARK_MODE of current Windows.
constexpr DWORD immersiveDarkModeAttribute = 20;

// Only the main thread touches these.
int activeWindowCount = 0;
bool windowClassRegistered = false;

// Title bar, menus and borders scale with the monitor's DPI where the system offers it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFn = BOOL(WINAPI *)(HWND);
    // Looked up by name so that the program still starts on a Windows without this function; there
    // the step is skipped.
    const auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

} // namespace

unsigned monitorDpi(HMONITOR monitor)
{
    // GetDpiForMonitor (Windows 8.1 and later) is looked up at run time.
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        const auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiX = 0;
        UINT dpiY = 0;
        // A missing function, a failed call or a DPI of 0 all count as unknown and lead to the
        // screen-wide value below.
        const bool known = getDpi && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY)) && dpiX;
        FreeLibrary(shcore);
        if (known)
            return dpiX;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? unsigned(dpi) : baseDpi;
}

Win32Window::Win32Window()
{
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    // Lowered before destroyWindow, because unregisterClassWhenUnused acts only at zero. With two
    // objects alive, destroying the first leaves 1 and the class stays registered.
    --activeWindowCount;
    // Virtual calls no longer reach a derived class here: the base onWindowDestroyed runs.
    destroyWindow();
}

bool Win32Window::createWindow(const wchar_t *title, const WindowRect &logical)
{
    // An object holds one window at a time, so a second call replaces the first window. The class
    // stays registered, as this object itself is counted.
    destroyWindow();

    if (!windowClassRegistered) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Win32Window::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        RegisterClassExW(&windowClass); // a failure shows as a failed creation below
        windowClassRegistered = true;
    }

    const POINT origin{logical.x, logical.y};
    // Gives the closest monitor even when the requested origin lies off every screen.
    const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    const WindowRect physical = scaledToDpi(logical, monitorDpi(monitor));

    // Messages arrive before this call returns; m_window is already set by then, from WM_NCCREATE.
    // Without WS_VISIBLE in the style the window starts hidden.
    HWND window = CreateWindowExW(0, windowClassName, title, WS_OVERLAPPEDWINDOW, physical.x, physical.y,
                                  physical.width, physical.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applySystemTheme(window);
    // When the hook returns false the window still exists, until destroyWindow or the destructor
    // removes it.
    return onWindowCreated();
}

void Win32Window::destroyWindow()
{
    // Runs even when there is no window, and DestroyWindow below brings it about again through
    // WM_DESTROY. An override must therefore bear repeated calls.
    onWindowDestroyed();
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    unregisterClassWhenUnused();
}

void Win32Window::unregisterClassWhenUnused()
{
    if (activeWindowCount == 0 && windowClassRegistered) {
        UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
        windowClassRegistered = false;
    }
}

void Win32Window::attachChildView(HWND child)
{
    m_childContent = child;
    SetParent(child, m_window);
    const RECT area = clientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::clientArea() const
{
    RECT area = {};
    GetClientRect(m_window, &area);
    return area;
}

bool Win32Window::showWindow()
{
    // ShowWindow reports whether the window was visible before, so showing a hidden window returns
    // false.
    return ShowWindow(m_window, SW_SHOWNORMAL) != FALSE;
}

void Win32Window::applySystemTheme(HWND window)
{
    const std::optional<bool> dark = darkAppsChosen();
    if (!dark)
        return;
    const BOOL useDarkMode = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &useDarkMode, sizeof(useDarkMode));
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        // This is the pointer createWindow gave as the last argument of CreateWindowExW.
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Messages sent ahead of WM_NCCREATE find no pointer yet and get the default handling.
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->handleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so the hook and a later destroyWindow no longer see the dying handle.
        m_window = nullptr;
        onWindowDestroyed();
        unregisterClassWhenUnused();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (m_childContent) {
            const RECT area = clientArea();
            MoveWindow(m_childContent, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DPICHANGED: {
        // Windows supplies a rectangle already fitted to the new DPI. The size change then brings
        // WM_SIZE, which refits the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applySystemTheme(window);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace host
