#include "utils/CheckedUtf8.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CHECKED_UTF8_SSSE3 1
#endif

namespace {
using Byte = unsigned char;

bool isContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// One UTF-16 unit for each sequence, two for a four-byte one.
qsizetype plainLength(const Byte *in, const Byte *end)
{
    qsizetype length = 0;
    for (; in < end; ++in)
        length += qsizetype(!isContinuation(*in)) + qsizetype(*in >= 0xF0);
    return length;
}

// Decodes into [out, outEnd) and returns the end of what it wrote; a continuation byte where a
// sequence should begin (the rest of one decoded before) is passed over.
char16_t *decodePlain(const Byte *in, const Byte *end, char16_t *out, char16_t *outEnd)
{
    while (in < end && out < outEnd) {
        const unsigned lead = *in;
        if (lead < 0x80) {
            // Latin text: eight bytes at a time while they are all ASCII.
            quint64 word;
            while (end - in >= 8 && outEnd - out >= 8
                   && (std::memcpy(&word, in, 8), (word & 0x8080808080808080ULL) == 0)) {
                for (int k = 0; k < 8; ++k)
                    out[k] = char16_t(in[k]);
                out += 8;
                in += 8;
            }
            if (in < end && *in < 0x80 && out < outEnd)
                *out++ = char16_t(*in++);
        } else if (isContinuation(Byte(lead))) {
            ++in;
        } else if (lead < 0xE0 && end - in >= 2) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (lead < 0xF0 && end - in >= 3) {
            *out++ = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            in += 3;
        } else if (lead >= 0xF0 && end - in >= 4 && outEnd - out >= 2) {
            const char32_t code = (lead & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 | (in[3] & 0x3F);
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
            in += 4;
        } else {
            break; // cut short
        }
    }
    return out;
}

QString decodeExactPlain(const Byte *in, const Byte *end)
{
    QString text(plainLength(in, end), Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    text.truncate(decodePlain(in, end, out, out + text.size()) - out); // shorter only when not UTF-8
    return text;
}

#ifdef CHECKED_UTF8_SSSE3
// For each set of lanes (bit i: the 16-bit lane i holds a decoded unit), the byte shuffle that moves
// those lanes, in order, to the front.
using Shuffle = std::array<Byte, 16>;
constexpr std::array<Shuffle, 256> compactions()
{
    std::array<Shuffle, 256> table{};
    for (unsigned lanes = 0; lanes < 256; ++lanes) {
        Shuffle &shuffle = table[lanes];
        shuffle.fill(0x80); // zero
        unsigned at = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (lanes & (1u << lane)) {
                shuffle[at++] = Byte(2 * lane);
                shuffle[at++] = Byte(2 * lane + 1);
            }
        }
    }
    return table;
}
alignas(16) constexpr std::array<Shuffle, 256> compaction = compactions();

// The length of text without four-byte sequences, or -1 when it has one.
__attribute__((target("ssse3,popcnt"))) qsizetype lengthWithoutFourByte(const Byte *in, const Byte *end)
{
    qsizetype length = 0;
    const __m128i continuationBits = _mm_set1_epi8(char(0xC0));
    const __m128i continuation = _mm_set1_epi8(char(0x80));
    const __m128i fourByteLead = _mm_set1_epi8(char(0xF0));
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, fourByteLead), bytes)))
            return -1;
        const __m128i follows = _mm_cmpeq_epi8(_mm_and_si128(bytes, continuationBits), continuation);
        length += 16 - _mm_popcnt_u32(unsigned(_mm_movemask_epi8(follows)));
    }
    for (; in < end; ++in) {
        if (*in >= 0xF0)
            return -1;
        length += !isContinuation(*in);
    }
    return length;
}

// Decodes the sequences that begin in the eight bytes at in (which may begin inside a sequence; 16
// bytes are read) to the front of the eight units at out; returns how many units that is. No byte
// among the eight begins a four-byte sequence.
__attribute__((target("ssse3,popcnt"))) inline int decodeEight(const Byte *in, char16_t *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i first = _mm_unpacklo_epi8(bytes, zero);
    const __m128i second = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 1), zero);
    const __m128i third = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 2), zero);
    const __m128i low6 = _mm_set1_epi16(0x3F);
    // The unit each lane holds if a sequence of one, two or three bytes begins there.
    const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(first, _mm_set1_epi16(0x1F)), 6),
                                     _mm_and_si128(second, low6));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(first, 12), // keeps the low four bits
                                                    _mm_slli_epi16(_mm_and_si128(second, low6), 6)),
                                       _mm_and_si128(third, low6));
    const __m128i isOne = _mm_cmplt_epi16(first, _mm_set1_epi16(0x80));
    const __m128i isThree = _mm_cmpgt_epi16(first, _mm_set1_epi16(0xDF));
    __m128i units = _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, two));
    units = _mm_or_si128(_mm_and_si128(isOne, first), _mm_andnot_si128(isOne, units));
    const __m128i follows = _mm_cmpeq_epi16(_mm_and_si128(first, _mm_set1_epi16(0xC0)), _mm_set1_epi16(0x80));
    const unsigned starts = ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(follows, follows))) & 0xFF;
    units = _mm_shuffle_epi8(units, _mm_load_si128(reinterpret_cast<const __m128i *>(compaction[starts].data())));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), units);
    return _mm_popcnt_u32(starts);
}

// Text without four-byte sequences, into [out, outEnd) (its exact length); returns the end of what it
// wrote.
__attribute__((target("ssse3,popcnt"))) char16_t *decodeBlocks(const Byte *in, const Byte *end, char16_t *out,
                                                             char16_t *outEnd)
{
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16 && outEnd - out >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(bytes) == 0) { // sixteen ASCII bytes
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            in += 16;
            out += 16;
            continue;
        }
        out += decodeEight(in, out);
        in += 8;
    }
    while (end - in >= 16 && outEnd - out >= 8) {
        out += decodeEight(in, out);
        in += 8;
    }
    // The rest (at most seven units, or less than sixteen bytes: under 24 bytes either way) through
    // copies with room; the zero bytes after it decode to units that are not kept.
    std::array<Byte, 48> rest{};
    const qsizetype restSize = std::min<qsizetype>(end - in, 32);
    std::memcpy(rest.data(), in, size_t(restSize));
    std::array<char16_t, 32> units{};
    int decoded = 0;
    for (qsizetype at = 0; at < restSize; at += 8)
        decoded += decodeEight(rest.data() + at, units.data() + decoded);
    const qsizetype kept = std::min<qsizetype>(decoded, outEnd - out);
    std::memcpy(out, units.data(), sizeof(char16_t) * size_t(kept));
    return out + kept;
}

bool hasSsse3()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    }();
    return supported;
}
#endif
} // namespace

namespace CheckedUtf8 {
QString toQString(std::string_view utf8)
{
    const auto *in = reinterpret_cast<const Byte *>(utf8.data());
    const auto *const end = in + utf8.size();
#ifdef CHECKED_UTF8_SSSE3
    if (hasSsse3()) {
        const qsizetype length = lengthWithoutFourByte(in, end);
        if (length >= 0) {
            QString text(length, Qt::Uninitialized);
            char16_t *const out = reinterpret_cast<char16_t *>(text.data());
            text.truncate(decodeBlocks(in, end, out, out + length) - out); // shorter only when not UTF-8
            return text;
        }
    }
#endif
    return decodeExactPlain(in, end);
}

QString toQStringPlain(std::string_view utf8)
{
    const auto *in = reinterpret_cast<const Byte *>(utf8.data());
    return decodeExactPlain(in, in + utf8.size());
}
} // namespace CheckedUtf8
