// Conversions of UTF-8 text many bytes at a time, where the processor has the byte shuffles and
// compressions of AVX-512 (VBMI and VBMI2). Each converts from the start of a text while what it
// meets is what it knows, and leaves the rest to the byte loops that give the same answers.
#pragma once

#include "wholelayout.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

// What each ASCII byte becomes, one to four bytes: byte k of what c becomes is bytes[k][c].
struct WideningTable {
    unsigned char bytes[4][128];
    unsigned char lengths[128];
};

// What ASCII and the two-byte sequences of U+0600-U+06FF (lead bytes D8 to DB) become, a byte
// each. A character whose entry is 0 is kept as it is. With `lamAlefs`, LAM's entry is LamMark:
// LAM followed by an alef written D8 xx becomes lamAlef[xx & 0x3F], and alone `lam`.
struct NarrowingTable {
    static constexpr unsigned char LamMark = 1;
    unsigned char ascii[128];
    unsigned char pair[256]; // by ((lead & 3) << 6) | (next & 0x3F)
    bool lamAlefs = false;
    unsigned char lamAlef[64];
    unsigned char lam = 0;
};

// Whether this processor runs the conversions below; without, they convert nothing. Set when
// the program starts, and read for every run of text: no call.
extern bool WideConversionsOn;
inline bool WideConversions() {
    return WideConversionsOn;
}
// Tests compare them with the byte loops by turning them off for a while.
void AllowWideConversions(bool allow);

// How many bytes of a text were converted, and the end of what they became.
struct Converted {
    std::size_t read = 0;
    char* end = nullptr;
};

// Both write at `to` and store 64 bytes at a time: `to` needs room for 64 bytes past what the
// converted bytes become.
//
// Converts ASCII from the start of `text`, sixteen bytes at a time and what is left at the end.
Converted Widen(std::string_view text, const WideningTable& table, char* to);
// Converts ASCII and the Arabic block from the start of `text`, about 32 bytes at a time and
// what is left at the end, until something else comes.
Converted Narrow(std::string_view text, const NarrowingTable& table, char* to);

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

// CountLineLetters from the start of `text`, 64 bytes at a time: adds the lines it ends to
// `lines` and the letters of the line it is in to `line`; returns how far it got.
std::size_t WideLineLetters(std::string_view text, std::vector<LineLetters>& lines,
                            LineLetters& line);
// How much of the start of `text` is ASCII and two-byte sequences, found 64 bytes at a time;
// it ends at a character's start.
std::size_t WideValidUtf8(std::string_view text);
