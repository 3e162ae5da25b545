#pragma once
// Conversion of command-line arguments to UTF-8 for the application. Written by hand because an
// argument that is not valid text must reach the application as an empty string in its position,
// where the usual converters would put U+FFFD in place of the bad unit.

#include <string>
#include <string_view>
#include <vector>

namespace host {

// One UTF-16 string as UTF-8; "" when the input is missing or holds an unpaired surrogate.
std::string toUtf8(std::u16string_view text);
std::string toUtf8(const char16_t *text);
#ifdef _WIN32
// wchar_t is a UTF-16 unit on Windows.
inline std::string toUtf8(const wchar_t *text)
{
    return toUtf8(reinterpret_cast<const char16_t *>(text));
}
#endif

// Bytes that are valid UTF-8 as they stand, else "" (arguments on Linux arrive as bytes).
std::string validUtf8OrEmpty(std::string_view bytes);

// The arguments after the program name (argv[0]), each checked with validUtf8OrEmpty.
std::vector<std::string> argumentsAfterProgramName(int argc, const char *const *argv);

} // namespace host
