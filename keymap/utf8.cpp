/*
 * Turns one UTF-8 sequence into a code point, and a code point back into bytes. Decoding takes the
 * length from the lead byte, gathers six bits from each later byte, then tests the value; a
 * failure gives length 0, so a scanning caller must step on by itself. Encoding tests nothing.
 */
#include "utf8.h"

Decoded DecodeUtf8(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return {};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const std::size_t left = text.size() - at;
    const unsigned char b = s[0];
    std::size_t length;
    char32_t code, minimum;
    if (b < 0x80)
        return {b, 1};
    if ((b & 0xE0) == 0xC0) {
        length = 2, code = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, code = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, code = b & 0x07, minimum = 0x10000;
    } else {
        return {};
    }
    if (left < length)
        return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (s[k] & 0x3F);
    }
    // Overlong forms get this far and fail on `minimum`: C0 80 gives 0, below 0x80. F4 90 80 80
    // gives 0x110000, past the last code point.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

// U+0644 takes two bytes: 0x644 >> 6 is 0x19, giving D9, and the low six bits, 4, give 84.
void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}
