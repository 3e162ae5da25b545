// Tests of the Windows host, run under Wine: `tst_hostwin GROUP` with GROUP one of
//   logic      argument conversion, DPI scaling, the whole module path, the theme choice
//   registry   the URL-scheme keys written by the host and by Veltrane.exe (also after it moved)
//   window     Veltrane.exe with the stand-in engine: first frame, geometry, messages, exit codes
//   resources  the icon group, manifest and version block of Veltrane.exe
//   installer  the update installer's start: held file, digest, signature and publisher, PowerShell
// With VELTRANE_PRINT_ARGUMENTS set it only prints its own command-line arguments as the host
// converts them. Ends with "N passed, N failed"; exit code 77 means skipped.

#include "InstallerStart.h"
#include "RunnerMain.h"
#include "UrlScheme.h"
#include "Utf8.h"
#include "Win32Registry.h"
#include "WindowGeometry.h"

#include <windows.h>

#include <shellapi.h>
#include <wincrypt.h>

#include <cctype>
#include <cstdint>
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

// Returns after a failure too, so code behind a check must cope with the checked condition being
// false. The line is a parameter so that a helper such as checkRegisteredFor can report its
// caller's line.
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
// Both operands are evaluated twice, once to compare and once for the detail text, even when they
// are equal. Their types need a toText overload.
#define CHECK_EQUAL(actual, expected) \
    check((actual) == (expected), #actual " == " #expected, __LINE__, "[" + toText(actual) + "] [" + toText(expected) + "]")

std::string toText(const std::string &text) { return text; }
std::string toText(const std::wstring &text) { return host::toUtf8(text.c_str()); }
std::string toText(int value) { return std::to_string(value); }
// Takes DWORD values such as exit codes, which is why the checks compare them with 1ul and not
// with 1.
std::string toText(unsigned long value) { return std::to_string(value); }
// Brackets keep the borders of the items visible: {"a", "", "b c"} becomes [a][][b c].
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
    // The result has no trailing backslash, so callers add their own. A path without any backslash
    // comes back unchanged.
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring ownFolder()
{
    return folderOf(host::executablePath().value_or(L""));
}

// Makes the folder and its missing parents and returns its path. An existing folder is kept with
// its contents, so callers delete or overwrite files of an earlier run that could mislead them.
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
    // Binary mode keeps the bytes as they are, which certificates need. A file that cannot be
    // opened gives an empty string, the same as an empty file.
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
    // With WC_ERR_INVALID_CHARS a surrogate without its partner makes the call fail with 0, so
    // such text gives an empty string, as empty text does. The length is passed explicitly, so no
    // terminator is counted in the result.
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
    // Besides plain, accented and Ethiopic text, this holds a valid surrogate pair and three
    // broken ones: a high surrogate before a letter, a high one at the end and a low one at the
    // start.
    const std::vector<std::wstring> texts = {L"", L"b c", L"\u00e9\u20ac", L"\u12ee\u1210\u1295\u1235",
                                             L"a\U0001F600b", std::wstring{L'a', wchar_t(0xD800), L'b'},
                                             std::wstring{L'a', wchar_t(0xDBFF)},
                                             std::wstring{wchar_t(0xDC00), L'b'}};
    for (const std::wstring &text : texts)
        CHECK_EQUAL(host::toUtf8(text.c_str()), systemUtf8(text));
    // The loop shows only that both converters agree; this pins the agreed result for a broken
    // text to the empty string.
    CHECK_EQUAL(host::toUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}.c_str()), std::string());
    CHECK_EQUAL(host::toUtf8(static_cast<const wchar_t *>(nullptr)), std::string());

    // The program's own name is dropped, so a command line with nothing but a quoted path gives an
    // empty list.
    CHECK_EQUAL(host::argumentsUtf8(L"Veltrane.exe a \"b c\" d"), (std::vector<std::string>{"a", "b c", "d"}));
    CHECK_EQUAL(host::argumentsUtf8(L"\"C:\\Program Files\\Veltrane\\Veltrane.exe\""), std::vector<std::string>{});
    const std::wstring withSurrogate = std::wstring(L"Veltrane.exe a x") + wchar_t(0xD800) + L"y d";
    // An argument that cannot be converted becomes an empty one and keeps its place, so the
    // arguments behind it do not move forward.
    CHECK_EQUAL(host::argumentsUtf8(withSurrogate.c_str()), (std::vector<std::string>{"a", "", "d"}));
    CHECK_EQUAL(host::argumentsUtf8(L"Veltrane.exe veltrane://open"), std::vector<std::string>{"veltrane://open"});

    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 96), (host::WindowRect{10, 10, 1280, 720}));
    // 120 / 96 is 1.25: 1280 x 720 becomes 1600 x 900, and the position 10 gives 12.5, which must
    // come out as 12. At 144 DPI the factor is 1.5, without a remainder.
    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 120), (host::WindowRect{12, 12, 1600, 900}));
    CHECK_EQUAL(host::scaledToDpi(host::mainWindowRequest, 144), (host::WindowRect{15, 15, 1920, 1080}));

    // The system's module-path query, cut at 260 units, read whole.
    std::wstring longPath = L"C:\\";
    // Starting from 3 units, 43 folders of 7 units reach 304; with the file name the path has 316,
    // well past 260.
    while (longPath.size() < 300)
        longPath += L"folder\\";
    longPath += L"Veltrane.exe";
    // Behaves like GetModuleFileNameW: a path that fits is terminated and its length returned,
    // while one that does not is cut, terminated in the last place and reported as the full
    // capacity. A result equal to the capacity is thus the sign to try again with a larger buffer.
    const auto cutLikeTheSystem = [&longPath](char16_t *buffer, size_t capacity) -> size_t {
        const size_t copied = std::min(capacity, longPath.size());
        // Copied as bytes because char16_t and wchar_t are distinct types, though both have 16
        // bits on Windows.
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
    // More than 8 units means that the first buffer cannot have held the path, so the equal result
    // came from a larger one.
    CHECK(whole.has_value() && usual.has_value() && whole->size() > 8 && *whole == *usual);

    // The user's choice for applications: only a 32-bit number counts.
    const wchar_t *personalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, personalize, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const auto setNumber = [key](DWORD value) {
        // The value says whether applications use the light theme, so its sense is the reverse of
        // darkAppsChosen: 0 must give true and 1 false.
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof(value));
    };
    setNumber(0);
    CHECK(host::darkAppsChosen() == std::optional<bool>(true));
    setNumber(1);
    CHECK(host::darkAppsChosen() == std::optional<bool>(false));
    // The text "0" with its terminator takes 4 bytes, the size of a DWORD as well, so only the
    // type tells the two apart. It must count as no choice, just like the missing value checked
    // next.
    RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"0"), 4);
    CHECK(!host::darkAppsChosen().has_value());
    RegDeleteValueW(key, L"AppsUseLightTheme");
    CHECK(!host::darkAppsChosen().has_value());
    RegCloseKey(key);
}

// ---- processes ---------------------------------------------------------------------------------

struct Run
{
    // Stays at this value if the process cannot be started, so that no check for exit code 0 or 1
    // passes by accident.
    DWORD exitCode = 0xFFFFFFFF;
    std::string err;
};

// Runs `executable` with `arguments`, its standard error in a file; ends it after 30 s.
Run runProcess(const std::wstring &executable, const std::wstring &arguments = {})
{
    const std::wstring errPath = folderOf(executable) + L"\\stderr.txt";
    // The child can write to the file only if the handle is inheritable and CreateProcessW is told
    // to pass handles on; both are needed.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = err;
    startup.hStdOutput = err;
    PROCESS_INFORMATION process = {};
    // Kept in a string of its own because CreateProcessW may write into the command line it is
    // given. The quotes hold a path with spaces together as the program's name.
    std::wstring commandLine = L"\"" + executable + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    Run run;
    if (CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folderOf(executable).c_str(), &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
            std::printf("process did not end within 30 s: ended it\n");
            TerminateProcess(process.hProcess, 0xFFFFFFFF);
            // TerminateProcess only asks for the end, so the process is waited for again before
            // its exit code is read.
            WaitForSingleObject(process.hProcess, 5000);
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::printf("cannot start %s (error %lu)\n", toText(executable).c_str(), GetLastError());
    }
    // Closed whether or not the child started, and before the file is read back.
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
    // Folders outlive a run, so a library left from an earlier one would otherwise be loaded where
    // none is wanted.
    DeleteFileW((folder + L"\\data\\app.so").c_str());
    if (!engine.empty())
        CopyFileW(engine.c_str(), (folder + L"\\data\\app.so").c_str(), FALSE);
    return executable;
}

struct StoredString
{
    DWORD type = 0;
    // Size as stored, terminator included: the 12 characters of URL:Veltrane and the terminator
    // make 13 units, or 26 bytes. Comparing it shows a missing or doubled terminator that the text
    // alone would hide.
    DWORD bytes = 0;
    std::wstring text;
};

std::optional<StoredString> readRegistryString(const wchar_t *key, const wchar_t *name)
{
    wchar_t buffer[40000] = {};
    StoredString stored;
    // Goes in as the capacity of the buffer and comes out as the size of the data.
    stored.bytes = sizeof(buffer);
    // Any type is accepted and nothing is expanded, so that the caller can check the type and the
    // text exactly as they were written. A null name reads the key's default value.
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
        // The default value is counted too when it is set. A key that cannot be opened leaves the
        // count at 0.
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
    // The path is quoted because it may contain spaces, and %1 because the shell puts the opened
    // link there as one argument.
    const std::wstring expected = L"\"" + executable + L"\" \"%1\"";
    check(command && command->type == REG_SZ && command->text == expected
              && command->bytes == (expected.size() + 1) * 2,
          "command holds the quoted path and \"%1\"", line, command ? toText(command->text) : "(missing)");
    // The scheme key holds its default value and "URL Protocol", the command key just its default
    // value; anything more was written by mistake.
    check(valueCount(L"Software\\Classes\\veltrane") == 2 && valueCount(L"Software\\Classes\\veltrane\\shell\\open\\command") == 1,
          "no other values", line);
}

void testRegistry()
{
    // Starts from nothing, so that keys of an earlier run cannot pass for newly written ones.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\veltrane");

    // This program's own registration, through the same code the host runs.
    host::registerUrlScheme();
    // This leaves the test program's own path in the command, so the check after the next start
    // also shows that Veltrane.exe replaces an existing registration.
    checkRegisteredFor(host::executablePath().value_or(L""), __LINE__);

    // Veltrane.exe without its library: it registers, then ends with exit code 1.
    const std::wstring first = install(temporaryFolder(L"first"), L"");
    Run run = runProcess(first);
    CHECK_EQUAL(run.exitCode, 1ul);
    // Exit code 1 alone could have other causes; the message ties it to the library that install
    // left out.
    CHECK(contains(run.err, "cannot load the application library"));
    checkRegisteredFor(first, __LINE__);
    // Starting again from the same place must leave the same keys, with no value added.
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
    // The engine appends to its log, so lines of an earlier run would otherwise be found by the
    // checks.
    DeleteFileW(log.c_str());
    // The child inherits this process's environment. A null pointer removes the variable, so that
    // a normal run does not see the mode of a run before it.
    SetEnvironmentVariableW(L"VELTRANE_STAND_IN_MODE", mode.empty() ? nullptr : mode.c_str());
    SetEnvironmentVariableW(L"VELTRANE_STAND_IN_LOG", log.c_str());
    const Run run = runProcess(executable, arguments);
    if (run.exitCode != 0 && !run.err.empty())
        std::printf("Veltrane.exe said: %s\n", run.err.c_str());
    // If the engine never ran there is no log, and the list is empty.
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
    // Needs a display at 96 DPI: the expected position and size below are the host's request
    // without scaling.
    const auto [exitCode, log] = runWithStandIn(L"", L"a \"b c\" d");
    CHECK_EQUAL(exitCode, 0ul);
    std::printf("engine log:\n");
    for (const std::string &line : log)
        std::printf("  %s\n", line.c_str());
    // The engine gets the client area of the 1280 x 720 window at 96 DPI and the arguments.
    CHECK(!log.empty() && contains(log.front(), "create ") && contains(log.front(), " arguments 3 data "));
    // The quoted argument must reach the engine as one, with its space and without the quotes.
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
    // It must be the last line: the host destroys the controller after everything else it does
    // with the engine.
    CHECK(!log.empty() && log.back() == "engine ended");

    // An engine that cannot start, or has no view: exit code 1, and the engine is ended.
    for (const wchar_t *mode : {L"no-engine", L"no-view"}) {
        const auto [failedExit, failedLog] = runWithStandIn(mode, L"");
        CHECK_EQUAL(failedExit, 1ul);
        CHECK(!hasLine(failedLog, "first frame, window visible 0"));
        // In the no-engine mode creation returns null, so there is no controller to destroy and no
        // such line to expect.
        if (std::wstring(mode) == L"no-view")
            CHECK(hasLine(failedLog, "engine ended"));
    }
}

// ---- resources ---------------------------------------------------------------------------------

#pragma pack(push, 2)
struct IconGroupEntry
{
    // Packed to 2 bytes, an entry takes 14 bytes, as it does in the resource. Default alignment
    // would pad it to 16, and each entry after the first would be read from the wrong place.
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
    // The block is looked up by language and code page: 0409 is US English and 04B0 is Unicode.
    // Strings stored under another pair are not found and give an empty result.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) || !value)
        return {};
    // The pointer leads into the block; returning a wstring copies the text, so it may outlive the
    // block.
    return value;
}

void testResources()
{
    const std::wstring executable = ownFolder() + L"\\Veltrane.exe";
    // Mapped as data, so none of the program's code runs, yet the resource functions can search
    // it.
    HMODULE module = LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);

    HRSRC icons = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    CHECK(icons != nullptr);
    if (icons) {
        const BYTE *group = static_cast<const BYTE *>(LockResource(LoadResource(module, icons)));
        // The group starts with three 16-bit fields, the last of which is the number of images;
        // the entries follow from byte 6.
        const WORD count = *reinterpret_cast<const WORD *>(group + 4);
        CHECK_EQUAL(int(count), 7);
        std::string sizes;
        bool all32Bits = true;
        for (WORD i = 0; i < count; ++i) {
            IconGroupEntry entry;
            // Copied out because the entries lie at 6, 20, 34 and so on, where the 32-bit field is
            // not always aligned.
            std::memcpy(&entry, group + 6 + i * sizeof(IconGroupEntry), sizeof(entry));
            // The width is a single byte, so 256 does not fit and is stored as 0.
            sizes += std::to_string(entry.width ? entry.width : 256) + " ";
            all32Bits = all32Bits && entry.bitCount == 32;
        }
        CHECK_EQUAL(sizes, std::string("16 24 32 48 64 128 256 "));
        CHECK(all32Bits);
    }

    HRSRC manifestResource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    CHECK(manifestResource != nullptr);
    if (manifestResource) {
        // The resource is not terminated, so its length has to come from SizeofResource.
        const std::string manifest(static_cast<const char *>(LockResource(LoadResource(module, manifestResource))),
                                   SizeofResource(module, manifestResource));
        // Compared as exact text: a change of spacing or attribute order in the manifest fails
        // here even if its meaning stays the same.
        CHECK(contains(manifest, "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"));
        CHECK(contains(manifest, "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
        for (const char *os : {"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                               "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"})
            CHECK(contains(manifest, std::string("<supportedOS Id=\"{") + os + "}\"/>"));
    }
    // The icon and manifest pointers lead into this mapping, so it is released only after their
    // last use.
    FreeLibrary(module);

    DWORD ignored = 0;
    // The size is 0 if there is no version block; the empty vector then fails the check and the
    // strings are not looked up.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(executable.c_str(), &ignored));
    CHECK(!block.empty() && GetFileVersionInfoW(executable.c_str(), 0, DWORD(block.size()), block.data()));
    if (!block.empty()) {
        // These two strings change with each version of the program, and the expected texts have
        // to change with them.
        CHECK_EQUAL(versionString(block, L"FileVersion"), std::wstring(L"4.0.8+4059"));
        CHECK_EQUAL(versionString(block, L"ProductVersion"), std::wstring(L"4.0.8+4059"));
        CHECK_EQUAL(versionString(block, L"FileDescription"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"InternalName"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"ProductName"), std::wstring(L"Veltrane"));
        CHECK_EQUAL(versionString(block, L"OriginalFilename"), std::wstring(L"Veltrane.exe"));
    }
}

// ---- installer ---------------------------------------------------------------------------------

std::vector<std::string> readLines(const std::wstring &path)
{
    // A missing file gives an empty list, which testInstaller takes as the sign that PowerShell
    // was not started.
    std::vector<std::string> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::uint64_t fileSize(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // A missing file counts as size 0, which the check on the signed fixture relies on.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The test root certificate in the user's root store while the group runs. (Wine 8 accepts the test
// signatures without it, and checks no revocation: chain trust and revocation show only on Windows.)
class TestRoot
{
public:
    // Adds the certificate for the lifetime of the object. A failure is not thrown but shows in
    // added(), and the destructor copes with a store or certificate it did not get.
    explicit TestRoot(const std::string &der)
    {
        store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (store_)
            CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING,
                                             reinterpret_cast<const BYTE *>(der.data()), DWORD(der.size()),
                                             CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
    }
    ~TestRoot()
    {
        // Also frees the context, even if deleting fails, so it is not freed separately. It has to
        // happen before the store is closed.
        if (certificate_)
            CertDeleteCertificateFromStore(certificate_);
        if (store_)
            CertCloseStore(store_, 0);
    }
    bool added() const { return certificate_ != nullptr; }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT certificate_ = nullptr;
};

void testInstallerArguments()
{
    // Each argument comes back whole from the command-line parser, whatever it holds.
    const std::vector<std::wstring> arguments = {L"", L"a", L"b c", L"say \"hi\"", L"C:\\Program Files\\",
                                                 L"a\\\\b\\\"c", L"\\\"", L"tab\there", L"'$x; & [y]'"};
    for (const std::wstring &argument : arguments) {
        int count = 0;
        // The program's name goes first because the parser reads the first word by other rules. An
        // empty argument must still arrive as a second word, and a trailing backslash must not
        // swallow the closing quote.
        wchar_t **parsed = CommandLineToArgvW((L"program.exe " + host::quotedArgument(argument)).c_str(), &count);
        CHECK(count == 2 && parsed[1] == argument);
        LocalFree(parsed);
    }

    // Entries end with a zero and the block with a second one, here the literal's own. No digit
    // from 0 to 7 may follow \0, or the compiler would read both as one character.
    const wchar_t environment[] = L"Path=C:\\x\0bible_update_installer=C:\\old.exe\0=C:=C:\\\0A=1\0";
    // Variable names ignore case, so the old entry in small letters has to be replaced and not
    // joined by a second one.
    const std::vector<wchar_t> block = host::environmentWith(environment, host::installerVariable, L"C:\\new one.exe");
    std::vector<std::string> entries;
    for (const wchar_t *entry = block.data(); *entry; entry += wcslen(entry) + 1)
        entries.push_back(host::toUtf8(entry));
    // The block comes back sorted by name, which puts the entry that starts with an equals sign
    // before the letters.
    CHECK_EQUAL(entries, (std::vector<std::string>{"=C:=C:\\", "A=1", "BIBLE_UPDATE_INSTALLER=C:\\new one.exe",
                                                   "Path=C:\\x"}));
}

void testHeldInstaller(const std::wstring &path)
{
    {
        // The inner block ends the object's life, and with it the hold on the file, before the
        // checks of the released file.
        const host::HeldInstaller held(path);
        CHECK(held.isOpen());
        // Shares everything itself, so the refusal can come only from the sharing mode of the held
        // file.
        HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        CHECK(writer == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION);
        if (writer != INVALID_HANDLE_VALUE)
            CloseHandle(writer);
        // Deleting and renaming both need delete access, which the held file must refuse to others
        // as well.
        CHECK(!DeleteFileW(path.c_str()));
        CHECK(!MoveFileW(path.c_str(), (path + L".moved").c_str()));
        // Reading stays allowed, and the path it reports is the file's.
        HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        CHECK(reader != INVALID_HANDLE_VALUE);
        CloseHandle(reader);
        // Compared without regard to case, as Windows file names are.
        CHECK(CompareStringOrdinal(held.finalPath().c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL);
    }
    // Released: writable again.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opened without sharing, which succeeds only if no other handle to the file is open for
    // reading, writing or deleting.
    CHECK(writer != INVALID_HANDLE_VALUE);
    CloseHandle(writer);

    const host::HeldInstaller missing(path + L".missing");
    // A file that cannot be opened leaves an object that knows its error.
    CHECK(!missing.isOpen() && missing.openError() == ERROR_FILE_NOT_FOUND);
}

void testInstaller()
{
    testInstallerArguments();

    const std::wstring fixtures = ownFolder() + L"\\installers";
    // Must live until the end of the function, as the signatures are checked while the certificate
    // is in the store; the destructor takes it out again.
    const TestRoot root(readText(fixtures + L"\\root.cer"));
    CHECK(root.added());

    // The copies lie in a folder whose name would change a command line built as text.
    const std::wstring folder = temporaryFolder(L"installer\\it's $x; & [y] (update)");
    struct Fixture
    {
        std::wstring path;
        // Size and digest are what is announced to the host. They match the copied file at first,
        // and some cases below change them on purpose.
        std::uint64_t size;
        std::string sha256;
    };
    const auto fixture = [&](const std::wstring &name) {
        const std::wstring path = folder + L"\\" + name + L".exe";
        CopyFileW((fixtures + L"\\" + name + L".exe").c_str(), path.c_str(), FALSE);
        return Fixture{path, fileSize(path), trimmed(readText(fixtures + L"\\" + name + L".sha256"))};
    };
    const Fixture signedFile = fixture(L"signed");
    const Fixture other = fixture(L"other");
    const Fixture unsignedFile = fixture(L"unsigned");
    // A SHA-256 digest is 32 bytes, or 64 hexadecimal digits. If the fixtures were missing, size
    // and digest would be empty, and this says so before the cases fail.
    CHECK(signedFile.size > 0 && signedFile.sha256.size() == 64);

    testHeldInstaller(unsignedFile.path);

    // The signed installer with one byte of its code changed, announced with its new digest.
    Fixture altered = fixture(L"signed");
    // Only path and digest are replaced: the changed byte leaves the length as it was, so the
    // announced size stays right.
    altered.path = folder + L"\\altered.exe";
    CopyFileW(signedFile.path.c_str(), altered.path.c_str(), FALSE);
    {
        HANDLE file = CreateFileW(altered.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        char byte = 0;
        DWORD done = 0;
        SetFilePointer(file, 0x600, nullptr, FILE_BEGIN);
        ReadFile(file, &byte, 1, &done, nullptr);
        // Combining with a nonzero value always gives a different byte. Reading moved the file
        // position on by one, so it is set back before writing.
        byte = char(byte ^ 0x5A);
        SetFilePointer(file, 0x600, nullptr, FILE_BEGIN);
        WriteFile(file, &byte, 1, &done, nullptr);
        CloseHandle(file);
        // Opened only after the handle above is closed, since that one shares nothing.
        const host::HeldInstaller held(altered.path);
        // With the digest of the altered file announced, size and digest both match, so the
        // signature check is what has to refuse it.
        altered.sha256 = host::sha256Hex(held);
        CHECK(altered.sha256.size() == 64 && altered.sha256 != signedFile.sha256);
    }

    const std::wstring publisher = L"Veltrane Test Publisher";
    const std::string damaged = "The update download is incomplete or damaged. Please retry.";
    const std::string notOpened = "Windows Setup was not opened.";
    using Outcome = host::InstallerStartResult::Outcome;
    struct Case
    {
        const char *name;
        Fixture file;
        std::wstring publisher;
        const wchar_t *exitCode;
        Outcome outcome;
        // False means that the host must refuse the file before it starts PowerShell.
        bool powerShellRuns;
    };
    Fixture missing = signedFile;
    missing.path = folder + L"\\missing.exe";
    Fixture longer = signedFile;
    ++longer.size;
    Fixture wrongDigest = signedFile;
    // Changes one digit to another valid one, so the digest keeps its form and length and differs
    // only in value.
    wrongDigest.sha256[10] = wrongDigest.sha256[10] == '0' ? '1' : '0';
    Fixture upperDigest = signedFile;
    upperDigest.sha256 = upper(upperDigest.sha256);
    // Damaged is expected when file, size or digest do not match, NotOpened when the signature,
    // the publisher or PowerShell's exit code stands in the way. Digests match without regard to
    // case, publishers only exactly, and an empty publisher accepts nobody.
    const std::vector<Case> cases = {
        {"missing file", missing, publisher, L"0", Outcome::Damaged, false},
        {"size differs", longer, publisher, L"0", Outcome::Damaged, false},
        {"digest differs", wrongDigest, publisher, L"0", Outcome::Damaged, false},
        {"unsigned", unsignedFile, publisher, L"0", Outcome::NotOpened, false},
        {"altered after signing", altered, publisher, L"0", Outcome::NotOpened, false},
        {"another publisher", other, publisher, L"0", Outcome::NotOpened, false},
        {"no publisher set", signedFile, L"", L"0", Outcome::NotOpened, false},
        {"publisher differs in case", signedFile, L"veltrane test publisher", L"0", Outcome::NotOpened, false},
        {"signed, Setup opened", signedFile, publisher, L"0", Outcome::Started, true},
        {"signed, digest in capitals", upperDigest, publisher, L"0", Outcome::Started, true},
        {"signed, consent declined", signedFile, publisher, L"1", Outcome::NotOpened, true},
    };
    const std::wstring record = folder + L"\\powershell-record.txt";
    host::InstallerStartSettings settings;
    // This build sets no publisher: no installer would be started.
    CHECK(settings.publisher.empty() && host::updatePublisher().empty());
    settings.powerShell = ownFolder() + L"\\stand-in-powershell\\powershell.exe";
    for (const Case &c : cases) {
        // Without this the record of the case before would look like a start of PowerShell in this
        // one.
        DeleteFileW(record.c_str());
        SetEnvironmentVariableW(L"VELTRANE_RECORD", record.c_str());
        SetEnvironmentVariableW(L"VELTRANE_EXIT_CODE", c.exitCode);
        settings.publisher = c.publisher;
        const host::InstallerStartResult result =
            host::startInstaller({c.file.path, c.file.size, c.file.sha256}, settings);
        const std::string name = std::string(c.name) + " (" + result.detail + ")";
        check(result.outcome == c.outcome, "outcome", __LINE__, name);
        const std::string expectedMessage = c.outcome == Outcome::Started ? std::string()
            : c.outcome == Outcome::Damaged                               ? damaged
                                                                          : notOpened;
        check(result.message == expectedMessage, "message", __LINE__, name + " [" + result.message + "]");
        const std::vector<std::string> lines = readLines(record);
        // True if exactly one of the two holds: a record was written and expected, or neither.
        check(lines.empty() != c.powerShellRuns, "PowerShell started", __LINE__, name);
        if (c.powerShellRuns) {
            const std::vector<std::string> expected = {
                "arguments: 4",
                "[-NoProfile]",
                "[-NonInteractive]",
                "[-Command]",
                "[$ErrorActionPreference = 'Stop'; Start-Process -FilePath $env:BIBLE_UPDATE_INSTALLER "
                "-ArgumentList '/SP-','/CLOSEAPPLICATIONS','/RESTARTAPPLICATIONS' -Verb RunAs]",
                "installer: " + toText(c.file.path),
                "write: refused",
                "rename: refused",
            };
            CHECK_EQUAL(lines, expected);
        }
    }
    // Nothing was changed or moved by any of it.
    const host::HeldInstaller after(signedFile.path);
    // Opening and hashing the file once more also shows that it still lies at its old path.
    CHECK_EQUAL(host::sha256Hex(after), signedFile.sha256);
    SetEnvironmentVariableW(L"VELTRANE_RECORD", nullptr);
    SetEnvironmentVariableW(L"VELTRANE_EXIT_CODE", nullptr);
}

} // namespace

int main()
{
    const std::vector<std::string> arguments = host::commandLineArgumentsUtf8();
    // Asked for with no buffer, the call returns the size needed, which is above 0 even for an
    // empty value. It comes before the choice of a group, so that the arguments may be anything.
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
            // Returns before the summary line, so a skipped group does not look like one that
            // passed with no checks.
            return 77;
        }
        if (group == "registry")
            testRegistry();
        else
            testWindow();
    } else if (group == "resources") {
        testResources();
    } else if (group == "installer") {
        testInstaller();
    } else {
        std::printf("usage: tst_hostwin logic|registry|window|resources|installer\n");
        // Kept apart from 1, which means that checks failed.
        return 2;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
