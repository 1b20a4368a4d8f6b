// The Windows-1256 code page: 0x00-0x7F are ASCII, the upper half is this table.
#include "cp1256.h"

#include "wholelayout.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace {

// Converts text between Windows-1256 and UTF-8 through this one table, indexed by the byte minus
// 0x80. Both directions are derived from it on first use, as ready UTF-8 strings one way and a map
// from code point to byte the other, so a changed entry takes effect in both. The two Append
// functions add to `out` without clearing it.
const char16_t upperHalf[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688, //
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, //
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, //
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, //
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, //
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, //
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, //
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, //
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, //
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2, //
};

// The UTF-8 form of every byte, made once.
const std::array<std::string, 256>& utf8Forms() {
    static const std::array<std::string, 256> forms = [] {
        std::array<std::string, 256> made;
        // Byte 0xC7, for example, takes upperHalf[0x47], U+0627, and is stored as the two bytes D8
        // A7.
        for (unsigned b = 0; b < 256; ++b)
            AppendUtf8(b < 0x80 ? char32_t(b) : char32_t(upperHalf[b - 0x80]), made[b]);
        return made;
    }();
    return forms;
}

// The way back from the table: ASCII stands for itself, and a code point found in neither half
// throws.
char byteFor(char32_t code) {
    if (code < 0x80)
        return static_cast<char>(code);
    static const std::unordered_map<char32_t, char> bytes = [] {
        std::unordered_map<char32_t, char> made;
        for (unsigned i = 0; i < 128; ++i)
            made[upperHalf[i]] = static_cast<char>(0x80 + i);
        return made;
    }();
    const auto found = bytes.find(code);
    if (found == bytes.end())
        throw std::invalid_argument("a character that Windows-1256 does not have");
    return found->second;
}

} // namespace

void AppendCp1256AsUtf8(std::string_view bytes, std::string& out) {
    const auto& forms = utf8Forms();
    // Cannot fail, as each of the 256 bytes has a form. The cast matters where char is signed:
    // 0xC7 would be a negative index.
    for (const char c : bytes)
        out += forms[static_cast<unsigned char>(c)];
}

// Throws at the first malformed sequence or character without a byte; `out` then keeps what was
// appended before it.
void AppendUtf8AsCp1256(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const Decoded d = DecodeUtf8(utf8, i);
        if (!d.length)
            throw std::invalid_argument("text that is not UTF-8");
        out.push_back(byteFor(d.code));
        i += d.length;
    }
}

// The range test leaves out what else sits among the letters: 0xC7 (U+0627) passes, 0xD7 (U+00D7)
// does not. Letters beyond U+064A, such as 0x81 (U+067E), and the vowel marks from U+064B are not
// counted either.
bool IsCp1256ArabicLetter(unsigned char byte) {
    return byte >= 0x80 && upperHalf[byte - 0x80] >= 0x0621 && upperHalf[byte - 0x80] <= 0x064A;
}
