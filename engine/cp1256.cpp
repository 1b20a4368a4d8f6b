// The Windows-1256 code page, by its table in language.h.
#include "cp1256.h"

#include "language.h"
#include "utf8.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace {

using language::CodePageUpperHalf;

// The UTF-8 form of every byte, made once.
const std::array<std::string, 256>& utf8Forms() {
    static const std::array<std::string, 256> forms = [] {
        std::array<std::string, 256> made;
        // Bytes below 0x80 stand for themselves; the rest index the table from 0, so 0x80 takes
        // entry 0 and 0xFF entry 127.
        for (unsigned b = 0; b < 256; ++b)
            AppendUtf8(b < 0x80 ? char32_t(b) : char32_t(CodePageUpperHalf[b - 0x80]), made[b]);
        return made;
    }();
    return forms;
}

char byteFor(char32_t code) {
    if (code < 0x80)
        return static_cast<char>(code);
    static const std::unordered_map<char32_t, char> bytes = [] {
        std::unordered_map<char32_t, char> made;
        for (unsigned i = 0; i < 128; ++i)
            made[CodePageUpperHalf[i]] = static_cast<char>(0x80 + i);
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
    // Where char is signed, byte 0xC7 would be -57 and index before the array without the cast.
    for (const char c : bytes)
        out += forms[static_cast<unsigned char>(c)];
}

// The output grows as the text is read, so when this throws, out still holds the characters before
// the bad one.
void AppendUtf8AsCp1256(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const Decoded d = DecodeUtf8(utf8, i);
        // Length 0 marks bytes that do not decode; going on would leave i where it is and the loop
        // would not end.
        if (!d.length)
            throw std::invalid_argument("text that is not UTF-8");
        out.push_back(byteFor(d.code));
        i += d.length;
    }
}

bool IsCp1256ArabicLetter(unsigned char byte) {
    // The range check comes first, since a smaller byte would give a negative index.
    return byte >= 0x80 && language::IsLetter(CodePageUpperHalf[byte - 0x80]);
}
