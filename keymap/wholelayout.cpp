// The whole-layout conversion, done on UTF-8 bytes: ASCII by table, other characters decoded.
#include "wholelayout.h"

#include "layoutkeys.h"
#include "wide.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if !defined(__SSE2__)
// Whether the eight bytes at p are all ASCII.
inline bool asciiWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}
#endif

constexpr char32_t Lam = 0x0644;
constexpr char32_t ArabicBlock = 0x0600;

// Everything derived from the table, built on first use.
struct Tables {
    // Towards Arabic: the UTF-8 bytes each byte becomes (itself unless an ASCII key). Copied
    // whole: the length lands after the bytes and is written over by what follows.
    struct Replacement {
        char bytes[7];
        unsigned char length;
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
    // The ligature character of each such pair, and its alef.
    std::array<std::pair<char32_t, char32_t>, 4> ligatureAlef{};
    // The same for the Arabic block as it stands in UTF-8: the key for the lead byte's two low
    // bits and the byte after it, 0 for anything else. LAM is marked, to look for an alef after
    // it: each alef is D8 and a byte, and lamAlefAfterD8 has the key for that byte.
    static constexpr char LamMark = 1;
    std::array<char, 4 * 256> arabicPairToEnglish{};
    std::array<char, 256> lamAlefAfterD8{};
    // The same for the wide conversions, where the processor has them.
    WideningTable wideToArabic{};
    NarrowingTable wideToEnglish{};
    bool wideTowardsEnglish = false;

    Tables() {
        for (unsigned b = 0; b < 256; ++b)
            toArabic[b] = {{static_cast<char>(b)}, 1};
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
                ligatureAlef[lamAlefs] = {key.arabicForm, key.arabic[1]};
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
        for (unsigned code = 0; code < 0x100; ++code)
            arabicPairToEnglish[((code >> 6) << 8) | 0x80 | (code & 0x3F)] =
                arabicBlockToEnglish[code];
        bool alefsAfterD8 = true;
        for (std::size_t i = 0; i < lamAlefs; ++i) {
            std::string alef;
            AppendUtf8(lamAlef[i].first, alef);
            if (alef.size() == 2 && alef[0] == '\xD8')
                lamAlefAfterD8[static_cast<unsigned char>(alef[1])] = lamAlef[i].second;
            else
                alefsAfterD8 = false;
        }
        // With an alef elsewhere, LAM goes the long way.
        arabicPairToEnglish[(((Lam - ArabicBlock) >> 6) << 8) | 0x80 | (Lam & 0x3F)] =
            alefsAfterD8 ? LamMark : 0;

        for (unsigned c = 0; c < 128; ++c) {
            wideToArabic.lengths[c] = toArabic[c].length;
            for (int k = 0; k < 4; ++k)
                wideToArabic.bytes[k][c] = static_cast<unsigned char>(toArabic[c].bytes[k]);
            wideToEnglish.ascii[c] = static_cast<unsigned char>(asciiToEnglish[c]);
        }
        for (unsigned code = 0; code < 0x100; ++code)
            wideToEnglish.pair[code] = static_cast<unsigned char>(arabicBlockToEnglish[code]);
        wideToEnglish.pair[Lam - ArabicBlock] = NarrowingTable::LamMark;
        wideToEnglish.lamAlefs = true;
        for (unsigned x = 0; x < 64; ++x)
            wideToEnglish.lamAlef[x] = static_cast<unsigned char>(lamAlefAfterD8[0x80 | x]);
        wideToEnglish.lam = static_cast<unsigned char>(arabicBlockToEnglish[Lam - ArabicBlock]);
        wideTowardsEnglish = alefsAfterD8;
    }

    char English(char32_t code) const {
        if (code - ArabicBlock < 0x100)
            return arabicBlockToEnglish[code - ArabicBlock];
        for (std::size_t i = 0; i < others; ++i)
            if (othersToEnglish[i].first == code)
                return othersToEnglish[i].second;
        return 0;
    }

    char32_t LigatureAlef(char32_t form) const {
        for (std::size_t i = 0; i < lamAlefs; ++i)
            if (ligatureAlef[i].first == form)
                return ligatureAlef[i].second;
        return 0;
    }

    char LamAlef(char32_t alef) const {
        for (std::size_t i = 0; i < lamAlefs; ++i)
            if (lamAlef[i].first == alef)
                return lamAlef[i].second;
        return 0;
    }
};

// The generated table must fit the fixed arrays above: a layout with more lam-alef keys, more
// characters outside ASCII and the Arabic block, or longer keys does not compile.
constexpr std::size_t utf8Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
constexpr std::size_t lamAlefKeys() {
    std::size_t count = 0;
    for (const LayoutKey& key : LayoutKeys)
        count += key.arabic[1] != 0;
    return count;
}
constexpr std::size_t otherKeys() {
    std::size_t count = 0;
    for (const LayoutKey& key : LayoutKeys)
        count += key.arabic[1] != 0 ||
                 (key.arabic[0] >= 0x80 &&
                  !(key.arabic[0] >= ArabicBlock && key.arabic[0] - ArabicBlock < 0x100));
    return count;
}
constexpr std::size_t longestKey() {
    std::size_t longest = 0;
    for (const LayoutKey& key : LayoutKeys)
        longest = std::max(longest, utf8Length(key.arabic[0]) +
                                        (key.arabic[1] ? utf8Length(key.arabic[1]) : 0));
    return longest;
}
constexpr bool asciiKeys() {
    for (const LayoutKey& key : LayoutKeys)
        if (key.english >= 0x80)
            return false;
    return true;
}
static_assert(asciiKeys(), "the English layout's keys are looked up by ASCII byte");
static_assert(lamAlefKeys() <= std::tuple_size_v<decltype(Tables::lamAlef)>);
static_assert(lamAlefKeys() <= std::tuple_size_v<decltype(Tables::ligatureAlef)>);
static_assert(otherKeys() <= std::tuple_size_v<decltype(Tables::othersToEnglish)>);
static_assert(longestKey() <= sizeof(Tables::Replacement::bytes));
static_assert(longestKey() <= std::extent_v<decltype(WideningTable::bytes)>,
              "the wide conversion towards Arabic writes at most this many bytes a key");

const Tables& tables() {
    static const Tables built;
    return built;
}

// The bytes from `i` up to `stop`, each by the table, written at `to`.
[[gnu::always_inline]] inline Converted arabicByByte(const Tables& t, std::string_view text,
                                                     std::size_t i, std::size_t stop, char* to) {
    // Each write copies a whole entry; the bound leaves room for the last one.
    static_assert(sizeof(Tables::Replacement) == sizeof(std::uint64_t));
    // One load for the bytes and the length: on a little-endian processor the length is the
    // word's top byte.
    auto put = [&t, &to](char c) {
        std::uint64_t entry;
        std::memcpy(&entry, &t.toArabic[static_cast<unsigned char>(c)], sizeof entry);
        std::memcpy(to, &entry, sizeof entry);
        if constexpr (std::endian::native == std::endian::little)
            to += entry >> 56;
        else
            to += entry & 0xFF;
    };
    const char* from = text.data() + i;
    const char* const end = text.data() + stop;
    for (; end - from >= 4; from += 4) {
        put(from[0]);
        put(from[1]);
        put(from[2]);
        put(from[3]);
    }
    for (; from != end; ++from)
        put(*from);
    return {stop, to};
}

char* toArabic(std::string_view text, char* to) {
    const Tables& t = tables();
    if (!WideConversions())
        return arabicByByte(t, text, 0, text.size(), to).end;
    // ASCII many bytes at a time; what stops that goes sixteen bytes by the table.
    return ByTurns(
        text, to, 16,
        [&t](std::string_view rest, char* at) { return Widen(rest, t.wideToArabic, at); },
        [&](std::size_t from, std::size_t stop, char* at) {
            return arabicByByte(t, text, from, stop, at);
        });
}

// The characters that start from `i` up to `stop`, one at a time, written at `to`.
[[gnu::always_inline]] inline Converted englishByCharacter(const Tables& t, std::string_view text,
                                                           std::size_t i, std::size_t stop,
                                                           char* to) {
    while (i < stop) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            *to++ = t.asciiToEnglish[byte];
            ++i;
            continue;
        }
        // Most of it: a key's character of the Arabic block.
        if ((byte & 0xFC) == 0xD8 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const char key = t.arabicPairToEnglish[((byte & 0x03u) << 8) | next];
            if (key > Tables::LamMark) {
                *to++ = key;
                i += 2;
                continue;
            }
            if (key == Tables::LamMark) {
                const char pair = i + 3 < text.size() && text[i + 2] == '\xD8'
                                      ? t.lamAlefAfterD8[static_cast<unsigned char>(text[i + 3])]
                                      : 0;
                *to++ = pair ? pair : t.arabicBlockToEnglish[Lam - ArabicBlock];
                i += pair ? 4 : 2;
                continue;
            }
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
    return {i, to};
}

char* toEnglish(std::string_view text, char* to) {
    const Tables& t = tables();
    if (!t.wideTowardsEnglish || !WideConversions())
        return englishByCharacter(t, text, 0, text.size(), to).end;
    // Many bytes at a time; what stops that goes by characters for thirty-two bytes.
    return ByTurns(
        text, to, 32,
        [&t](std::string_view rest, char* at) { return Narrow(rest, t.wideToEnglish, at); },
        [&](std::size_t from, std::size_t stop, char* at) {
            return englishByCharacter(t, text, from, stop, at);
        });
}

// What a byte may start: 1 an ASCII letter, 2 and 3 an Arabic letter after D8 or D9.
const std::array<unsigned char, 256> letterStarts = [] {
    std::array<unsigned char, 256> made{};
    for (int c = 'a'; c <= 'z'; ++c)
        made[c] = made[c - 'a' + 'A'] = 1;
    made[0xD8] = 2;
    made[0xD9] = 3;
    return made;
}();

// Adds the letter that starts at s[i], if one does, to `count`.
inline void countLetterAt(const unsigned char* s, std::size_t i, std::size_t n,
                          LetterCount& count) {
    switch (letterStarts[s[i]]) {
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

#if defined(__SSE2__)
// Sixteen bytes at a time where the processor has SSE2; the byte loops give the same answers.

// Lanes of `v` holding a byte from lo (above 0) to hi, as unsigned bytes.
inline __m128i bytesIn(__m128i v, unsigned char lo, unsigned char hi) {
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i fromLo =
        _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>((lo ^ 0x80) - 1)));
    const __m128i aboveHi = _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(hi ^ 0x80)));
    return _mm_andnot_si128(aboveHi, fromLo);
}

inline unsigned maskOf(__m128i lanes) {
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

inline __m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Set bits of a 16-bit mask by table: the processor's own count is not in the base x86-64 set.
const std::array<unsigned char, 256> bitsSet = [] {
    std::array<unsigned char, 256> made{};
    for (unsigned b = 0; b < 256; ++b)
        made[b] = static_cast<unsigned char>(std::popcount(b));
    return made;
}();

inline std::size_t ones(unsigned mask) {
    return bitsSet[mask & 0xFF] + bitsSet[mask >> 8];
}
#endif

} // namespace

char* ConvertLayout(std::string_view text, LayoutDirection to, char* out) {
    return to == LayoutDirection::ToArabic ? toArabic(text, out) : toEnglish(text, out);
}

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
    const std::size_t start = out.size();
    out.resize(start + ConvertedLayoutBound(text.size()));
    char* end = ConvertLayout(text, to, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::vector<std::string> EnglishReadings(std::string_view text, std::size_t limit) {
    const Tables& t = tables();
    // The text in pieces: converted runs, and between them the two ways of each pair.
    std::vector<std::string> runs(1);
    std::vector<std::pair<std::string, std::string>> pairs; // one key, two keys
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (d.length) {
            char32_t alef = 0;
            std::size_t length = d.length;
            if (d.code == Lam && i + d.length < text.size()) {
                const Decoded next = decodeAt(text, i + d.length);
                if (next.length && t.LamAlef(next.code)) {
                    alef = next.code;
                    length += next.length;
                }
            } else {
                alef = t.LigatureAlef(d.code);
            }
            if (alef) {
                std::string twoKeys;
                twoKeys.push_back(t.English(Lam));
                twoKeys.push_back(t.English(alef));
                pairs.emplace_back(std::string(1, t.LamAlef(alef)), twoKeys);
                runs.emplace_back();
                i += length;
                continue;
            }
        }
        const std::size_t length = d.length ? d.length : 1;
        ConvertLayout(text.substr(i, length), LayoutDirection::ToEnglish, runs.back());
        i += length;
    }
    std::vector<std::string> readings;
    const std::size_t ways = pairs.size() < 16 ? std::size_t{1} << pairs.size() : limit;
    for (std::size_t way = 0; way < ways && readings.size() < limit; ++way) {
        std::string reading = runs[0];
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const bool twoKeys = k < 32 && (way >> k & 1);
            reading += twoKeys ? pairs[k].second : pairs[k].first;
            reading += runs[k + 1];
        }
        readings.push_back(std::move(reading));
    }
    return readings;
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
    LetterCount count;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i)
        countLetterAt(s, i, text.size(), count);
    return count;
}

void CountLineLetters(std::string_view text, std::vector<LineLetters>& lines) {
    lines.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    LineLetters begun;
    std::size_t i = WideLineLetters(text, lines, begun);
    // Counted in a copy the loops below keep in registers.
    LineLetters line = begun;
#if defined(__SSE2__)
    // A letter is counted where it starts; an Arabic letter needs the byte after it too.
    for (; i + 17 <= n; i += 16) {
        const __m128i bytes = load16(text.data() + i);
        const __m128i next = load16(text.data() + i + 1);
        const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        unsigned english = maskOf(bytesIn(lower, 'a', 'z'));
        const __m128i d8 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD8)));
        const __m128i d9 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD9)));
        unsigned arabic = maskOf(_mm_or_si128(_mm_and_si128(d8, bytesIn(next, 0xA1, 0xBF)),
                                              _mm_and_si128(d9, bytesIn(next, 0x80, 0x8A))));
        for (unsigned newlines = maskOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))); newlines != 0;
             newlines &= newlines - 1) {
            const unsigned before = (newlines & (0u - newlines)) - 1;
            line.letters.english += ones(english & before);
            line.letters.arabic += ones(arabic & before);
            english &= ~before;
            arabic &= ~before;
            line.end = i + static_cast<std::size_t>(std::countr_zero(newlines)) + 1;
            lines.push_back(line);
            line.letters = {};
        }
        line.letters.english += ones(english);
        line.letters.arabic += ones(arabic);
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == '\n') {
            line.end = i + 1;
            lines.push_back(line);
            line.letters = {};
        } else {
            countLetterAt(s, i, n, line.letters);
        }
    }
    if ((lines.empty() ? 0 : lines.back().end) < n) {
        line.end = n;
        lines.push_back(line);
    }
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t i = WideValidUtf8(text);
#if defined(__SSE2__)
    // Sixteen bytes of ASCII and two-byte sequences (Arabic among them) at a time; a sequence
    // cut by the sixteenth byte ends at the first byte of the next sixteen.
    unsigned cut = 0;
    while (i + 16 <= text.size()) {
        const __m128i bytes = load16(text.data() + i);
        const unsigned high = maskOf(bytes);
        const unsigned leads = maskOf(bytesIn(bytes, 0xC2, 0xDF));
        const unsigned continuations = maskOf(bytesIn(bytes, 0x80, 0xBF));
        if (high == (leads | continuations) && continuations == (((leads << 1) | cut) & 0xFFFF)) {
            cut = leads >> 15;
            i += 16;
            continue;
        }
        // Anything else: one character at a time, from where the character there starts.
        i -= cut;
        for (const std::size_t stop = i + 16 + cut; i < stop;) {
            const Decoded d = decodeAt(text, i);
            if (!d.length)
                return i;
            i += d.length;
        }
        cut = 0;
    }
    i -= cut;
#endif
    while (i < text.size()) {
#if !defined(__SSE2__)
        if (i + 8 <= text.size() && asciiWord(text.data() + i)) {
            i += 8;
            continue;
        }
#endif
        const Decoded d = decodeAt(text, i);
        if (!d.length)
            return i;
        i += d.length;
    }
    return std::string_view::npos;
}
