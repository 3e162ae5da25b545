// A stand-in for the engine library data\app.so, for running the Windows host under Wine: its
// view is a plain child window that "renders a frame" when asked to redraw. Once the host has shown the
// window it drives the host the way the system and the user would (font change, a message the
// engine handles, a resize, a DPI change, closing the window) and writes what it saw, one line per
// step, to the file named by VELTRANE_STAND_IN_LOG. VELTRANE_STAND_IN_MODE "no-engine" or "no-view"
// makes it fail the way an engine without its application library or ICU data would.

#include "EngineApi.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Exports the C functions through which a host creates a view, asks for a frame and forwards its
// top-level messages, and turns the first frame into a scripted session. Creating makes a view
// window under the message-only parent, with the controller stored as its window user data. A
// redraw request posts a message to the view, whose procedure runs the stored frame callback once
// and then posts itself the order to drive the host's window. That session ends by posting
// WM_CLOSE to the window, and destroying the controller writes the closing log line.
struct VeltraneViewController
{
    HWND view = nullptr;
    VeltraneFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
    int argumentCount = 0;
};

namespace {

constexpr const wchar_t *viewClassName = L"VELTRANE_STAND_IN_VIEW";
constexpr UINT frameRendered = WM_APP + 1;
constexpr UINT driveHost = WM_APP + 2;
// Sent to the host's window, not to the view: the answer 4242 shows that the host passed it on to
// veltrane_handle_top_level_message and returned its result.
constexpr UINT handledByEngine = WM_APP + 7;
HINSTANCE instance = nullptr;

std::wstring environment(const wchar_t *name)
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // A value that fits gives its length without the terminator, one that does not gives the size
    // needed, so 1024 or more means too long. Unset, empty and too long all come back as an empty
    // string.
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

void logLine(const char *format, ...)
{
    const std::wstring path = environment(L"VELTRANE_STAND_IN_LOG");
    if (path.empty())
        return;
    // Opened for appending and closed again for each line, so that what was logged is in the file
    // even if the process is ended later.
    FILE *file = _wfopen(path.c_str(), L"a");
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}

HWND topLevel(HWND view)
{
    return GetAncestor(view, GA_ROOT);
}

bool viewFillsClientArea(HWND view)
{
    RECT client = {};
    RECT viewRect = {};
    GetClientRect(topLevel(view), &client);
    GetClientRect(view, &viewRect);
    // A client rectangle starts at 0,0, so right and bottom are its size; the position comes from
    // mapping the view's own origin into the host window.
    POINT origin{0, 0};
    MapWindowPoints(view, topLevel(view), &origin, 1);
    return origin.x == 0 && origin.y == 0 && viewRect.right == client.right && viewRect.bottom == client.bottom;
}

void logWindowRect(const char *step, HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    logLine("%s %ld %ld %ld %ld", step, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// What the system and the user do to the shown window.
void drive(VeltraneViewController *controller)
{
    HWND view = controller->view;
    HWND window = topLevel(view);
    logWindowRect("window", window);
    logLine("view fills client area %d", viewFillsClientArea(view));
    logLine("view has focus %d", GetFocus() == view);

    // SendMessageW returns only when the host has dealt with the message, so the log line after it
    // shows the finished effect.
    SendMessageW(window, WM_FONTCHANGE, 0, 0);
    logLine("engine result %lld", static_cast<long long>(SendMessageW(window, handledByEngine, 0, 0)));

    SetWindowPos(window, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    logLine("resized, view fills client area %d", viewFillsClientArea(view));

    RECT suggested{40, 30, 1040, 730};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    logWindowRect("dpi changed", window);

    // Posted, so that this function and the view procedure that called it return before the window
    // is closed and the view goes with it.
    PostMessageW(window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive while CreateWindowExW is still running, as the pointer is
    // stored only afterwards.
    auto *controller = reinterpret_cast<VeltraneViewController *>(GetWindowLongPtrW(view, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(view, &paint);
        FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(view, &paint);
        return 0;
    }
    case frameRendered:
        if (controller && controller->frameCallback) {
            // Cleared before the call, so that it runs for one frame only and a callback
            // registered from inside it is kept.
            const VeltraneFrameCallback callback = controller->frameCallback;
            controller->frameCallback = nullptr;
            logLine("first frame, window visible %d", IsWindowVisible(topLevel(view)) != FALSE);
            callback(controller->frameUserData);
            logLine("after the frame callback, window visible %d", IsWindowVisible(topLevel(view)) != FALSE);
            PostMessageW(view, driveHost, 0, 0);
        }
        return 0;
    case driveHost:
        drive(controller);
        return 0;
    }
    return DefWindowProcW(view, message, wParam, lParam);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        instance = module;
    return TRUE;
}

extern "C" {

__declspec(dllexport) VeltraneViewController *veltrane_create_view_controller(int width, int height,
                                                                              const VeltraneEngineProject *project)
{
    const std::wstring mode = environment(L"VELTRANE_STAND_IN_MODE");
    std::string dataFolder;
    for (const wchar_t *c = project->dataFolder; *c; ++c)
        dataFolder += char(*c);
    logLine("create %d %d arguments %d data %s", width, height, project->argumentCount, dataFolder.c_str());
    for (int i = 0; i < project->argumentCount; ++i)
        logLine("argument [%s]", project->arguments[i]);
    if (mode == L"no-engine")
        return nullptr;

    auto *controller = new VeltraneViewController;
    controller->argumentCount = project->argumentCount;
    if (mode == L"no-view")
        return controller;

    WNDCLASSEXW viewClass = {};
    viewClass.cbSize = sizeof(viewClass);
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = instance;
    viewClass.lpszClassName = viewClassName;
    RegisterClassExW(&viewClass);
    // Under HWND_MESSAGE the view is not seen until the host gives it a real parent; WS_VISIBLE
    // then lets it appear together with that parent.
    controller->view = CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                       HWND_MESSAGE, nullptr, instance, nullptr);
    SetWindowLongPtrW(controller->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    return controller;
}

__declspec(dllexport) void veltrane_destroy_view_controller(VeltraneViewController *controller)
{
    if (controller->view)
        DestroyWindow(controller->view);
    // A class can be unregistered only once its windows are gone, so this follows DestroyWindow.
    UnregisterClassW(viewClassName, instance);
    logLine("engine ended");
    delete controller;
}

__declspec(dllexport) HWND veltrane_view_window(VeltraneViewController *controller)
{
    return controller->view;
}

__declspec(dllexport) BOOL veltrane_handle_top_level_message(VeltraneViewController *, HWND, UINT message, WPARAM,
                                                             LPARAM, LRESULT *result)
{
    // FALSE leaves *result untouched and the message to the host.
    if (message != handledByEngine)
        return FALSE;
    *result = 4242;
    return TRUE;
}

__declspec(dllexport) void veltrane_reload_system_fonts(VeltraneViewController *)
{
    logLine("fonts reloaded");
}

__declspec(dllexport) void veltrane_set_next_frame_callback(VeltraneViewController *controller,
                                                            VeltraneFrameCallback callback, void *userData)
{
    // One callback is kept: a second call before the frame replaces the first.
    controller->frameCallback = callback;
    controller->frameUserData = userData;
}

__declspec(dllexport) void veltrane_force_redraw(VeltraneViewController *controller)
{
    // Frames are drawn whether or not the window is shown, as an engine's renderer does.
    PostMessageW(controller->view, frameRendered, 0, 0);
}

} // extern "C"
