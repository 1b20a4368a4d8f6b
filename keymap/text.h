// Conversions and scans of UTF-8 text, for the command line: by any keyboard (the whole layout,
// or the window's 33 pairs), in the implementation in use.
#pragma once

#include "keymap.h"
#include "utf8.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Every key of the main block at both shift levels, US English and Arabic (keymap/layoutkeys.h,
// generated from XKB).
const KeyMap& WholeLayout(LayoutDirection to);

// Appends UTF-8 `text`, converted key by key by `map`, to `out`. Characters no key types and
// bytes that are not UTF-8 pass through unchanged. Towards English, LAM followed by an alef (and
// the ligature characters) becomes the one key that types the pair: "لا" is "b".
void ConvertText(std::string_view text, const KeyMap& map, std::string& out);
// The same, written at `out`, which has room for ConvertedBound(text.size()) bytes (a key types
// at most four bytes; whole table entries and registers are stored, so more). Returns the end of
// what was written. The conversion meets every byte that is not UTF-8: where `invalid` is given
// and still npos, it is set to where the first of them stands, so that no other pass need look.
constexpr std::size_t ConvertedBound(std::size_t size) {
    return size * 4 + 64;
}
char* ConvertText(std::string_view text, const KeyMap& map, char* out,
                  std::size_t* invalid = nullptr);
// By the whole layout.
inline void ConvertLayout(std::string_view text, LayoutDirection to, std::string& out) {
    ConvertText(text, WholeLayout(to), out);
}

// Every way the keys may have typed Arabic `text`, converted towards English by the whole
// layout: a LAM and alef pair (or its ligature character) is typed by its one key or by LAM's
// key and the alef's. The one-key way of every pair comes first, as ConvertLayout gives it; at
// most `limit` ways.
std::vector<std::string> EnglishReadings(std::string_view text, std::size_t limit);

// How much of `text` can be converted before the text after it is known: all of it at the end
// of the input, otherwise all but an unfinished UTF-8 sequence and, towards English, a final
// LAM that an alef may follow.
std::size_t ConvertibleLength(std::string_view text, LayoutDirection to, bool atEnd);

LetterCount CountLetters(std::string_view text);
// The lines of `text` and their letters, in one pass; replaces the contents of `lines`.
void CountLineLetters(std::string_view text, std::vector<LineLetters>& lines);

// Where the first byte that is not part of a valid UTF-8 sequence stands, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);
