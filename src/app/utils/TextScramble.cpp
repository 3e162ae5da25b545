/*
 * Maps bytes through a fixed one-to-one table and back, keeping the length. The forward direction
 * reads a table built at compile time; the way back is arithmetic modulo 256, done in blocks of
 * sixteen where the compiler has vector types and byte by byte for the rest.
 */
#include "utils/TextScramble.h"

#include <array>

namespace {
constexpr unsigned multiplier = 167;
constexpr unsigned inverseMultiplier = 23; // 167 · 23 = 3841 = 15 · 256 + 1
constexpr unsigned offset = 91;

using ByteTable = std::array<unsigned char, 256>;

constexpr ByteTable forwardTable()
{
    ByteTable table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>((multiplier * b + offset) % 256);
    return table;
}

constexpr ByteTable forward = forwardTable();

// The inverse map is worked out rather than looked up, so that it runs sixteen bytes at a time.
constexpr unsigned char shift = 256 - offset;
// Adding shift subtracts the offset modulo 256, and the cast keeps the low byte: '{' is 123 and is
// stored as 152; back, (152 + 165) · 23 = 7291, whose low byte is 123.
constexpr unsigned char unscrambledByte(unsigned char c)
{
    return static_cast<unsigned char>((c + shift) * inverseMultiplier);
}
static_assert(unscrambledByte(forward[0]) == 0 && unscrambledByte(forward[255]) == 255
              && unscrambledByte(forward['{']) == '{');
} // namespace

namespace TextScramble {
QByteArray scramble(QByteArray bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(forward[static_cast<unsigned char>(c)]);
    return bytes;
}

// The built-in text is restored at every start.
QByteArray unscramble(QByteArray bytes)
{
    unsigned char *data = reinterpret_cast<unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
#if defined(__GNUC__)
    using Lanes = unsigned char __attribute__((vector_size(16)));
    for (; at + 16 <= size; at += 16) {
        Lanes lanes;
        // Copied rather than cast, because data + at need not be aligned for a vector.
        __builtin_memcpy(&lanes, data + at, 16);
        // Each lane wraps modulo 256 by itself, matching the cast in unscrambledByte().
        lanes = (lanes + shift) * static_cast<unsigned char>(inverseMultiplier);
        __builtin_memcpy(data + at, &lanes, 16);
    }
#endif
    for (; at < size; ++at)
        data[at] = unscrambledByte(data[at]);
    return bytes;
}
} // namespace TextScramble
