#pragma once
// The top-level window with the engine in it: when the window has been created it starts the engine
// with the project, makes the engine's view its content and shows itself once the engine has drawn
// its first frame, so that no empty window is ever seen. Every message goes to the engine first.

#include "ViewController.h"
#include "Win32Window.h"

#include <memory>

namespace host {

class EngineHostWindow : public Win32Window
{
public:
    explicit EngineHostWindow(EngineProject project);
    ~EngineHostWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onWindowCreated() override;
    void onWindowDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};

} // namespace host
