// Each byte's replacement is looked up in tables held in registers, laid out in slots, and the
// slots in use are packed together.
#include "avx512.h"

#include "language.h"

#include <algorithm>
#include <cstdint>

#if KOLVIX_AVX512
#if !defined(__clang__)
// GCC 12 takes the registers its AVX-512 intrinsics leave undefined for uninitialized values.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#endif

#if KOLVIX_AVX512

#define AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

namespace {
bool processorHasThem() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
} // namespace

bool Avx512Here() {
    // Asked on first use: the choice of implementation is made while the program starts, when
    // a variable of another file may not have been set yet.
    static const bool here = processorHasThem();
    return here;
}

namespace {

AVX512_TARGET inline __m512i load64(const unsigned char* p) {
    return _mm512_loadu_si512(p);
}

// The `count` lowest bits.
inline std::uint64_t lowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Up to `count` bytes of `text` from `at`, as many as there are; the rest of the register zero.
// Nothing past the text is read.
AVX512_TARGET inline __m512i loadUpTo(std::string_view text, std::size_t at, std::size_t count) {
    if (at >= text.size())
        return _mm512_setzero_si512();
    return _mm512_maskz_loadu_epi8(lowBits(std::min(count, text.size() - at)), text.data() + at);
}

// The 64 bytes whose byte k is f(k), made when the program is built.
struct Bytes64 {
    alignas(64) unsigned char bytes[64];
};
template <typename F> constexpr Bytes64 bytesBy(F f) {
    Bytes64 made{};
    for (int k = 0; k < 64; ++k)
        made.bytes[k] = static_cast<unsigned char>(f(k));
    return made;
}

// Slot 4j + k holds byte k of what input byte j becomes, looked up in quarter k.
constexpr Bytes64 widenSlot = bytesBy([](int slot) { return (slot & 3) * 16 + (slot >> 2); });
constexpr Bytes64 widenInput = bytesBy([](int slot) { return slot >> 2; });
constexpr Bytes64 widenByte = bytesBy([](int slot) { return slot & 3; });
// Slot 2j holds byte j of one register, slot 2j + 1 byte j of another: towards English what
// the character at j becomes and its second byte when kept, towards Arabic the two bytes of
// what byte j becomes.
constexpr Bytes64 narrowSlot = bytesBy([](int slot) { return (slot & 1) * 64 + (slot >> 1); });
// The same for j from 32.
constexpr Bytes64 narrowHighSlot =
    bytesBy([](int slot) { return (slot & 1) * 64 + 32 + (slot >> 1); });

// A 128-entry table looked up by the low seven bits of each byte of `index`.
struct Table128 {
    __m512i low, high;
    AVX512_TARGET explicit Table128(const unsigned char* entries)
        : low(load64(entries)), high(load64(entries + 64)) {}
    AVX512_TARGET __m512i operator()(__m512i index) const {
        return _mm512_permutex2var_epi8(low, index, high);
    }
};

AVX512_TARGET Converted toArabic(std::string_view text, const Avx512ToArabicTable& table,
                                 char* to) {
    const Table128 byte0(table.bytes[0]), byte1(table.bytes[1]), byte2(table.bytes[2]),
        byte3(table.bytes[3]), length(table.lengths);
    const __m512i slotOf = load64(widenSlot.bytes), inputOf = load64(widenInput.bytes),
                  byteOf = load64(widenByte.bytes), lowPairs = load64(narrowSlot.bytes),
                  highPairs = load64(narrowHighSlot.bytes);
    const __m512i two = _mm512_set1_epi8(2), one = _mm512_set1_epi8(1);
    std::size_t i = 0;
    while (i < text.size()) {
        // Up to 64 bytes at a time while each becomes one or two bytes (letters, digits,
        // punctuation): the first two tables and the lengths are all it takes, each half of the
        // window written in slots of two.
        const std::size_t wide = std::min<std::size_t>(64, text.size() - i);
        const __m512i in = loadUpTo(text, i, wide);
        const __mmask64 window = lowBits(wide);
        const __mmask64 beyondAscii = _mm512_movepi8_mask(in);
        const __m512i lengths = length(in);
        const __mmask64 stops = (beyondAscii | _mm512_cmpgt_epu8_mask(lengths, two)) & window;
        const std::size_t plain = stops ? static_cast<std::size_t>(__builtin_ctzll(stops)) : wide;
        if (plain > 0) {
            const __mmask64 taken = lowBits(plain);
            const __mmask64 some = _mm512_cmpge_epu8_mask(lengths, one) & taken;
            const __mmask64 both = _mm512_cmpeq_epi8_mask(lengths, two) & taken;
            const __m512i first = byte0(in), second = byte1(in);
            for (const auto& [slotsOf, half] : {std::pair{lowPairs, 0}, std::pair{highPairs, 32}}) {
                if (plain <= static_cast<std::size_t>(half))
                    break;
                const __mmask64 used = _pdep_u64(some >> half, 0x5555555555555555u) |
                                       _pdep_u64(both >> half, 0xAAAAAAAAAAAAAAAAu);
                const __m512i slots = _mm512_permutex2var_epi8(first, slotsOf, second);
                _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(used, slots));
                to += _mm_popcnt_u64(used);
            }
            i += plain;
            continue;
        }
        if (beyondAscii & 1)
            break;
        // Otherwise sixteen bytes, or up to the first beyond ASCII, each through the four tables.
        const std::size_t count = std::min<std::size_t>(
            beyondAscii ? static_cast<std::size_t>(__builtin_ctzll(beyondAscii)) : wide, 16);
        // The input in each quarter: the quarters look it up in their own tables.
        const __m512i input = _mm512_broadcast_i32x4(_mm512_castsi512_si128(in));
        const __m512i quarters = _mm512_mask_blend_epi64(
            0xC0,
            _mm512_mask_blend_epi64(0x30, _mm512_mask_blend_epi64(0x0C, byte0(input), byte1(input)),
                                    byte2(input)),
            byte3(input));
        const __m512i slots = _mm512_permutexvar_epi8(slotOf, quarters);
        const __mmask64 used =
            _mm512_cmpgt_epu8_mask(_mm512_permutexvar_epi8(inputOf, length(input)), byteOf) &
            lowBits(4 * count);
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(used, slots));
        to += _mm_popcnt_u64(used);
        i += count;
    }
    return {i, to};
}

AVX512_TARGET Converted toEnglish(std::string_view text, const Avx512ToEnglishTable& table,
                                  char* to) {
    const Table128 ascii(table.ascii), pairLow(table.pair), pairHigh(table.pair + 128);
    const __m512i lamAlef = load64(table.lamAlef);
    const __m512i lamMark = _mm512_set1_epi8(Avx512ToEnglishTable::LamMark);
    const __m512i lam = _mm512_set1_epi8(static_cast<char>(table.lam));
    const __m512i blockLead = _mm512_set1_epi8(static_cast<char>(language::BlockLead));
    const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0));
    const __m512i cont = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i low2 = _mm512_set1_epi8(3);
    const __m512i low6 = _mm512_set1_epi8(0x3F);
    const __m512i lowSlots = load64(narrowSlot.bytes), highSlots = load64(narrowHighSlot.bytes);
    // Sixty-four bytes at a time, whatever they hold, so that the next window's bytes are loaded
    // while this one is converted. A character may run on past the window by a byte, LAM and its
    // alef by three: the next window leaves out the bytes this one took (`carried`).
    std::size_t i = 0, carried = 0;
    while (i < text.size()) {
        const __m512i b = loadUpTo(text, i, 64), next = loadUpTo(text, i + 1, 64),
                      after = loadUpTo(text, i + 2, 64), third = loadUpTo(text, i + 3, 64);
        const __mmask64 window =
            lowBits(std::min<std::size_t>(64, text.size() - i)) & ~lowBits(carried);
        const __mmask64 asciiBytes = _mm512_cmplt_epu8_mask(b, cont) & window;
        const __mmask64 continuations =
            _mm512_cmpeq_epi8_mask(_mm512_and_si512(b, top2), cont) & window;
        const __mmask64 leads = _mm512_cmpeq_epi8_mask(_mm512_andnot_si512(low2, b), blockLead) &
                                _mm512_cmpeq_epi8_mask(_mm512_and_si512(next, top2), cont) & window;
        // Only ASCII and whole sequences of the Arabic block.
        if ((asciiBytes | leads | continuations) != window ||
            continuations != ((leads << 1) & window))
            break;
        const __m512i index = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(b, low2), 6),
                                              _mm512_and_si512(next, low6));
        const __m512i pairKey =
            _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), pairLow(index), pairHigh(index));
        __mmask64 pairedLams = 0;
        __m512i key = _mm512_mask_blend_epi8(leads, ascii(b), pairKey);
        if (table.lamAlefs) {
            const __mmask64 lams = _mm512_cmpeq_epi8_mask(pairKey, lamMark) & leads;
            const __m512i alefKey = _mm512_permutexvar_epi8(third, lamAlef);
            pairedLams = lams & _mm512_cmpeq_epi8_mask(after, blockLead) &
                         _mm512_cmpeq_epi8_mask(_mm512_and_si512(third, top2), cont) &
                         _mm512_test_epi8_mask(alefKey, alefKey);
            key = _mm512_mask_mov_epi8(key, lams, lam);
            key = _mm512_mask_mov_epi8(key, pairedLams, alefKey);
        }
        const __mmask64 kept = leads & _mm512_cmpeq_epi8_mask(pairKey, _mm512_setzero_si512());
        key = _mm512_mask_mov_epi8(key, kept, b);
        // The alef of a pair is written with its LAM.
        const __mmask64 starts = (asciiBytes | leads) & ~(pairedLams << 2);
        if (kept == 0) {
            _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(starts, key));
            to += _mm_popcnt_u64(starts);
        } else {
            // A kept character is two bytes: each half of the window in slots of two.
            for (const auto& [slotOf, half] : {std::pair{lowSlots, 0}, std::pair{highSlots, 32}}) {
                const __mmask64 used = _pdep_u64(starts >> half, 0x5555555555555555u) |
                                       _pdep_u64(kept >> half, 0xAAAAAAAAAAAAAAAAu);
                const __m512i slots = _mm512_permutex2var_epi8(key, slotOf, next);
                _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(used, slots));
                to += _mm_popcnt_u64(used);
            }
        }
        carried = (pairedLams >> 63) & 1   ? 3
                  : (pairedLams >> 62) & 1 ? 2
                                           : static_cast<std::size_t>((leads >> 63) & 1);
        i += 64;
    }
    // What the last window took past the text's end is none: a character is whole within it.
    return {std::min(i + carried, text.size()), to};
}

// The mask of the lanes of `v` that hold a byte from lo to hi.
AVX512_TARGET inline __mmask64 maskFromTo(__m512i v, unsigned char lo, unsigned char hi) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(lo))),
                                  _mm512_set1_epi8(static_cast<char>(hi - lo)));
}

using language::FirstLetterLead;
using language::FirstLetterSecond;
using language::LastLetterLead;
using language::LastLetterSecond;

AVX512_TARGET std::size_t lineLetters(std::string_view text, std::vector<LineLetters>& lines,
                                      LineLetters& line) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // Counted in registers: the line is stored when it ends, and at the end.
    std::size_t lineEnglish = line.letters.english, lineArabic = line.letters.arabic;
    std::size_t i = 0;
    // A letter is counted where it starts; an Arabic letter needs the byte after it too.
    for (; i + 65 <= text.size(); i += 64) {
        const __m512i bytes = load64(s + i), next = load64(s + i + 1);
        std::uint64_t english =
            maskFromTo(_mm512_or_si512(bytes, _mm512_set1_epi8(0x20)), 'a', 'z');
        std::uint64_t arabic =
            (_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(FirstLetterLead))) &
             maskFromTo(next, FirstLetterSecond, 0xBF)) |
            (_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(LastLetterLead))) &
             maskFromTo(next, 0x80, LastLetterSecond));
        for (std::uint64_t newlines = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
             newlines != 0; newlines &= newlines - 1) {
            const std::uint64_t before = (newlines & (0 - newlines)) - 1;
            LineLetters ended;
            ended.end = i + static_cast<std::size_t>(__builtin_ctzll(newlines)) + 1;
            ended.letters.english =
                lineEnglish + static_cast<std::size_t>(_mm_popcnt_u64(english & before));
            ended.letters.arabic =
                lineArabic + static_cast<std::size_t>(_mm_popcnt_u64(arabic & before));
            lines.push_back(ended);
            english &= ~before;
            arabic &= ~before;
            lineEnglish = lineArabic = 0;
        }
        lineEnglish += static_cast<std::size_t>(_mm_popcnt_u64(english));
        lineArabic += static_cast<std::size_t>(_mm_popcnt_u64(arabic));
    }
    line.letters.english = lineEnglish;
    line.letters.arabic = lineArabic;
    return i;
}

AVX512_TARGET std::size_t validUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    // ASCII and two-byte sequences (Arabic among them); a sequence cut by the 64th byte ends
    // at the first byte of the next 64.
    std::uint64_t cut = 0;
    for (; i + 64 <= text.size(); i += 64) {
        const __m512i bytes = load64(s + i);
        const std::uint64_t high = _mm512_movepi8_mask(bytes);
        const std::uint64_t leads = maskFromTo(bytes, 0xC2, 0xDF);
        const std::uint64_t continuations = maskFromTo(bytes, 0x80, 0xBF);
        if (high != (leads | continuations) || continuations != ((leads << 1) | cut))
            break;
        cut = leads >> 63;
    }
    return i - cut;
}

AVX512_TARGET void byteByByte(std::string_view text, const unsigned char* table, char* to) {
    const Table128 low(table), high(table + 128);
    auto convert = [&low, &high](__m512i b) AVX512_TARGET {
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(b), low(b), high(b));
    };
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m512i a = load64(from + i), b = load64(from + i + 64);
        _mm512_storeu_si512(to + i, convert(a));
        _mm512_storeu_si512(to + i + 64, convert(b));
    }
    for (; i < n; i += 64) {
        const __mmask64 window = lowBits(n - i);
        _mm512_mask_storeu_epi8(to + i, window, convert(_mm512_maskz_loadu_epi8(window, from + i)));
    }
}

} // namespace

std::size_t Avx512LineLetters(std::string_view text, std::vector<LineLetters>& lines,
                              LineLetters& line) {
    return lineLetters(text, lines, line);
}

std::size_t Avx512ValidUtf8(std::string_view text) {
    return validUtf8(text);
}

Converted Avx512ToArabic(std::string_view text, const Avx512ToArabicTable& table, char* to) {
    return toArabic(text, table, to);
}

Converted Avx512ToEnglish(std::string_view text, const Avx512ToEnglishTable& table, char* to) {
    return toEnglish(text, table, to);
}

void Avx512ByteByByte(std::string_view text, const unsigned char* table, char* to) {
    byteByByte(text, table, to);
}

#else

bool Avx512Here() {
    return false;
}

Converted Avx512ToArabic(std::string_view, const Avx512ToArabicTable&, char* to) {
    return {0, to};
}

Converted Avx512ToEnglish(std::string_view, const Avx512ToEnglishTable&, char* to) {
    return {0, to};
}

void Avx512ByteByByte(std::string_view, const unsigned char*, char*) {}

std::size_t Avx512LineLetters(std::string_view, std::vector<LineLetters>&, LineLetters&) {
    return 0;
}

std::size_t Avx512ValidUtf8(std::string_view) {
    return 0;
}

#endif
