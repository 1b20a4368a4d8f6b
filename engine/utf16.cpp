// UTF-16 in both byte orders; the code points go through AppendUtf8 and DecodeUtf8.
#include "utf16.h"

#include "utf8.h"

namespace {

// Code units D800 to DBFF open a surrogate pair and DC00 to DFFF close one; the upper bounds are
// exclusive, so the two ranges never overlap.
bool isHigh(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLow(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// Writes exactly two bytes, so `unit` must fit in 16 bits: larger code points have to be split
// into surrogates first.
void putUnit(char32_t unit, bool little, std::string& out) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out.push_back(little ? low : high);
    out.push_back(little ? high : low);
}

} // namespace

void Utf16Decoder::Append(std::string_view bytes, bool atEnd, std::string& out) {
    std::string_view text = bytes;
    // Bytes held back from the last block go in front of this one. `text` then views `waiting_`
    // itself, which must stay unchanged until the loop is done.
    if (!waiting_.empty()) {
        waiting_.append(bytes);
        text = waiting_;
    }
    auto unit = [this, &text](std::size_t at) {
        const auto first = static_cast<unsigned char>(text[at]);
        const auto second = static_cast<unsigned char>(text[at + 1]);
        return static_cast<char32_t>(little_ ? first | second << 8 : first << 8 | second);
    };
    std::size_t i = 0;
    while (i + 2 <= text.size()) {
        const char32_t u = unit(i);
        if (isHigh(u)) {
            if (i + 4 <= text.size()) {
                const char32_t next = unit(i + 2);
                if (isLow(next)) {
                    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00), out);
                    i += 4;
                    continue;
                }
            } else if (!atEnd) {
                break; // its pair may come with the next block
            }
        }
        // Only one unit is consumed here, so whatever follows an unpaired high surrogate is still
        // read on its own.
        AppendUtf8(u, out);
        i += 2;
    }
    // Copied before the assignment, since `text` may point into `waiting_`. Without `atEnd` up to
    // three bytes remain: a high surrogate and half a unit.
    std::string rest(text.substr(i));
    waiting_ = std::move(rest);
}

void AppendUtf8AsUtf16(std::string_view utf8, bool littleEndian, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            putUnit(b, littleEndian, out);
            ++i;
            continue;
        }
        const Decoded d = DecodeUtf8(utf8, i);
        if (d.length) {
            if (d.code >= 0x10000) {
                // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D
                // and lower ten DE00.
                putUnit(0xD800 + ((d.code - 0x10000) >> 10), littleEndian, out);
                putUnit(0xDC00 + ((d.code - 0x10000) & 0x3FF), littleEndian, out);
            } else {
                putUnit(d.code, littleEndian, out);
            }
            i += d.length;
        } else if (b == 0xED && i + 2 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0xA0 &&
                   (static_cast<unsigned char>(utf8[i + 2]) & 0xC0) == 0x80) {
            // A surrogate without its pair, as it came.
            putUnit(0xD000 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F), littleEndian, out);
            // The three bytes made one unit: ED A0 80 gives D000 | 0x20 << 6 | 0 = D800.
            i += 3;
        } else {
            putUnit(b, littleEndian, out); // no other bytes come from UTF-16
            ++i;
        }
    }
}
