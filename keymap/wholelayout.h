// The whole keyboard layout: every key of the main block at both shift levels, US English and
// Arabic, for the command line. The window keeps its 33 key pairs (keymap.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct LayoutKey {
    char32_t english;    // what the US layout types: ASCII
    char32_t arabic[2];  // what the Arabic layout types on the same key: one character, or LAM
                         // and an alef for a lam-alef key (arabic[1] is 0 otherwise)
    char32_t arabicForm; // the ligature character XKB names for a lam-alef key, else 0
};

// The table of them, LayoutKeys, is generated from XKB by tools/make-layout-table.py into
// keymap/layoutkeys.h. Keys on which both layouts type the same character are not in it: they
// pass through.

enum class LayoutDirection { ToArabic, ToEnglish };

// Appends UTF-8 `text`, converted key by key, to `out`. Characters outside the table and bytes
// that are not UTF-8 pass through unchanged. Towards English, LAM followed by an alef (and the
// ligature characters) becomes the one key that types the pair: "لا" is "b".
void ConvertLayout(std::string_view text, LayoutDirection to, std::string& out);
// The same, written at `out`, which has room for ConvertedLayoutBound(text.size()) bytes (a key
// types at most four bytes; whole table entries and registers are stored, so more). Returns the
// end of what was written.
constexpr std::size_t ConvertedLayoutBound(std::size_t size) {
    return size * 4 + 64;
}
char* ConvertLayout(std::string_view text, LayoutDirection to, char* out);

// Every way the keys may have typed Arabic `text`, converted towards English: a LAM and alef
// pair (or its ligature character) is typed by its one key or by LAM's key and the alef's.
// The one-key way of every pair comes first, as ConvertLayout gives it; at most `limit` ways.
std::vector<std::string> EnglishReadings(std::string_view text, std::size_t limit);

// How much of `text` can be converted before the text after it is known: all of it at the end
// of the input, otherwise all but an unfinished UTF-8 sequence and, towards English, a final
// LAM that an alef may follow.
std::size_t ConvertibleLength(std::string_view text, LayoutDirection to, bool atEnd);

// The letters of each layout in UTF-8 text: ASCII letters, and Arabic letters (U+0621-U+064A).
struct LetterCount {
    std::size_t english = 0, arabic = 0;
};
LetterCount CountLetters(std::string_view text);
// The same for each line of `text` in one pass: where the line ends (after its '\n'; the last
// line may have none) and its letters. Replaces the contents of `lines`.
struct LineLetters {
    std::size_t end = 0;
    LetterCount letters;
};
void CountLineLetters(std::string_view text, std::vector<LineLetters>& lines);

// Where the first byte that is not part of a valid UTF-8 sequence stands, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

// The next UTF-8 sequence at text[at]: its code point and length, or a length of 0 when the
// bytes there are not a complete, valid sequence.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};
Decoded DecodeUtf8(std::string_view text, std::size_t at);
void AppendUtf8(char32_t code, std::string& out);
