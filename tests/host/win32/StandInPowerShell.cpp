// Stands in for powershell.exe in the installer tests. Writes to the file named by
// VELTRANE_RECORD, one line each: its arguments as the command-line parser gives them, the value of
// BIBLE_UPDATE_INSTALLER, and whether that file could be opened for writing or deleted meanwhile
// ("write: refused" / "delete: refused"). Ends with the exit code in VELTRANE_EXIT_CODE (0 when unset).

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring variable(const wchar_t *name)
{
    wchar_t value[32768] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

void writeLine(HANDLE file, const std::wstring &line)
{
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

} // namespace

int main()
{
    HANDLE record = CreateFileW(variable(L"VELTRANE_RECORD").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    writeLine(record, L"arguments: " + std::to_wstring(count - 1));
    for (int i = 1; i < count; ++i)
        writeLine(record, L"[" + std::wstring(arguments[i]) + L"]");
    LocalFree(arguments);
    const std::wstring installer = variable(L"BIBLE_UPDATE_INSTALLER");
    writeLine(record, L"installer: " + installer);

    HANDLE writer = CreateFileW(installer.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    writeLine(record, writer == INVALID_HANDLE_VALUE ? L"write: refused" : L"write: allowed");
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    const std::wstring moved = installer + L".moved";
    const bool renamed = MoveFileW(installer.c_str(), moved.c_str());
    writeLine(record, renamed ? L"rename: allowed" : L"rename: refused");
    if (renamed)
        MoveFileW(moved.c_str(), installer.c_str());
    CloseHandle(record);
    return _wtoi(variable(L"VELTRANE_EXIT_CODE").c_str());
}
