#pragma once
// The start and run of the Windows host: console for a debugged start, COM apartment, URL scheme,
// engine project, window and message loop.

#include <string>
#include <vector>

namespace host {

// Runs the host until its window is closed; the process's exit code (0, or 1 when the window with
// the engine could not be created).
int runnerMain();

// Opens a console for a start under a debugger and points the standard streams at it.
void openDebugConsole();

// The arguments of `commandLine` after the program name, as UTF-8 in their order; an argument that
// is not valid UTF-16 is an empty string in its position.
std::vector<std::string> argumentsUtf8(const wchar_t *commandLine);
// The same for this process's command line.
std::vector<std::string> commandLineArgumentsUtf8();

} // namespace host
