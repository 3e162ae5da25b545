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
} // namespace

namespace TextScramble {
QByteArray scramble(QByteArray bytes)
{
    return mapBytes(std::move(bytes), forward);
}

QByteArray unscramble(QByteArray bytes)
{
    return mapBytes(std::move(bytes), inverse);
}
} // namespace TextScramble
