#pragma once
// The window-lifecycle observer that, where the native side can tell, wakes frame production when
// the window is visible and active but the toolkit believes it hidden. Nothing on this system needs
// it: start() registers nothing, so it never asks the native side.

class MacosWindowLifecycleService
{
public:
    static MacosWindowLifecycleService &instance()
    {
        static MacosWindowLifecycleService service;
        return service;
    }
    void start() {}

private:
    MacosWindowLifecycleService() = default;
};
