#pragma once
// What the host reads from and writes to the current user's registry hive: the URL-scheme keys and
// the user's light or dark choice for applications.

#include "UrlScheme.h"

#include <optional>
#include <string>

namespace host {

class Win32UserRegistry : public UserRegistry
{
public:
    bool writeStrings(std::u16string_view keyPath, const std::vector<RegistryString> &values) override;
};

// The full path of the running executable, however long; nothing when it cannot be read.
std::optional<std::wstring> executablePath();

// Registers the URL scheme for this executable; every failure quietly ends the step.
void registerUrlScheme();

// "AppsUseLightTheme" under the user's personalisation key: true when it is 0 (dark applications),
// false for any other number, nothing when it is missing or not a 32-bit number.
std::optional<bool> darkAppsChosen();

} // namespace host
