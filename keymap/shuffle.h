// The byte-shuffle implementations of ConvertKeys: bytes and UTF-16 units looked up 16 at a
// time. Registers of 128 bits only, so they run on Windows too, where GCC cannot align the stack
// for wider ones: the window's conversion uses them.
#pragma once

#include <cstddef>
#include <string_view>

// SSSE3 brought the byte shuffle (Intel's Core 2 and Atom onwards, AMD's since 2011); AVX's
// three-operand forms save the register copies SSSE3's two-operand ones need.
enum class Shuffle { Ssse3, Avx };

// Whether this build has the routines, and whether this processor (and its system) runs them.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KOLVIX_SHUFFLE 1
inline constexpr bool ShuffleInThisBuild = true;
#else
inline constexpr bool ShuffleInThisBuild = false;
#endif
bool ShuffleHere(Shuffle set);

// Every byte of `text` by a table of 256, written at `to` (which may be text.data()). False,
// with nothing written, for a table whose changes spread over more than a few runs of 16 byte
// values (a keyboard's letters and punctuation take four).
bool ShuffleByteByByte(Shuffle set, std::string_view text, const unsigned char* table, char* to);

// The UTF-16 units of `text` 16 at a time, written at `to` (which may be `from`): a unit below
// 0x80 by `ascii`, one of the 256 from `blockStart` by `block`, any other kept. Returns how many
// it converted, a multiple of 16; the caller converts the rest. None for tables whose changes
// spread over more than a few runs of 16 values, or over more than 255 values.
std::size_t ShuffleUnitByUnit(Shuffle set, const char16_t* from, std::size_t n,
                              const char16_t* ascii, const char16_t* block, char16_t blockStart,
                              char16_t* to);
