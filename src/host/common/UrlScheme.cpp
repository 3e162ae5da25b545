/*
 * Builds the link command and writes it through the caller's registry interface, and reads a path
 * by retrying with larger buffers. The registry and the path query both come in as parameters.
 */
#include "UrlScheme.h"

#include <algorithm>

namespace host {

std::u16string urlSchemeCommand(std::u16string_view executablePath)
{
    std::u16string command = u"\"";
    command += executablePath;
    command += u"\" \"%1\"";
    return command;
}

void registerUrlScheme(UserRegistry &registry, std::u16string_view executablePath)
{
    if (!registry.writeStrings(urlSchemeKey, {{u"", urlSchemeDescription}, {urlProtocolValueName, u""}}))
        return;
    registry.writeStrings(urlSchemeCommandKey, {{u"", urlSchemeCommand(executablePath)}});
}

std::optional<std::u16string> readWholePath(const PathReader &read, size_t firstCapacity)
{
    // 32767 units is the longest path the system can hand out.
    constexpr size_t largest = 32768;
    // A first capacity of 0 is raised to 1, since doubling 0 would loop forever.
    for (size_t capacity = std::max<size_t>(firstCapacity, 1); capacity <= largest; capacity *= 2) {
        std::u16string buffer(capacity, u'\0');
        const size_t length = read(buffer.data(), capacity);
        if (length == 0)
            return std::nullopt;
        // A length equal to the capacity means a cut path, so 260 units in a buffer of 260 retry
        // with 520.
        if (length < capacity) {
            buffer.resize(length);
            return buffer;
        }
    }
    return std::nullopt;
}

} // namespace host
