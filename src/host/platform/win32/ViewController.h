#pragma once
// The engine's view controller as the host holds it: the engine library loaded from data\app.so, its
// functions, and one controller made by it. Releasing it ends the engine and unloads the library.

#include "EngineApi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The project of the engine, kept by the host for the life of the window.
struct EngineProject
{
    std::wstring dataFolder;
    std::wstring assetsFolder;
    std::vector<std::string> arguments;
};

class ViewController
{
public:
    // Loads the library and creates the engine and its view; null when the library is missing or
    // incomplete, or the engine or the view cannot be had. Says why on standard error.
    static std::unique_ptr<ViewController> create(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    HWND viewWindow() const;
    bool handleTopLevelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    void reloadSystemFonts();
    // Runs `callback` once after the engine's next frame.
    void onNextFrame(std::function<void()> callback);
    void forceRedraw();

private:
    struct Functions
    {
        VeltraneCreateViewControllerFn create = nullptr;
        VeltraneDestroyViewControllerFn destroy = nullptr;
        VeltraneViewWindowFn viewWindow = nullptr;
        VeltraneHandleTopLevelMessageFn handleTopLevelMessage = nullptr;
        VeltraneReloadSystemFontsFn reloadSystemFonts = nullptr;
        VeltraneSetNextFrameCallbackFn setNextFrameCallback = nullptr;
        VeltraneForceRedrawFn forceRedraw = nullptr;
    };
    ViewController(HMODULE library, const Functions &functions, VeltraneViewController *controller);
    static void runFrameCallback(void *self);

    HMODULE m_library;
    Functions m_functions;
    VeltraneViewController *m_controller;
    std::function<void()> m_nextFrame;
};

} // namespace host
