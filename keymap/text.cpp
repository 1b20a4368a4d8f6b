// The UTF-8 conversions and scans: the portable loops, and the AVX-512 routines where in use.
#include "text.h"

#include "avx512.h"
#include "implementation.h"
#include "language.h"
#include "layoutkeys.h"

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

constexpr char32_t Lam = language::Lam;

// The generated table must fit the tables: keys looked up by ASCII byte, at most four bytes a
// key (the bound and the AVX-512 routine towards Arabic).
constexpr std::size_t utf8Length(char32_t code) {
    return code == 0 ? 0 : code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
constexpr bool fitsTheTables(Keyboard keys) {
    for (const LayoutKey& key : keys)
        if (key.english >= 0x80 || utf8Length(key.arabic[0]) + utf8Length(key.arabic[1]) > 4)
            return false;
    return true;
}
static_assert(fitsTheTables(LayoutKeys));

using Utf8 = KeyMap::Utf8;

// BlockIndex of the character whose two bytes are `two` as loaded on a little-endian
// processor (the loops here are for no other): the two bytes turned round, one rotation, and
// the lead byte's two low bits kept.
constexpr unsigned blockIndexOf(std::uint16_t two) {
    return static_cast<std::uint16_t>(two << 8 | two >> 8) & 0x3FFu;
}
static_assert([] {
    for (unsigned lead = language::BlockLead; lead < language::BlockLead + 4; ++lead)
        for (unsigned second = 0x80; second < 0xC0; ++second)
            if (blockIndexOf(static_cast<std::uint16_t>(lead | second << 8)) !=
                language::BlockIndex(static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(second)))
                return false;
    return true;
}());

// The characters that start from `i` up to `stop`, one at a time, written at `to`.
[[gnu::always_inline]] inline Converted byCharacter(const Utf8& t, std::string_view text,
                                                    std::size_t i, std::size_t stop, char* to,
                                                    std::size_t& invalid) {
    static_assert(sizeof(Utf8::Replacement) == sizeof(std::uint64_t));
    // One load for the bytes and the length: on a little-endian processor the length is the
    // word's top byte.
    auto put = [&t, &to](unsigned char c) {
        std::uint64_t entry;
        std::memcpy(&entry, &t.ascii[c], sizeof entry);
        std::memcpy(to, &entry, sizeof entry);
        if constexpr (std::endian::native == std::endian::little)
            to += entry >> 56;
        else
            to += entry & 0xFF;
    };
    const std::uint64_t* pairs = t.asciiPairs.data();
    const unsigned char* pairLengths = t.asciiPairLengths.data();
    auto putIndex = [&to, pairs, pairLengths](unsigned index) {
        std::memcpy(to, &pairs[index], sizeof pairs[index]);
        to += pairLengths[index];
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    while (i < stop) {
        // Eight ASCII bytes at a time while there are, two by each lookup.
        for (std::uint64_t eight;
             i + 8 <= stop && (std::memcpy(&eight, s + i, 8), (eight & 0x8080808080808080u) == 0);
             i += 8) {
            // The four pairs' indexes, first | second << 7, made from the word as it was read
            // rather than from the bytes loaded again: the loads are this loop's bound.
            static_assert(std::endian::native == std::endian::little);
            const std::uint64_t indexes =
                (eight & 0x007F007F007F007Fu) | (eight >> 1 & 0x3F803F803F803F80u);
            for (unsigned k = 0; k < 4; ++k)
                putIndex(static_cast<std::uint16_t>(indexes >> 16 * k));
        }
        if (i >= stop)
            break;
        const unsigned char byte = s[i];
        if (byte < 0x80) {
            put(byte);
            ++i;
            continue;
        }
        // Most of the rest: characters of the Arabic block, one after another, and single
        // spaces between them.
        if ((byte & 0xFC) == language::BlockLead && i + 1 < text.size()) {
            // Where a character may start and its second byte be read.
            const std::size_t last = std::min(stop, text.size() - 1);
            // A character's two bytes in one load, the lead byte first: little-endian.
            auto twoAt = [s](std::size_t at) {
                std::uint16_t two;
                std::memcpy(&two, s + at, 2);
                return two;
            };
            std::uint16_t two = twoAt(i);
            char key;
            for (;;) {
                key = t.block[blockIndexOf(two)];
                if (key > Utf8::Kept) {
                    *to++ = key;
                    i += 2;
                } else if (key == Utf8::Kept) {
                    std::memcpy(to, &two, 2);
                    to += 2;
                    i += 2;
                } else if (key == Utf8::LamMark) { // and perhaps an alef its key types with it
                    const char pair = i + 3 < text.size() && s[i + 2] == language::BlockLead
                                          ? t.lamAlefAfterLead[s[i + 3]]
                                          : 0;
                    *to++ = pair ? pair : t.lam;
                    i += pair ? 4 : 2;
                } else {
                    break;
                }
                if (i >= last)
                    break;
                two = twoAt(i);
                if ((two & 0xFC) != language::BlockLead) {
                    // One ASCII character, a space between words, and the block again.
                    if ((two & 0x80) != 0 || i + 1 >= last ||
                        ((two >> 8) & 0xFC) != language::BlockLead)
                        break;
                    put(static_cast<unsigned char>(two));
                    ++i;
                    two = twoAt(i);
                }
            }
            if (key != 0)
                continue;
        }
        const Decoded d = decodeAt(text, i);
        if (d.length == 0) { // not UTF-8: kept as it is
            if (invalid == std::string_view::npos)
                invalid = i;
            *to++ = text[i++];
            continue;
        }
        if (d.code == Lam && !t.lamAlefs.empty() && i + d.length < text.size()) {
            const Decoded next = decodeAt(text, i + d.length);
            if (const char key = next.length ? t.lamAlefKey(next.code) : 0) {
                *to++ = key;
                i += d.length + next.length;
                continue;
            }
        }
        if (const char key = t.key(d.code)) {
            *to++ = key;
        } else {
            std::memcpy(to, text.data() + i, d.length);
            to += d.length;
        }
        i += d.length;
    }
    return {i, to};
}

using language::FirstLetterLead;
using language::FirstLetterSecond;
using language::LastLetterLead;
using language::LastLetterSecond;

// What a byte may start: 1 an ASCII letter, 2 and 3 an Arabic letter after either lead byte.
const std::array<unsigned char, 256> letterStarts = [] {
    std::array<unsigned char, 256> made{};
    for (int c = 'a'; c <= 'z'; ++c)
        made[c] = made[c - 'a' + 'A'] = 1;
    made[FirstLetterLead] = 2;
    made[LastLetterLead] = 3;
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
    case 2:
        count.arabic += i + 1 < n && s[i + 1] >= FirstLetterSecond && s[i + 1] <= 0xBF;
        break;
    default:
        count.arabic += i + 1 < n && s[i + 1] >= 0x80 && s[i + 1] <= LastLetterSecond;
        break;
    }
}

#if defined(__SSE2__)
// Sixteen bytes at a time where the processor has SSE2; the byte loops give the same answers.

// Lanes of `v` holding a byte from lo (above 0) to hi, as unsigned bytes.
inline __m128i lanesFromTo(__m128i v, unsigned char lo, unsigned char hi) {
    // v - lo is at most hi - lo, unsigned, where the smaller of the two is itself.
    const __m128i above = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(static_cast<char>(hi - lo))), above);
}

inline unsigned maskOf(__m128i lanes) {
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

inline __m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Lanes 0 to count - 1 set, for a count up to 16.
inline __m128i lanesBelow(unsigned count) {
    static constexpr unsigned char below[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return load16(reinterpret_cast<const char*>(below) + 16 - count);
}
#endif

} // namespace

const KeyMap& WholeLayout(LayoutDirection to) {
    static const KeyMap toArabic(LayoutKeys, LayoutDirection::ToArabic),
        toEnglish(LayoutKeys, LayoutDirection::ToEnglish);
    return to == LayoutDirection::ToArabic ? toArabic : toEnglish;
}

char* ConvertText(std::string_view text, const KeyMap& map, char* out, std::size_t* invalid) {
    const Utf8& t = map.utf8();
    // Not asked: a place that is never npos, so never written.
    std::size_t notAsked = 0;
    std::size_t& firstInvalid = invalid ? *invalid : notAsked;
    if (ActiveImplementation != Implementation::Avx512 || !t.avx512)
        return byCharacter(t, text, 0, text.size(), out, firstInvalid).end;
    // Many bytes at a time; what stops that goes by characters for sixteen bytes towards Arabic
    // (ASCII resumes soon there), thirty-two towards English.
    const bool toArabic = map.direction() == LayoutDirection::ToArabic;
    return ByTurns(
        text, out, toArabic ? 16 : 32,
        [&t, toArabic](std::string_view rest, char* at) {
            return toArabic ? Avx512ToArabic(rest, t.avx512ToArabic, at)
                            : Avx512ToEnglish(rest, t.avx512ToEnglish, at);
        },
        [&](std::size_t from, std::size_t stop, char* at) {
            return byCharacter(t, text, from, stop, at, firstInvalid);
        });
}

void ConvertText(std::string_view text, const KeyMap& map, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + ConvertedBound(text.size()));
    char* end = ConvertText(text, map, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::vector<std::string> EnglishReadings(std::string_view text, std::size_t limit) {
    const KeyMap& map = WholeLayout(LayoutDirection::ToEnglish);
    const Utf8& t = map.utf8();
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
                if (next.length && t.lamAlefKey(next.code)) {
                    alef = next.code;
                    length += next.length;
                }
            } else {
                alef = t.ligatureAlef(d.code);
            }
            if (alef) {
                std::string twoKeys;
                twoKeys.push_back(t.key(Lam));
                twoKeys.push_back(t.key(alef));
                pairs.emplace_back(std::string(1, t.lamAlefKey(alef)), twoKeys);
                runs.emplace_back();
                i += length;
                continue;
            }
        }
        const std::size_t length = d.length ? d.length : 1;
        ConvertText(text.substr(i, length), map, runs.back());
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
    constexpr char lam[] = {static_cast<char>(language::LeadOf(Lam)),
                            static_cast<char>(language::SecondOf(Lam))};
    if (to == LayoutDirection::ToEnglish && end >= 2 &&
        text.substr(end - 2, 2) == std::string_view(lam, 2))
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
    std::size_t i =
        ActiveImplementation == Implementation::Avx512 ? Avx512LineLetters(text, lines, begun) : 0;
    // Counted in a copy the loops below keep in registers.
    LineLetters line = begun;
#if defined(__SSE2__)
    // A letter is counted where it starts, in its lane (an Arabic letter needs the byte after it
    // too); the lanes are summed where a line ends, and before a lane could pass 255.
    __m128i englishLanes = _mm_setzero_si128(), arabicLanes = _mm_setzero_si128();
    unsigned summedIn = 255;
    auto sum = [&] {
        const __m128i english = _mm_sad_epu8(englishLanes, _mm_setzero_si128());
        const __m128i arabic = _mm_sad_epu8(arabicLanes, _mm_setzero_si128());
        const __m128i both =
            _mm_add_epi64(_mm_unpacklo_epi64(english, arabic), _mm_unpackhi_epi64(english, arabic));
        line.letters.english += static_cast<unsigned>(_mm_cvtsi128_si32(both));
        line.letters.arabic +=
            static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(both, both)));
        englishLanes = arabicLanes = _mm_setzero_si128();
        summedIn = 255;
    };
    for (; i + 17 <= n; i += 16) {
        const __m128i bytes = load16(text.data() + i);
        const __m128i next = load16(text.data() + i + 1);
        const __m128i english = lanesFromTo(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
        // Sixteen ASCII bytes, most of an English line, hold no Arabic letter.
        __m128i arabic = _mm_setzero_si128();
        if (maskOf(bytes) != 0) {
            const __m128i first =
                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(FirstLetterLead)));
            const __m128i last =
                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(LastLetterLead)));
            arabic = _mm_or_si128(_mm_and_si128(first, lanesFromTo(next, FirstLetterSecond, 0xBF)),
                                  _mm_and_si128(last, lanesFromTo(next, 0x80, LastLetterSecond)));
        }
        unsigned newlines = maskOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        // The lanes after the last line end met in these sixteen bytes: all of them at first.
        __m128i after = _mm_set1_epi8(-1);
        for (; newlines != 0; newlines &= newlines - 1) {
            const unsigned at = static_cast<unsigned>(std::countr_zero(newlines));
            const __m128i inLine = _mm_and_si128(after, lanesBelow(at));
            englishLanes = _mm_sub_epi8(englishLanes, _mm_and_si128(english, inLine));
            arabicLanes = _mm_sub_epi8(arabicLanes, _mm_and_si128(arabic, inLine));
            sum();
            line.end = i + at + 1;
            lines.push_back(line);
            line.letters = {};
            after = _mm_andnot_si128(lanesBelow(at + 1), _mm_set1_epi8(-1));
        }
        englishLanes = _mm_sub_epi8(englishLanes, _mm_and_si128(english, after));
        arabicLanes = _mm_sub_epi8(arabicLanes, _mm_and_si128(arabic, after));
        if (--summedIn == 0)
            sum();
    }
    sum();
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
    std::size_t i = ActiveImplementation == Implementation::Avx512 ? Avx512ValidUtf8(text) : 0;
#if defined(__SSE2__)
    // Sixteen bytes of ASCII and two-byte sequences (Arabic among them) at a time; a sequence
    // cut by the sixteenth byte ends at the first byte of the next sixteen.
    unsigned cut = 0;
    while (i + 16 <= text.size()) {
        const __m128i bytes = load16(text.data() + i);
        const unsigned high = maskOf(bytes);
        const unsigned leads = maskOf(lanesFromTo(bytes, 0xC2, 0xDF));
        const unsigned continuations = maskOf(lanesFromTo(bytes, 0x80, 0xBF));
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
