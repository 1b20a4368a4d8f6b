// The bytes a table changes are covered by runs of 16 consecutive values; each run is one
// shuffle of its 16 differences, indexed by the byte's place in the run and zero outside it.
#include "shuffle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if KOLVIX_SHUFFLE

#include <immintrin.h>

// The 32-bit Windows stack is aligned to 4 bytes: realign it for the 16-byte spills.
#if defined(__i386__)
#define KERNEL_FOR(set) __attribute__((target(set), force_align_arg_pointer))
#else
#define KERNEL_FOR(set) __attribute__((target(set)))
#endif

namespace {

bool processorHas(Shuffle set) {
    // libgcc's check of AVX includes the system's saving of the registers (XGETBV).
    __builtin_cpu_init();
    return set == Shuffle::Avx ? __builtin_cpu_supports("avx") : __builtin_cpu_supports("ssse3");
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

namespace ssse3 {
#define KERNEL KERNEL_FOR("ssse3")
#define KERNEL_HAS_SSE4_1 0
#include "shuffle_kernels.inc"
#undef KERNEL
#undef KERNEL_HAS_SSE4_1
} // namespace ssse3

namespace avx {
#define KERNEL KERNEL_FOR("avx")
#define KERNEL_HAS_SSE4_1 1
#include "shuffle_kernels.inc"
#undef KERNEL
#undef KERNEL_HAS_SSE4_1
} // namespace avx

} // namespace

bool ShuffleHere(Shuffle set) {
    // Asked on first use: the choice of implementation is made while the program starts, when
    // a variable of another file may not have been set yet.
    static const bool ssse3 = processorHas(Shuffle::Ssse3), avx = processorHas(Shuffle::Avx);
    return set == Shuffle::Avx ? avx : ssse3;
}

bool ShuffleByteByByte(Shuffle set, std::string_view text, const unsigned char* table, char* to) {
    Runs runs;
    if (!findRuns(table, runs))
        return false;
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(to);
    const std::size_t n = text.size();
    byRuns(runs.count, [&]<unsigned N>() {
        if (set == Shuffle::Avx)
            avx::convert<N>(from, n, runs, out);
        else
            ssse3::convert<N>(from, n, runs, out);
    });
    for (std::size_t i = runs.count ? n - n % 16 : 0; i < n; ++i)
        out[i] = table[from[i]];
    return true;
}

std::size_t ShuffleUnitByUnit(Shuffle set, const char16_t* from, std::size_t n,
                              const char16_t* ascii, const char16_t* block, char16_t blockStart,
                              char16_t* to) {
    UnitRuns runs;
    if (n < 16 || !findUnitRuns(ascii, block, blockStart, runs))
        return 0;
    byRuns(runs.count, [&]<unsigned N>() {
        if (set == Shuffle::Avx)
            avx::convertUnits<N>(from, n, runs, to);
        else
            ssse3::convertUnits<N>(from, n, runs, to);
    });
    if (!runs.count && from != to)
        std::memmove(to, from, (n - n % 16) * sizeof(char16_t));
    return n - n % 16;
}

#else

bool ShuffleHere(Shuffle) {
    return false;
}

bool ShuffleByteByByte(Shuffle, std::string_view, const unsigned char*, char*) {
    return false;
}

std::size_t ShuffleUnitByUnit(Shuffle, const char16_t*, std::size_t, const char16_t*,
                              const char16_t*, char16_t, char16_t*) {
    return 0;
}

#endif
