// The whole-layout conversion, done on UTF-8 bytes: ASCII by table, other characters decoded.
#include "wholelayout.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Most of the text is ASCII or two-byte sequences (Arabic): those are decoded here, the rest by
// DecodeUtf8.
inline Decoded decodeAt(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80)
        return {b, 1};
    if (b >= 0xC2 && b < 0xE0 && at + 1 < text.size()) {
        const auto c = static_cast<unsigned char>(text[at + 1]);
        if ((c & 0xC0) == 0x80)
            return {static_cast<char32_t>(((b & 0x1F) << 6) | (c & 0x3F)), 2};
        return {};
    }
    return DecodeUtf8(text, at);
}

// Whether the eight bytes at p are all ASCII.
inline bool asciiWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

constexpr char32_t Lam = 0x0644;
constexpr char32_t ArabicBlock = 0x0600;

// Everything derived from the table, built on first use.
struct Tables {
    // Towards Arabic: the UTF-8 bytes each byte becomes (itself unless an ASCII key).
    struct Replacement {
        unsigned char length;
        char bytes[7];
    };
    std::array<Replacement, 256> toArabic{};
    // Towards English: ASCII characters that the Arabic layout types, Arabic-block characters,
    // and the few others (x, division sign, ellipsis, the ligature characters).
    std::array<char, 128> asciiToEnglish{};
    std::array<char, 256> arabicBlockToEnglish{};
    std::array<std::pair<char32_t, char>, 16> othersToEnglish{};
    std::size_t others = 0;
    // LAM followed by this alef: the key that types the pair.
    std::array<std::pair<char32_t, char>, 4> lamAlef{};
    std::size_t lamAlefs = 0;

    Tables() {
        for (unsigned b = 0; b < 256; ++b)
            toArabic[b] = {1, {static_cast<char>(b)}};
        for (unsigned b = 0; b < 128; ++b)
            asciiToEnglish[b] = static_cast<char>(b);
        for (std::size_t i = 0; i < LayoutKeyCount; ++i) {
            const LayoutKey& key = LayoutKeys[i];
            const char english = static_cast<char>(key.english);
            std::string arabic;
            for (char32_t code : key.arabic)
                if (code)
                    AppendUtf8(code, arabic);
            Replacement& r = toArabic[static_cast<unsigned char>(english)];
            r.length = static_cast<unsigned char>(arabic.size());
            std::memcpy(r.bytes, arabic.data(), arabic.size());

            if (key.arabic[1]) {
                lamAlef[lamAlefs++] = {key.arabic[1], english};
                othersToEnglish[others++] = {key.arabicForm, english};
            } else if (key.arabic[0] < 0x80) {
                asciiToEnglish[key.arabic[0]] = english;
            } else if (key.arabic[0] - ArabicBlock < 0x100) {
                arabicBlockToEnglish[key.arabic[0] - ArabicBlock] = english;
            } else {
                othersToEnglish[others++] = {key.arabic[0], english};
            }
        }
    }

    char English(char32_t code) const {
        if (code - ArabicBlock < 0x100)
            return arabicBlockToEnglish[code - ArabicBlock];
        for (std::size_t i = 0; i < others; ++i)
            if (othersToEnglish[i].first == code)
                return othersToEnglish[i].second;
        return 0;
    }

    char LamAlef(char32_t alef) const {
        for (std::size_t i = 0; i < lamAlefs; ++i)
            if (lamAlef[i].first == alef)
                return lamAlef[i].second;
        return 0;
    }
};

const Tables& tables() {
    static const Tables built;
    return built;
}

void toArabic(std::string_view text, std::string& out) {
    const Tables& t = tables();
    const std::size_t start = out.size();
    // Each byte becomes at most 4 bytes (LAM and an alef); every write copies a whole entry, so
    // the buffer has room for one entry more, and is cut to what was written.
    out.resize(start + text.size() * 4 + sizeof(Tables::Replacement::bytes));
    char* to = out.data() + start;
    for (const char c : text) {
        const Tables::Replacement& r = t.toArabic[static_cast<unsigned char>(c)];
        std::memcpy(to, r.bytes, sizeof r.bytes);
        to += r.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void toEnglish(std::string_view text, std::string& out) {
    const Tables& t = tables();
    // Nothing grows towards English: written in place, then cut.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            *to++ = t.asciiToEnglish[byte];
            ++i;
            continue;
        }
        const Decoded d = decodeAt(text, i);
        if (d.length == 0) { // not UTF-8: kept as it is
            *to++ = text[i++];
            continue;
        }
        if (d.code == Lam && i + d.length < text.size()) {
            const Decoded next = decodeAt(text, i + d.length);
            if (const char key = next.length ? t.LamAlef(next.code) : 0) {
                *to++ = key;
                i += d.length + next.length;
                continue;
            }
        }
        if (const char key = t.English(d.code)) {
            *to++ = key;
        } else {
            std::memcpy(to, text.data() + i, d.length);
            to += d.length;
        }
        i += d.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

} // namespace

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
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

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

void ConvertLayout(std::string_view text, LayoutDirection to, std::string& out) {
    if (to == LayoutDirection::ToArabic)
        toArabic(text, out);
    else
        toEnglish(text, out);
}

std::size_t ConvertibleLength(std::string_view text, LayoutDirection to, bool atEnd) {
    if (atEnd)
        return text.size();
    std::size_t end = text.size();
    // An unfinished sequence: a lead byte among the last three bytes whose sequence is cut.
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        const auto b = static_cast<unsigned char>(text[end - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (b >= 0xC0 && need > back)
            end -= back;
        break;
    }
    // "\u0644" is D9 84 in UTF-8.
    if (to == LayoutDirection::ToEnglish && end >= 2 && text.substr(end - 2, 2) == "\xD9\x84")
        end -= 2;
    return end;
}

LetterCount CountLetters(std::string_view text) {
    // What a byte may start: 1 an ASCII letter, 2 and 3 an Arabic letter after D8 or D9.
    static const std::array<unsigned char, 256> starts = [] {
        std::array<unsigned char, 256> made{};
        for (int c = 'a'; c <= 'z'; ++c)
            made[c] = made[c - 'a' + 'A'] = 1;
        made[0xD8] = 2;
        made[0xD9] = 3;
        return made;
    }();
    LetterCount count;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        switch (starts[s[i]]) {
        case 0:
            break;
        case 1:
            ++count.english;
            break;
        case 2: // U+0621..U+063F: D8 A1..D8 BF
            count.arabic += i + 1 < n && s[i + 1] >= 0xA1 && s[i + 1] <= 0xBF;
            break;
        default: // U+0640..U+064A: D9 80..D9 8A
            count.arabic += i + 1 < n && s[i + 1] >= 0x80 && s[i + 1] <= 0x8A;
            break;
        }
    }
    return count;
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size() && asciiWord(text.data() + i)) {
            i += 8;
            continue;
        }
        const Decoded d = decodeAt(text, i);
        if (!d.length)
            return i;
        i += d.length;
    }
    return std::string_view::npos;
}
