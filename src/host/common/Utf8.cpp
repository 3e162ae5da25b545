/*
 * Converts UTF-16 to UTF-8 and checks bytes that should already be UTF-8, with the same answer to
 * bad input: the whole string becomes empty, not just the bad part. toUtf8 joins surrogate pairs
 * into code points and has appendUtf8 encode them, while validUtf8OrEmpty decodes a sequence only
 * to test it and returns the input bytes unchanged. argumentsAfterProgramName applies that check
 * to the command line and keeps a null argument's place with an empty string.
 */
#include "Utf8.h"

namespace host {
namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    // Three bytes per unit are enough: a single unit encodes to at most three, and a surrogate
    // pair spends two units on four.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            const char32_t low = text[++i];
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string toUtf8(const char16_t *text)
{
    return text ? toUtf8(std::u16string_view(text)) : std::string();
}

std::string validUtf8OrEmpty(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        // Unsigned, because plain char may be signed, and bytes from 0x80 would then be negative
        // and pass for ASCII.
        const unsigned char lead = bytes[i];
        size_t length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            // Continuation bytes without a lead (80 to BF), C0 and C1, which could only begin
            // overlong forms, and F5 upwards end here.
            return {};
        }
        // Checked first so that the loop below does not read past the end when the last sequence
        // is cut short.
        if (i + length > bytes.size())
            return {};
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return {};
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return {};
        i += length;
    }
    return std::string(bytes);
}

std::vector<std::string> argumentsAfterProgramName(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i] ? validUtf8OrEmpty(argv[i]) : std::string());
    return arguments;
}

} // namespace host
