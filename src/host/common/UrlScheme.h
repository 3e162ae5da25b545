#pragma once
// The per-user registration of the URL scheme "veltrane" as the Windows registry holds it, written
// through a small registry interface so that the same steps run against the real registry and a
// recording one in tests. A link of the scheme starts a new instance with the link as its argument.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr char16_t urlSchemeKey[] = u"Software\\Classes\\veltrane";
inline constexpr char16_t urlSchemeCommandKey[] = u"Software\\Classes\\veltrane\\shell\\open\\command";
inline constexpr char16_t urlSchemeDescription[] = u"URL:Veltrane";
inline constexpr char16_t urlProtocolValueName[] = u"URL Protocol";

struct RegistryString
{
    std::u16string name; // empty: the key's default value
    std::u16string text;
    friend bool operator==(const RegistryString &, const RegistryString &) = default;
};

// The current user's registry hive, as far as the scheme registration writes to it.
class UserRegistry
{
public:
    virtual ~UserRegistry() = default;
    // Creates or opens the key (non-volatile, for writing) and sets each value as a string. Returns
    // false, having set nothing, when the key cannot be created or opened; a value that cannot be set
    // is not reported.
    virtual bool writeStrings(std::u16string_view keyPath, const std::vector<RegistryString> &values) = 0;
};

// The command run for a link: the quoted executable path, a blank and the quoted placeholder %1.
std::u16string urlSchemeCommand(std::u16string_view executablePath);

// Writes both keys with their values, every time (nothing is ever deleted). Stops when a key cannot
// be created; what was written before stays.
void registerUrlScheme(UserRegistry &registry, std::u16string_view executablePath);

// Reads a path whose length is not known beforehand. `read(buffer, capacity)` behaves like the
// system's module-path query: it returns the number of units written without the terminator, 0 on
// failure, and `capacity` when the path was cut to fit. The buffer starts at `firstCapacity` units and
// doubles until the whole path fits, so a long path is never registered cut short.
using PathReader = std::function<size_t(char16_t *buffer, size_t capacity)>;
std::optional<std::u16string> readWholePath(const PathReader &read, size_t firstCapacity = 260);

} // namespace host
