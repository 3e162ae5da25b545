#pragma once
// The C interface between the Windows host and the engine library it loads at run time from the
// folder "data" beside the executable (data\app.so: the engine together with the application). The
// library builds a view controller for a project: the engine, which starts the application, and a
// view, a native window that the host places in its top-level window. The host finds each function
// by its name; a library that lacks one is not used.

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// What the engine is started with. Paths are absolute.
typedef struct VeltraneEngineProject
{
    const wchar_t *dataFolder;   // the folder "data" beside the executable
    const wchar_t *assetsFolder; // the assets folder inside it
    int argumentCount;
    const char *const *arguments; // UTF-8: the command-line arguments after the program name
} VeltraneEngineProject;

typedef struct VeltraneViewController VeltraneViewController;
typedef void (*VeltraneFrameCallback)(void *userData);

// Creates the engine and its view, width × height physical pixels; null when either cannot be had.
typedef VeltraneViewController *(*VeltraneCreateViewControllerFn)(int width, int height,
                                                                   const VeltraneEngineProject *project);
// Ends the view and the engine (and with it the application).
typedef void (*VeltraneDestroyViewControllerFn)(VeltraneViewController *controller);
// The view's native window, for the host to attach as the content of its window.
typedef HWND (*VeltraneViewWindowFn)(VeltraneViewController *controller);
// Offers a message of the top-level window to the engine first. Non-zero when the engine handled
// it, with the message's result in *result.
typedef BOOL (*VeltraneHandleTopLevelMessageFn)(VeltraneViewController *controller, HWND window, UINT message,
                                                WPARAM wParam, LPARAM lParam, LRESULT *result);
// The system's fonts changed.
typedef void (*VeltraneReloadSystemFontsFn)(VeltraneViewController *controller);
// Calls `callback` once, on the host's thread, after the engine has rendered its next frame.
typedef void (*VeltraneSetNextFrameCallbackFn)(VeltraneViewController *controller, VeltraneFrameCallback callback,
                                               void *userData);
// Makes the engine render a frame.
typedef void (*VeltraneForceRedrawFn)(VeltraneViewController *controller);

#define VELTRANE_CREATE_VIEW_CONTROLLER "veltrane_create_view_controller"
#define VELTRANE_DESTROY_VIEW_CONTROLLER "veltrane_destroy_view_controller"
#define VELTRANE_VIEW_WINDOW "veltrane_view_window"
#define VELTRANE_HANDLE_TOP_LEVEL_MESSAGE "veltrane_handle_top_level_message"
#define VELTRANE_RELOAD_SYSTEM_FONTS "veltrane_reload_system_fonts"
#define VELTRANE_SET_NEXT_FRAME_CALLBACK "veltrane_set_next_frame_callback"
#define VELTRANE_FORCE_REDRAW "veltrane_force_redraw"

#ifdef __cplusplus
}
#endif
