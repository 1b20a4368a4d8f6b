// The AVX-512 implementation (VBMI and VBMI2: byte shuffles and compressions), 64 bytes at a
// time. Each routine converts or scans from the start of a text while what it meets is what it
// knows, and leaves the rest to the portable loops, which give the same answers.
#pragma once

#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

// Whether this build has the routines, and whether this processor runs them; without, they
// convert nothing. Not on Windows: GCC there cannot align the stack to 64 bytes for the
// registers it spills.
#if defined(__x86_64__) && !defined(_WIN32) && defined(__GNUC__)
#define KOLVIX_AVX512 1
inline constexpr bool Avx512InThisBuild = true;
#else
inline constexpr bool Avx512InThisBuild = false;
#endif
bool Avx512Here();

// Towards Arabic: what each ASCII byte becomes, one to four bytes: byte k of what c becomes is
// bytes[k][c].
struct Avx512ToArabicTable {
    unsigned char bytes[4][128];
    unsigned char lengths[128];
};

// Towards English: what ASCII and the two-byte sequences of the Arabic block become, a byte
// each. A character whose entry is 0 is kept as it is. With `lamAlefs`, LAM's entry is
// LamMark: LAM followed by an alef written as the first lead byte and xx becomes
// lamAlef[xx & 0x3F], and alone `lam`.
struct Avx512ToEnglishTable {
    static constexpr unsigned char LamMark = 1;
    unsigned char ascii[128];
    unsigned char pair[256]; // by ((lead & 3) << 6) | (next & 0x3F)
    bool lamAlefs = false;
    unsigned char lamAlef[64];
    unsigned char lam = 0;
};

// How many bytes of a text were converted, and the end of what they became.
struct Converted {
    std::size_t read = 0;
    char* end = nullptr;
};

// Both write at `to` and store 64 bytes at a time: `to` needs room for 64 bytes past what the
// converted bytes become.
//
// ASCII from the start of `text`, up to 64 bytes at a time where each becomes one or two bytes,
// else sixteen, and what is left at the end.
Converted Avx512ToArabic(std::string_view text, const Avx512ToArabicTable& table, char* to);
// ASCII and the Arabic block from the start of `text`, 64 bytes at a time and what is left at
// the end, until something else comes.
Converted Avx512ToEnglish(std::string_view text, const Avx512ToEnglishTable& table, char* to);
// Every byte of `text` by a table of 256, written at `to` (which may be text.data()).
void Avx512ByteByByte(std::string_view text, const unsigned char* table, char* to);

// Converts the whole of `text` at `to` by turns: by `wide`, a routine above, while it can, and
// where it stops by `bytes` for the characters that start in the next `span` bytes. `wide(rest,
// to)` is given the text still to convert; `bytes(from, stop, to)` returns how far into `text`
// it got. Returns the end of the output.
template <typename Wide, typename Bytes>
char* ByTurns(std::string_view text, char* to, std::size_t span, Wide wide, Bytes bytes) {
    for (std::size_t i = 0; i < text.size();) {
        Converted done = wide(text.substr(i), to);
        done = bytes(i + done.read, std::min(text.size(), i + done.read + span), done.end);
        i = done.read;
        to = done.end;
    }
    return to;
}

// The letters of each line from the start of `text`, 64 bytes at a time: adds the lines it ends
// to `lines` and the letters of the line it is in to `line`; returns how far it got.
std::size_t Avx512LineLetters(std::string_view text, std::vector<LineLetters>& lines,
                              LineLetters& line);
// How much of the start of `text` is ASCII and two-byte sequences, found 64 bytes at a time;
// it ends at a character's start.
std::size_t Avx512ValidUtf8(std::string_view text);
