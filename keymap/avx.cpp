// The bytes a table changes are covered by runs of 16 consecutive values; each run is one
// shuffle of its 16 differences, indexed by the byte's place in the run and zero outside it.
#include "avx.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if KOLVIX_AVX

#include <immintrin.h>

// The 32-bit Windows stack is aligned to 4 bytes: realign it for the 16-byte spills.
#if defined(__i386__)
#define AVX_TARGET __attribute__((target("avx"), force_align_arg_pointer))
#else
#define AVX_TARGET __attribute__((target("avx")))
#endif

namespace {

bool processorHasIt() {
    // libgcc's check includes the system's saving of the registers (XGETBV).
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// Six runs and their differences fill x86-64's registers; a table needing more goes the portable
// way.
constexpr unsigned MostRuns = 6;

struct Runs {
    unsigned count = 0;
    unsigned char start[MostRuns];
    alignas(16) unsigned char differences[MostRuns][16];
};

// The same for UTF-16 units: each difference's low and high bytes.
struct UnitRuns {
    unsigned count = 0;
    std::uint16_t start[MostRuns];
    alignas(16) unsigned char low[MostRuns][16];
    alignas(16) unsigned char high[MostRuns][16];
};

// Covers the values from `first` to before `last` that `changed` moves with runs of 16, from the
// lowest upwards, each starting at the next one not yet covered; `keep(run, start)` records one.
// False when more runs are needed than there are.
template <typename Changed, typename Keep>
bool coverChanges(unsigned first, unsigned last, unsigned& count, Changed changed, Keep keep) {
    for (unsigned value = first; value < last; ++value) {
        if (changed(value) == value)
            continue;
        if (count == MostRuns)
            return false;
        keep(count++, value);
        value += 15;
    }
    return true;
}

bool findRuns(const unsigned char* table, Runs& runs) {
    auto changed = [table](unsigned byte) { return byte < 256 ? unsigned{table[byte]} : byte; };
    return coverChanges(0, 256, runs.count, changed, [&](unsigned run, unsigned start) {
        runs.start[run] = static_cast<unsigned char>(start);
        for (unsigned k = 0; k < 16; ++k)
            runs.differences[run][k] = static_cast<unsigned char>(changed(start + k) - (start + k));
    });
}

template <unsigned N>
AVX_TARGET void convert(const unsigned char* from, std::size_t n, const Runs& runs,
                        unsigned char* to) {
    __m128i starts[N], differences[N];
    for (unsigned k = 0; k < N; ++k) {
        starts[k] = _mm_set1_epi8(static_cast<char>(runs.start[k]));
        differences[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(runs.differences[k]));
    }
    // A byte's place in a run becomes 0x70 to 0x7F, whose low half the shuffle reads; anything
    // outside the run saturates to 0x80 or more, for which the shuffle gives zero.
    const __m128i lift = _mm_set1_epi8(0x70);
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i difference = _mm_setzero_si128();
#pragma GCC unroll 8
        for (unsigned k = 0; k < N; ++k) {
            const __m128i place = _mm_adds_epu8(_mm_sub_epi8(bytes, starts[k]), lift);
            difference = _mm_or_si128(difference, _mm_shuffle_epi8(differences[k], place));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_add_epi8(bytes, difference));
    }
}

// The runs end within 255 units of the first one's start (a keyboard's changes in one direction
// are all ASCII or all in the Arabic block), so each unit's distance from it, made no more than
// 0xFF, packs into a byte once; the runs then go as bytes do above. 0xFF, for every unit outside
// them, is past the last run.
template <unsigned N>
AVX_TARGET void convertUnits(const char16_t* from, std::size_t n, const UnitRuns& runs,
                             char16_t* to) {
    __m128i starts[N], low[N], high[N];
    for (unsigned k = 0; k < N; ++k) {
        starts[k] = _mm_set1_epi8(static_cast<char>(runs.start[k] - runs.start[0]));
        low[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(runs.low[k]));
        high[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(runs.high[k]));
    }
    const __m128i base = _mm_set1_epi16(static_cast<short>(runs.start[0]));
    const __m128i lift = _mm_set1_epi8(0x70), byteMost = _mm_set1_epi16(0xFF);
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
        const __m128i distance =
            _mm_packus_epi16(_mm_min_epu16(_mm_sub_epi16(first, base), byteMost),
                             _mm_min_epu16(_mm_sub_epi16(second, base), byteMost));
        __m128i lowBytes = _mm_setzero_si128(), highBytes = _mm_setzero_si128();
#pragma GCC unroll 8
        for (unsigned k = 0; k < N; ++k) {
            const __m128i place = _mm_adds_epu8(_mm_sub_epi8(distance, starts[k]), lift);
            lowBytes = _mm_or_si128(lowBytes, _mm_shuffle_epi8(low[k], place));
            highBytes = _mm_or_si128(highBytes, _mm_shuffle_epi8(high[k], place));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_add_epi16(first, _mm_unpacklo_epi8(lowBytes, highBytes)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8),
                         _mm_add_epi16(second, _mm_unpackhi_epi8(lowBytes, highBytes)));
    }
}

// Runs over the units the two tables change.
bool findUnitRuns(const char16_t* ascii, const char16_t* block, char16_t blockStart,
                  UnitRuns& runs) {
    auto changed = [&](unsigned unit) -> unsigned {
        if (unit < 0x80)
            return ascii[unit];
        if (unit >= blockStart && unit < blockStart + 0x100u)
            return block[unit - blockStart];
        return unit;
    };
    auto keep = [&](unsigned run, unsigned start) {
        runs.start[run] = static_cast<std::uint16_t>(start);
        for (unsigned k = 0; k < 16; ++k) {
            const auto difference = static_cast<std::uint16_t>(changed(start + k) - (start + k));
            runs.low[run][k] = static_cast<unsigned char>(difference);
            runs.high[run][k] = static_cast<unsigned char>(difference >> 8);
        }
    };
    return coverChanges(0, 0x80, runs.count, changed, keep) &&
           coverChanges(blockStart, blockStart + 0x100u, runs.count, changed, keep) &&
           (runs.count == 0 || runs.start[runs.count - 1] - runs.start[0] < 0xF0);
}

// Calls `convert.template operator()<count>()`: the kernels hold a fixed number of runs.
template <typename Convert> void byRuns(unsigned count, Convert convert) {
    [&]<unsigned... N>(std::integer_sequence<unsigned, N...>) {
        ((count == N + 1 ? convert.template operator()<N + 1>() : void()), ...);
    }
    (std::make_integer_sequence<unsigned, MostRuns>());
}

} // namespace

bool AvxHere() {
    // Asked on first use: the choice of implementation is made while the program starts, when
    // a variable of another file may not have been set yet.
    static const bool here = processorHasIt();
    return here;
}

bool AvxByteByByte(std::string_view text, const unsigned char* table, char* to) {
    Runs runs;
    if (!findRuns(table, runs))
        return false;
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(to);
    const std::size_t n = text.size();
    byRuns(runs.count, [&]<unsigned N>() { convert<N>(from, n, runs, out); });
    for (std::size_t i = runs.count ? n - n % 16 : 0; i < n; ++i)
        out[i] = table[from[i]];
    return true;
}

std::size_t AvxUnitByUnit(const char16_t* from, std::size_t n, const char16_t* ascii,
                          const char16_t* block, char16_t blockStart, char16_t* to) {
    UnitRuns runs;
    if (n < 16 || !findUnitRuns(ascii, block, blockStart, runs))
        return 0;
    byRuns(runs.count, [&]<unsigned N>() { convertUnits<N>(from, n, runs, to); });
    if (!runs.count && from != to)
        std::memmove(to, from, (n - n % 16) * sizeof(char16_t));
    return n - n % 16;
}

#else

bool AvxHere() {
    return false;
}

bool AvxByteByByte(std::string_view, const unsigned char*, char*) {
    return false;
}

std::size_t AvxUnitByUnit(const char16_t*, std::size_t, const char16_t*, const char16_t*, char16_t,
                          char16_t*) {
    return 0;
}

#endif
