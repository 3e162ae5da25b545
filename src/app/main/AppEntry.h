#pragma once
// The one function the host calls in the application library. Shared by the host (which resolves it
// by name from data/app.so) and the library (which exports it).

class QQmlEngine;
class QQuickWindow;

extern "C" {
// Builds the application into the host's window and shows its root view. `arguments` are the
// command-line arguments after the program name as UTF-8 (an argument that was not valid text is an
// empty string in its position). Returns 0 when the root view was created, non-zero when it could
// not be (the host then ends with exit code 1).
using VeltraneAppMainFn = int (*)(QQmlEngine *engine, QQuickWindow *window, int argumentCount,
                                  const char *const *arguments);

__attribute__((visibility("default"))) int veltrane_app_main(QQmlEngine *engine, QQuickWindow *window,
                                                             int argumentCount, const char *const *arguments);
}

inline constexpr const char *veltraneAppMainSymbol = "veltrane_app_main";
