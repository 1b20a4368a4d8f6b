// The AVX implementation of the byte conversion: a table of 256 bytes looked up 16 bytes at a
// time with the byte shuffle. Registers of 128 bits only, so it runs on Windows too, where GCC
// cannot align the stack for wider ones: the window's conversion uses it.
#pragma once

#include <string_view>

// Whether this build has the routine, and whether this processor (and its system) runs it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KOLVIX_AVX 1
inline constexpr bool AvxInThisBuild = true;
#else
inline constexpr bool AvxInThisBuild = false;
#endif
bool AvxBuilt();
bool AvxHere();

// Every byte of `text` by a table of 256, written at `to` (which may be text.data()). False,
// with nothing written, for a table whose changes spread over more than a few runs of 16 byte
// values (a keyboard's letters and punctuation take four).
bool AvxByteByByte(std::string_view text, const unsigned char* table, char* to);
