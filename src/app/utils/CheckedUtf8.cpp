#include "utils/CheckedUtf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CHECKED_UTF8_AVX2 1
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

#ifdef CHECKED_UTF8_AVX2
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

#define CHECKED_UTF8_AVX2_TARGET __attribute__((target("avx2,popcnt")))

// Decodes the sequences that begin in the sixteen bytes at in (which may begin inside a sequence;
// 18 bytes are read) to the front of the sixteen units at out; returns the bytes where they begin
// (bit i for in[i]). No byte among the sixteen begins a four-byte sequence.
CHECKED_UTF8_AVX2_TARGET inline unsigned decodeSixteen(const Byte *in, char16_t *out)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m256i first = _mm256_cvtepu8_epi16(bytes);
    const __m256i second = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 1)));
    const __m256i third = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2)));
    const __m256i low6 = _mm256_set1_epi16(0x3F);
    // The unit each lane holds if a sequence of one, two or three bytes begins there.
    const __m256i two = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(first, _mm256_set1_epi16(0x1F)), 6),
                                        _mm256_and_si256(second, low6));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(first, 12), // keeps the low four bits
                        _mm256_slli_epi16(_mm256_and_si256(second, low6), 6)),
        _mm256_and_si256(third, low6));
    const __m256i isOne = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x80), first);
    const __m256i isThree = _mm256_cmpgt_epi16(first, _mm256_set1_epi16(0xDF));
    __m256i units = _mm256_blendv_epi8(_mm256_blendv_epi8(two, three, isThree), first, isOne);
    // Continuation bytes (0x80 to 0xBF) are the signed bytes below -64.
    const unsigned follows = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))));
    const unsigned starts = ~follows & 0xFFFF;
    const unsigned low = starts & 0xFF;
    const unsigned high = starts >> 8;
    // Each half of the register compacts its own eight lanes.
    const __m256i shuffle = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(compaction[low].data()))),
        _mm_load_si128(reinterpret_cast<const __m128i *>(compaction[high].data())), 1);
    units = _mm256_shuffle_epi8(units, shuffle);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(units));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + _mm_popcnt_u32(low)), _mm256_extracti128_si256(units, 1));
    return starts;
}

// Decodes [in, end) to out, which has room for end - in + 16 units; returns the end of what it
// wrote. With readAfter, 18 bytes may be read from every place before end.
CHECKED_UTF8_AVX2_TARGET char16_t *decodeBlocks(const Byte *in, const Byte *end, bool readAfter, char16_t *out)
{
    std::array<Byte, 32> rest{}; // the last bytes with room after them, unless readAfter
    while (in < end) {
        const Byte *block = in;
        if (!readAfter && end - in < 18) {
            std::memcpy(rest.data(), in, size_t(end - in));
            block = rest.data();
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
        const int inText = end - in >= 16 ? 0xFFFF : (1 << (end - in)) - 1;
        const int high = _mm_movemask_epi8(bytes);
        const int fourByteLeads = high & _mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17))); // 0xF0 up
        if (fourByteLeads & inText)
            return decodePlain(in, end, out, out + (end - in)); // surrogate pairs, one at a time
        // Bytes past the end are decoded too, to units that are not kept.
        unsigned starts = 0xFFFF;
        if (high == 0)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_cvtepu8_epi16(bytes));
        else
            starts = decodeSixteen(block, out);
        out += _mm_popcnt_u32(starts & unsigned(inText));
        in += 16;
    }
    return out;
}

bool hasAvx2()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    }();
    return supported;
}
#endif
} // namespace

namespace CheckedUtf8 {
QString toQString(std::string_view utf8, qsizetype readableAfter)
{
    const auto *in = reinterpret_cast<const Byte *>(utf8.data());
    const auto *const end = in + utf8.size();
#ifdef CHECKED_UTF8_AVX2
    if (hasAvx2()) {
        // Decoded into a buffer with room, then copied to a string of exactly the text's length.
        thread_local std::vector<char16_t> buffer;
        if (buffer.size() < utf8.size() + 16)
            buffer.resize(utf8.size() + 16);
        const char16_t *const decodedEnd = decodeBlocks(in, end, readableAfter >= 18, buffer.data());
        return QString(reinterpret_cast<const QChar *>(buffer.data()), decodedEnd - buffer.data());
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
