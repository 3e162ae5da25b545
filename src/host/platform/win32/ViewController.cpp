/*
 * Wraps the engine library's C functions in an object that owns both the library and one
 * controller. Creation loads the library, resolves the full set of functions and only then starts
 * the engine; each failure undoes what was done so far. Later calls forward to the resolved
 * functions, and frame callbacks return through a static function that recovers the object from
 * the user data pointer.
 */
#include "ViewController.h"

#include <cstdio>

namespace host {
namespace {

// The function's type is deduced from the field passed in, so the field must have the signature
// the library exports under that name; nothing checks this at run time.
template<typename Function>
bool resolve(HMODULE library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(library, name)));
    return function != nullptr;
}

void reportFailure(const char *text)
{
    std::fprintf(stderr, "Veltrane: %s\n", text);
    std::fflush(stderr);
}

} // namespace

std::unique_ptr<ViewController> ViewController::create(int width, int height, const EngineProject &project)
{
    const std::wstring libraryPath = project.dataFolder + L"\\app.so";
    // With an absolute path, the library's own folder is searched first for what it needs.
    HMODULE library = LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        reportFailure("cannot load the application library (data\\app.so)");
        return nullptr;
    }
    Functions functions;
    // Stops at the first missing name, before any engine code is called through these pointers.
    const bool complete = resolve(library, VELTRANE_CREATE_VIEW_CONTROLLER, functions.create)
        && resolve(library, VELTRANE_DESTROY_VIEW_CONTROLLER, functions.destroy)
        && resolve(library, VELTRANE_VIEW_WINDOW, functions.viewWindow)
        && resolve(library, VELTRANE_HANDLE_TOP_LEVEL_MESSAGE, functions.handleTopLevelMessage)
        && resolve(library, VELTRANE_RELOAD_SYSTEM_FONTS, functions.reloadSystemFonts)
        && resolve(library, VELTRANE_SET_NEXT_FRAME_CALLBACK, functions.setNextFrameCallback)
        && resolve(library, VELTRANE_FORCE_REDRAW, functions.forceRedraw);
    if (!complete) {
        reportFailure("the application library lacks the engine's interface");
        FreeLibrary(library);
        return nullptr;
    }

    // Borrows the text from project.arguments; the pointer array itself ends with this function.
    std::vector<const char *> arguments;
    for (const std::string &argument : project.arguments)
        arguments.push_back(argument.c_str());
    const VeltraneEngineProject engineProject{project.dataFolder.c_str(), project.assetsFolder.c_str(),
                                              int(arguments.size()), arguments.data()};
    VeltraneViewController *controller = functions.create(width, height, &engineProject);
    if (!controller) {
        reportFailure("the engine could not be started");
        FreeLibrary(library);
        return nullptr;
    }
    // Ownership passes here: from now on the destructor ends the engine and unloads the library,
    // so the failure below must not call FreeLibrary itself.
    std::unique_ptr<ViewController> viewController(new ViewController(library, functions, controller));
    if (!viewController->viewWindow()) {
        reportFailure("the engine has no view");
        return nullptr;
    }
    return viewController;
}

ViewController::ViewController(HMODULE library, const Functions &functions, VeltraneViewController *controller)
    : m_library(library), m_functions(functions), m_controller(controller)
{}

ViewController::~ViewController()
{
    // The library goes last, since the code of destroy lies inside it.
    m_functions.destroy(m_controller);
    FreeLibrary(m_library);
}

HWND ViewController::viewWindow() const
{
    return m_functions.viewWindow(m_controller);
}

bool ViewController::handleTopLevelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    return m_functions.handleTopLevelMessage(m_controller, window, message, wParam, lParam, result) != FALSE;
}

void ViewController::reloadSystemFonts()
{
    m_functions.reloadSystemFonts(m_controller);
}

void ViewController::onNextFrame(std::function<void()> callback)
{
    // Stored before registering, so the callback is in place whenever the engine calls. One slot
    // exists: a second call before the frame replaces the first callback.
    m_nextFrame = std::move(callback);
    m_functions.setNextFrameCallback(m_controller, &ViewController::runFrameCallback, this);
}

void ViewController::runFrameCallback(void *self)
{
    auto *controller = static_cast<ViewController *>(self);
    // Dropped once it ran.
    std::function<void()> callback = std::move(controller->m_nextFrame);
    // Cleared before the call, not after, so a callback that registers another through onNextFrame
    // does not lose it. The explicit null is needed because a moved-from std::function has no
    // specified content.
    controller->m_nextFrame = nullptr;
    if (callback)
        callback();
}

void ViewController::forceRedraw()
{
    m_functions.forceRedraw(m_controller);
}

} // namespace host
