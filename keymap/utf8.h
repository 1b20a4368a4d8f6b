// UTF-8 itself, and the letters of each layout in it: what the conversions and scans share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The next UTF-8 sequence at text[at]: its code point and length, or a length of 0 when the
// bytes there are not a complete, valid sequence.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};
Decoded DecodeUtf8(std::string_view text, std::size_t at);
void AppendUtf8(char32_t code, std::string& out);

// The letters of each layout in UTF-8 text: ASCII letters, and Arabic letters.
struct LetterCount {
    std::size_t english = 0, arabic = 0;
};
// A line of a text: where it ends (after its '\n'; the last line may have none) and its letters.
struct LineLetters {
    std::size_t end = 0;
    LetterCount letters;
};
