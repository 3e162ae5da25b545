// Tests of the Windows host, run under Wine: `tst_hostwin GROUP` with GROUP one of
//   logic      argument conversion, DPI scaling, the whole module path, the theme choice
//   registry   the URL-scheme keys written by the host and by Veltrane.exe (also after it moved)
//   window     Veltrane.exe with the stand-in engine: first frame, geometry, messages, exit codes
//   resources  the icon group, manifest and version block of Veltrane.exe
// With VELTRANE_PRINT_ARGUMENTS set it only prints its own command-line arguments as the host
// converts them. Ends with "N passed, N failed"; exit code 77 means skipped.

#include "RunnerMain.h"
#include "UrlScheme.h"
#include "Utf8.h"
#include "Win32Registry.h"
#include "WindowGeometry.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const char *what, int line, const std::string &detail = {})
{
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL line %d: %s %s\n", line, what, detail.c_str());
}
#define CHECK(condition) check((condition), #condition, __LINE__)
#define CHECK_EQUAL(actual, expected) \
    check((actual) == (expected), #actual " == " #expected, __LINE__, "[" + toText(actual) + "] [" + toText(expected) + "]")

std::string toText(const std::string &text) { return text; }
std::string toText(const std::wstring &text) { return host::toUtf8(text.c_str()); }
std::string toText(int value) { return std::to_string(value); }
std::string toText(unsigned long value) { return std::to_string(value); }
std::string toText(const std::vector<std::string> &list)
{
    std::string text;
    for (const std::string &item : list)
        text += "[" + item + "]";
    return text;
}
std::string toText(const host::WindowRect &rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x"
        + std::to_string(rect.height);
}

std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring ownFolder()
{
    return folderOf(host::executablePath().value_or(L""));
}

std::wstring temporaryFolder(const std::wstring &name)
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    const std::wstring folder = std::wstring(base) + L"veltrane-host-tests\\" + name;
    // Folder by folder, in the long-path form so that deep folders can be made too.
    for (size_t slash = folder.find(L'\\', 3); slash != std::wstring::npos; slash = folder.find(L'\\', slash + 1))
        CreateDirectoryW((L"\\\\?\\" + folder.substr(0, slash)).c_str(), nullptr);
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    return folder;
}

std::string readText(const std::wstring &path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// ---- logic -------------------------------------------------------------------------------------

// The system's own converter with the strict flag, to compare with.
std::string systemUtf8(const std::wstring &text)
{
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), out.data(), length, nullptr,
                        nullptr);
    return out;
}

void testLogic()
{
    const std::vector<std::wstring> texts = {L"", L"b c", L"\u00e9\u20ac", L"\u12ee\u1210\u1295\u1235",
                                             L"a\U0001F600b", std::wstring{L'a', wchar_t(0xD800), L'b'},
                                             std::wstring{L'a', wchar_t(0xDBFF)},
                                             std::wstring{wchar_t(0xDC00), L'b'}};
    for (const std::wstring &text : texts)
        CHECK_EQUAL(host::toUtf8(text.c_str()), systemUtf8(text));
    CHECK_EQUAL(host::toUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}.c_str()), std::string());
    CHECK_EQUAL(host::toUtf8(static_cast<const wchar_t *>(nullptr)), std::string());

    CHECK_EQUAL(host::argumentsUtf8(L"Veltrane.exe a \"b c\" d"), (std::vector<std::string>{"a", "b c", "d"}));
    CHECK_EQUAL(host::argumentsUtf8(L"\"C:\\Program Files\\Veltrane\\Veltrane.exe\""), std::vector<std::string>{});
    const std::wstring withSurrogate = std::wstring(L"Veltrane.exe a x") + wchar_t(0xD800) + L"y d";
    CHECK_EQUAL(host::argumentsUtf8(withSurrogate.c_str()), (std::vector<std::string>{"a", "", "d"}));
    CHECK_EQUAL(host::argumentsUtf8(L"Veltrane.exe veltrane://open"), std::vector<std::string>{"veltrane://open"});

    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 96), (host::WindowRect{10, 10, 1280, 720}));
    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 120), (host::WindowRect{12, 12, 1600, 900}));
    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 144), (host::WindowRect{15, 15, 1920, 1080}));

    // The system's module-path query, cut at 260 units, read whole.
    std::wstring longPath = L"C:\\";
    while (longPath.size() < 300)
        longPath += L"folder\\";
    longPath += L"Veltrane.exe";
    const auto cutLikeTheSystem = [&longPath](char16_t *buffer, size_t capacity) -> size_t {
        const size_t copied = std::min(capacity, longPath.size());
        std::memcpy(buffer, longPath.c_str(), copied * sizeof(char16_t));
        if (copied < capacity)
            buffer[copied] = 0;
        else
            buffer[capacity - 1] = 0;
        return copied;
    };
    const auto read = host::readWholePath(cutLikeTheSystem);
    CHECK(read.has_value());
    CHECK_EQUAL(std::wstring(read->begin(), read->end()), longPath);
    // The system's own query, starting from a buffer far too small for this program's path. (Wine
    // starts no program from a path of 260 units or more, so a real long path cannot be shown here.)
    const auto realModulePath = [](char16_t *buffer, size_t capacity) -> size_t {
        return GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t *>(buffer), DWORD(capacity));
    };
    const auto whole = host::readWholePath(realModulePath, 8);
    const auto usual = host::readWholePath(realModulePath);
    CHECK(whole.has_value() && usual.has_value() && whole->size() > 8 && *whole == *usual);

    // The user's choice for applications: only a 32-bit number counts.
    const wchar_t *personalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, personalize, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const auto setNumber = [key](DWORD value) {
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof(value));
    };
    setNumber(0);
    CHECK(host::darkAppsChosen() == std::optional<bool>(true));
    setNumber(1);
    CHECK(host::darkAppsChosen() == std::optional<bool>(false));
    RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"0"), 4);
    CHECK(!host::darkAppsChosen().has_value());
    RegDeleteValueW(key, L"AppsUseLightTheme");
    CHECK(!host::darkAppsChosen().has_value());
    RegCloseKey(key);
}

// ---- processes ---------------------------------------------------------------------------------

struct Run
{
    DWORD exitCode = 0xFFFFFFFF;
    std::string err;
};

// Runs `executable` with `arguments`, its standard error in a file; ends it after 30 s.
Run runProcess(const std::wstring &executable, const std::wstring &arguments = {})
{
    const std::wstring errPath = folderOf(executable) + L"\\stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = err;
    startup.hStdOutput = err;
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + executable + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    Run run;
    if (CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folderOf(executable).c_str(), &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
            std::printf("process did not end within 30 s: ended it\n");
            TerminateProcess(process.hProcess, 0xFFFFFFFF);
            WaitForSingleObject(process.hProcess, 5000);
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::printf("cannot start %s (error %lu)\n", toText(executable).c_str(), GetLastError());
    }
    CloseHandle(err);
    run.err = readText(errPath);
    return run;
}

// Veltrane.exe copied into its own folder, with `engine` (if any) as data\app.so.
std::wstring install(const std::wstring &folder, const std::wstring &engine)
{
    const std::wstring executable = folder + L"\\Veltrane.exe";
    CopyFileW((ownFolder() + L"\\Veltrane.exe").c_str(), executable.c_str(), FALSE);
    CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
    DeleteFileW((folder + L"\\data\\app.so").c_str());
    if (!engine.empty())
        CopyFileW(engine.c_str(), (folder + L"\\data\\app.so").c_str(), FALSE);
    return executable;
}

struct StoredString
{
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring text;
};

std::optional<StoredString> readRegistryString(const wchar_t *key, const wchar_t *name)
{
    wchar_t buffer[40000] = {};
    StoredString stored;
    stored.bytes = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &stored.type, buffer, &stored.bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    stored.text = buffer;
    return stored;
}

DWORD valueCount(const wchar_t *keyPath)
{
    HKEY key = nullptr;
    DWORD count = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(key);
    }
    return count;
}

void checkRegisteredFor(const std::wstring &executable, int line)
{
    const auto description = readRegistryString(L"Software\\Classes\\veltrane", nullptr);
    const auto protocol = readRegistryString(L"Software\\Classes\\veltrane", L"URL Protocol");
    const auto command = readRegistryString(L"Software\\Classes\\veltrane\\shell\\open\\command", nullptr);
    check(description && description->type == REG_SZ && description->text == L"URL:Veltrane"
              && description->bytes == 26,
          "default value of the scheme key is \"URL:Veltrane\" (REG_SZ, 26 bytes)", line);
    check(protocol && protocol->type == REG_SZ && protocol->text.empty() && protocol->bytes == 2,
          "\"URL Protocol\" is an empty REG_SZ of 2 bytes", line);
    const std::wstring expected = L"\"" + executable + L"\" \"%1\"";
    check(command && command->type == REG_SZ && command->text == expected
              && command->bytes == (expected.size() + 1) * 2,
          "command holds the quoted path and \"%1\"", line, command ? toText(command->text) : "(missing)");
    check(valueCount(L"Software\\Classes\\veltrane") == 2 && valueCount(L"Software\\Classes\\veltrane\\shell\\open\\command") == 1,
          "no other values", line);
}

void testRegistry()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\veltrane");

    // This program's own registration, through the same code the host runs.
    host::registerUrlScheme();
    checkRegisteredFor(host::executablePath().value_or(L""), __LINE__);

    // Veltrane.exe without its library: it registers, then ends with exit code 1.
    const std::wstring first = install(temporaryFolder(L"first"), L"");
    Run run = runProcess(first);
    CHECK_EQUAL(run.exitCode, 1ul);
    CHECK(contains(run.err, "cannot load the application library"));
    checkRegisteredFor(first, __LINE__);
    CHECK_EQUAL(runProcess(first).exitCode, 1ul);
    checkRegisteredFor(first, __LINE__);

    // Moved: the next start registers the new place.
    const std::wstring moved = install(temporaryFolder(L"moved"), L"");
    DeleteFileW(first.c_str());
    CHECK_EQUAL(runProcess(moved).exitCode, 1ul);
    checkRegisteredFor(moved, __LINE__);
}

// ---- window ------------------------------------------------------------------------------------

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

// Runs Veltrane.exe with the stand-in engine in `mode`; returns the exit code and the engine's log.
std::pair<DWORD, std::vector<std::string>> runWithStandIn(const std::wstring &mode, const std::wstring &arguments)
{
    const std::wstring folder = temporaryFolder(L"window-" + (mode.empty() ? std::wstring(L"normal") : mode));
    const std::wstring executable = install(folder, ownFolder() + L"\\stand-in-engine\\app.so");
    const std::wstring log = folder + L"\\engine.log";
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"VELTRANE_STAND_IN_MODE", mode.empty() ? nullptr : mode.c_str());
    SetEnvironmentVariableW(L"VELTRANE_STAND_IN_LOG", log.c_str());
    const Run run = runProcess(executable, arguments);
    if (run.exitCode != 0 && !run.err.empty())
        std::printf("Veltrane.exe said: %s\n", run.err.c_str());
    return {run.exitCode, lines(readText(log))};
}

bool hasLine(const std::vector<std::string> &log, const std::string &line)
{
    for (const std::string &entry : log)
        if (entry == line)
            return true;
    return false;
}

void testWindow()
{
    const auto [exitCode, log] = runWithStandIn(L"", L"a \"b c\" d");
    CHECK_EQUAL(exitCode, 0ul);
    std::printf("engine log:\n");
    for (const std::string &line : log)
        std::printf("  %s\n", line.c_str());
    // The engine gets the client area of the 1280 x 720 window at 96 DPI and the arguments.
    CHECK(!log.empty() && contains(log.front(), "create ") && contains(log.front(), " arguments 3 data "));
    CHECK(hasLine(log, "argument [b c]"));
    // Hidden until the first frame, shown by the frame callback.
    CHECK(hasLine(log, "first frame, window visible 0"));
    CHECK(hasLine(log, "after the frame callback, window visible 1"));
    CHECK(hasLine(log, "window 10 10 1280 720"));
    CHECK(hasLine(log, "view fills client area 1"));
    CHECK(hasLine(log, "view has focus 1"));
    CHECK(hasLine(log, "fonts reloaded"));
    CHECK(hasLine(log, "engine result 4242"));
    CHECK(hasLine(log, "resized, view fills client area 1"));
    CHECK(hasLine(log, "dpi changed 40 30 1000 700"));
    CHECK(!log.empty() && log.back() == "engine ended");

    // An engine that cannot start, or has no view: exit code 1, and the engine is ended.
    for (const wchar_t *mode : {L"no-engine", L"no-view"}) {
        const auto [failedExit, failedLog] = runWithStandIn(mode, L"");
        CHECK_EQUAL(failedExit, 1ul);
        CHECK(!hasLine(failedLog, "first frame, window visible 0"));
        if (std::wstring(mode) == L"no-view")
            CHECK(hasLine(failedLog, "engine ended"));
    }
}

// ---- resources ---------------------------------------------------------------------------------

#pragma pack(push, 2)
struct IconGroupEntry
{
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    wchar_t *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) || !value)
        return {};
    return value;
}

void testResources()
{
    const std::wstring executable = ownFolder() + L"\\Veltrane.exe";
    HMODULE module = LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);

    HRSRC icons = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    CHECK(icons != nullptr);
    if (icons) {
        const BYTE *group = static_cast<const BYTE *>(LockResource(LoadResource(module, icons)));
        const WORD count = *reinterpret_cast<const WORD *>(group + 4);
        CHECK_EQUAL(int(count), 7);
        std::string sizes;
        bool all32Bits = true;
        for (WORD i = 0; i < count; ++i) {
            IconGroupEntry entry;
            std::memcpy(&entry, group + 6 + i * sizeof(IconGroupEntry), sizeof(entry));
            sizes += std::to_string(entry.width ? entry.width : 256) + " ";
            all32Bits = all32Bits && entry.bitCount == 32;
        }
        CHECK_EQUAL(sizes, std::string("16 24 32 48 64 128 256 "));
        CHECK(all32Bits);
    }

    HRSRC manifestResource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    CHECK(manifestResource != nullptr);
    if (manifestResource) {
        const std::string manifest(static_cast<const char *>(LockResource(LoadResource(module, manifestResource))),
                                   SizeofResource(module, manifestResource));
        CHECK(contains(manifest, "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"));
        CHECK(contains(manifest, "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
        for (const char *os : {"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                               "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"})
            CHECK(contains(manifest, std::string("<supportedOS Id=\"{") + os + "}\"/>"));
    }
    FreeLibrary(module);

    DWORD ignored = 0;
    std::vector<BYTE> block(GetFileVersionInfoSizeW(executable.c_str(), &ignored));
    CHECK(!block.empty() && GetFileVersionInfoW(executable.c_str(), 0, DWORD(block.size()), block.data()));
    if (!block.empty()) {
        CHECK_EQUAL(versionString(block, L"FileVersion"), std::wstring(L"4.0.8+4059"));
        CHECK_EQUAL(versionString(block, L"ProductVersion"), std::wstring(L"4.0.8+4059"));
        CHECK_EQUAL(versionString(block, L"FileDescription"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"InternalName"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"ProductName"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"OriginalFilename"), std::wstring(L"Veltrane.exe"));
    }
}

} // namespace

int main()
{
    const std::vector<std::string> arguments = host::commandLineArgumentsUtf8();
    if (GetEnvironmentVariableW(L"VELTRANE_PRINT_ARGUMENTS", nullptr, 0) > 0) {
        std::printf("arguments: %d %s\n", int(arguments.size()), toText(arguments).c_str());
        return 0;
    }
    const std::string group = arguments.empty() ? std::string() : arguments.front();
    if (group == "logic") {
        testLogic();
    } else if (group == "registry" || group == "window") {
        // Veltrane.exe creates its window before it loads the engine library.
        if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
            std::printf("skipped: Wine needs an X display for windows (run under xvfb-run)\n");
            return 77;
        }
        if (group == "registry")
            testRegistry();
        else
            testWindow();
    } else if (group == "resources") {
        testResources();
    } else {
        std::printf("usage: tst_hostwin logic|registry|window|resources\n");
        return 2;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
