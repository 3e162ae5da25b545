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

constexpr ByteTable inverseTable()
{
    ByteTable table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>((inverseMultiplier * (c + 256 - offset)) % 256);
    return table;
}

constexpr ByteTable forward = forwardTable();
constexpr ByteTable inverse = inverseTable();
static_assert(inverse[forward[0]] == 0 && inverse[forward[255]] == 255 && inverse[forward['{']] == '{');

QByteArray mapBytes(QByteArray bytes, const ByteTable &table)
{
    for (char &c : bytes)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return bytes;
}

// The inverse map worked out rather than looked up, sixteen bytes at a time: the built-in text is
// restored at every start.
QByteArray unmapBytes(QByteArray bytes)
{
    constexpr unsigned char shift = 256 - offset;
    unsigned char *data = reinterpret_cast<unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
#if defined(__GNUC__)
    using Lanes = unsigned char __attribute__((vector_size(16)));
    for (; at + 16 <= size; at += 16) {
        Lanes lanes;
        __builtin_memcpy(&lanes, data + at, 16);
        lanes = (lanes + shift) * static_cast<unsigned char>(inverseMultiplier);
        __builtin_memcpy(data + at, &lanes, 16);
    }
#endif
    for (; at < size; ++at)
        data[at] = static_cast<unsigned char>((data[at] + shift) * inverseMultiplier);
    return bytes;
}
} // namespace

namespace TextScramble {
QByteArray scramble(QByteArray bytes)
{
    return mapBytes(std::move(bytes), forward);
}

QByteArray unscramble(QByteArray bytes)
{
    return unmapBytes(std::move(bytes));
}
} // namespace TextScramble
