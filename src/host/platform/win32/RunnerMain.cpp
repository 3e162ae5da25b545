#include "RunnerMain.h"

#include "EngineHostWindow.h"
#include "Utf8.h"
#include "Win32Registry.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace host {
namespace {

std::wstring folderOf(const std::wstring &path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

EngineProject engineProject()
{
    // The install layout places the folder "data" beside the executable.
    const std::wstring dataFolder = folderOf(executablePath().value_or(std::wstring())) + L"\\data";
    return {dataFolder, dataFolder + L"\\assets", commandLineArgumentsUtf8()};
}

} // namespace

void openDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    // The engine library is loaded later and starts with these streams.
}

std::vector<std::string> argumentsUtf8(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

std::vector<std::string> commandLineArgumentsUtf8()
{
    return argumentsUtf8(GetCommandLineW());
}

int runnerMain()
{
    // A start from a console writes to it; a debugged start from the desktop gets one of its own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        openDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registerUrlScheme();

    int exitCode = 0;
    {
        EngineHostWindow window(engineProject());
        if (!window.createWindow(reinterpret_cast<const wchar_t *>(mainWindowTitle), mainWindowRequest)) {
            exitCode = 1;
        } else {
            window.setQuitWhenClosed(true);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            CoUninitialize();
        }
    }
    return exitCode;
}

} // namespace host
