/*
 * Creates keys under HKEY_CURRENT_USER and fills them with strings, and reads back two facts:
 * where the running executable lies and whether the user chose dark applications. The free
 * registerUrlScheme finds the path first and, if there is one, hands it as UTF-16 together with a
 * Win32UserRegistry to the overload that takes both.
 */
#include "Win32Registry.h"

#include <windows.h>

namespace host {
namespace {

const wchar_t *wide(const std::u16string &text)
{
    // Both character types are 16 bits wide on Windows. The pointer lasts only as long as the
    // string passed in.
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

} // namespace

bool Win32UserRegistry::writeStrings(std::u16string_view keyPath, const std::vector<RegistryString> &values)
{
    HKEY key = nullptr;
    // A view need not end in a null, which the API requires, so it is copied.
    const std::u16string path(keyPath);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    for (const RegistryString &value : values) {
        // The byte count includes the terminating null.
        const DWORD bytes = DWORD((value.text.size() + 1) * sizeof(char16_t));
        // A null name addresses the key's default value.
        RegSetValueExW(key, value.name.empty() ? nullptr : wide(value.name), 0, REG_SZ,
                       reinterpret_cast<const BYTE *>(value.text.c_str()), bytes);
    }
    RegCloseKey(key);
    return true;
}

std::optional<std::wstring> executablePath()
{
    const std::optional<std::u16string> path = readWholePath([](char16_t *buffer, size_t capacity) -> size_t {
        return GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t *>(buffer), DWORD(capacity));
    });
    if (!path)
        return std::nullopt;
    return std::wstring(path->begin(), path->end());
}

void registerUrlScheme()
{
    const std::optional<std::wstring> path = executablePath();
    if (!path)
        return;
    Win32UserRegistry registry;
    host::registerUrlScheme(registry, std::u16string(path->begin(), path->end()));
}

std::optional<bool> darkAppsChosen()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

} // namespace host
