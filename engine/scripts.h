// What the characters of a word say of the script it was written in: vowel marks where Arabic
// has them, the second language's own punctuation, the invisible marks of direction.
#pragma once

#include "language.h"
#include "text.h"

#include <cstddef>
#include <string_view>

namespace words {

// No layout types it; it tells of Arabic around it (the left-to-right mark, of English).
inline constexpr char32_t RightToLeftMark = 0x200F, LeftToRightMark = 0x200E;
// What opens text typed left to right among right-to-left text, by hand, and what ends it.
inline constexpr char32_t LeftToRightEmbedding = 0x202A, LeftToRightOverride = 0x202D;
inline constexpr std::string_view LeftToRightEmbeddingUtf8 = "\u202A",
                                  LeftToRightOverrideUtf8 = "\u202D",
                                  PopDirectionalFormattingUtf8 = "\u202C";

// Marks that set the direction of text, and joiners: invisible, at either end of a word.
inline bool isFormatMark(char32_t code) {
    return code >= 0x200B && code <= 0x200F;
}

inline bool isMark(char32_t code) {
    return language::IsMark(code);
}

// Whether `word` is UTF-8 and `test(before, code)` holds for one of its characters and the one
// before it (NoCharacter before the first).
inline constexpr char32_t NoCharacter = 0x110000;
template <typename Test> bool anyAfter(std::string_view word, Test test) {
    char32_t before = NoCharacter;
    for (std::size_t i = 0; i < word.size();) {
        const Decoded d = DecodeUtf8(word, i);
        if (!d.length)
            return false;
        if (test(before, d.code))
            return true;
        before = d.code;
        i += d.length;
    }
    return false;
}

// Whether Arabic could not be written so: a word beginning with a vowel mark, or two marks in
// a row without SHADDA ("يلآٍُِ" is "dBASE" typed on the Arabic layout).
bool noArabicMarks(std::string_view word);

// Whether marks that the Arabic layout types on shifted keys stand between letters, where Arabic
// has none (brackets it has: "و[ح]"): "لأين؛هءلاعب" is "GdkPixbuf" typed on one layout or the
// other, no Arabic word.
bool marksInside(std::string_view word);

// Whether `test` holds for any character of `text`; bytes that are not UTF-8 are none.
template <typename Test> bool anyCharacter(std::string_view text, Test test) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeUtf8(text, i);
        if (d.length && test(d.code))
            return true;
        i += d.length ? d.length : 1;
    }
    return false;
}

// Whether `text` is UTF-8 and `test` holds for each of its characters.
template <typename Test> bool everyCharacter(std::string_view text, Test test) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeUtf8(text, i);
        if (!d.length || !test(d.code))
            return false;
        i += d.length;
    }
    return true;
}

// A letter after a nunation mark, which ends a word, but for the alef after the first
// ("شكرًا"): the Arabic reading of capitals inside a name ("GdkScreen" is "لأينٍؤقثثى"). Typed
// Arabic has it where a space was left out ("كاملةًبسبب") and stays.
bool nunationInside(std::string_view word);

// Arabic vowel marks and nothing else.
bool onlyVowelMarks(std::string_view text);

// A vowel mark, then digits and vowel marks: a paper size or a cell typed on the Arabic layout
// ("ِ6" is "A6").
bool vowelMarkThenDigits(std::string_view text);

inline constexpr std::string_view TatweelUtf8 = "\u0640";
inline constexpr std::string_view Ellipsis = "\u2026";

inline std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const Decoded d = DecodeUtf8(text, i);
        i += d.length ? d.length : 1;
    }
    return count;
}

// Whether any byte is beyond ASCII: a character the Arabic layout typed, or no UTF-8.
inline bool beyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// ASCII, and perhaps the right-to-left mark.
bool asciiInArabic(std::string_view text);

// The second language's own punctuation at the end of `text` ("،", "؟"), with the invisible
// marks among it: how many bytes (0 when there is none), and whether a comma is one of them.
struct OwnPunctuation {
    std::size_t bytes = 0;
    bool comma = false;
};
OwnPunctuation ownPunctuationAtEnd(std::string_view text);

// A letter or a digit of either language, or a vowel mark.
bool isLetterOrDigit(char32_t code);

// Whether every character of `text` beyond ASCII is the second language's comma or question
// mark.
bool onlyOwnPunctuationBeyondAscii(std::string_view text);

bool onlyArabicLetters(std::string_view text);

// Digits and the marks that go with numbers, in either language ("1.0", "6/7", "%1،"); no
// letters, vowel marks or brackets but parentheses.
bool onlyNumberMarks(std::string_view text);

} // namespace words
