// What the code knows of the two languages and their layouts beyond the generated key table
// and the lists of common words (engine/words): the one file to change, with those, for another
// pair (keymap/README.md).
#pragma once

#include <cstddef>
#include <string_view>

namespace language {

// The block of the second layout's script, whose characters are two bytes in UTF-8.
constexpr char32_t BlockStart = 0x0600, BlockEnd = 0x0700;
// Its letters, its vowel marks (which a word cannot begin with) and the stretching mark.
constexpr char32_t FirstLetter = 0x0621, LastLetter = 0x064A;
constexpr char32_t FirstMark = 0x064B, LastMark = 0x0652;
constexpr char32_t Tatweel = 0x0640;
// SHADDA, the one mark that another may follow on the same letter.
constexpr char32_t Shadda = 0x0651;
// The nunation marks, which end a word: only ALEF or ALEF MAKSURA may follow the first.
constexpr char32_t Fathatan = 0x064B, Kasratan = 0x064D, Alef = 0x0627, AlefMaksura = 0x0649;
// LAM, which an alef after it may join into one key's pair.
constexpr char32_t Lam = 0x0644;

constexpr bool IsLetter(char32_t code) {
    return code >= FirstLetter && code <= LastLetter;
}
constexpr bool IsMark(char32_t code) {
    return code >= FirstMark && code <= LastMark;
}
// Its own digits, ARABIC-INDIC ZERO to NINE.
constexpr bool IsDigit(char32_t code) {
    return code >= 0x0660 && code <= 0x0669;
}
// Alphabets that neither layout types, Greek and Cyrillic: a word holding their letters was
// typed on a third layout, its marks with it. (Not accented Latin letters, typed on the first
// layout too.)
constexpr bool InThirdAlphabet(char32_t code) {
    return code >= 0x0370 && code < 0x0530;
}

// The block in UTF-8: four lead bytes, each followed by one continuation byte.
constexpr unsigned char BlockLead = 0xC0 | (BlockStart >> 6);
// The tables look the block up by the lead byte's two low bits and the byte after it.
static_assert(BlockStart % 0x100 == 0 && BlockEnd - BlockStart == 0x100 && BlockEnd <= 0x800);
constexpr unsigned char LeadOf(char32_t code) {
    return static_cast<unsigned char>(0xC0 | (code >> 6));
}
constexpr unsigned char SecondOf(char32_t code) {
    return static_cast<unsigned char>(0x80 | (code & 0x3F));
}
constexpr bool InBlock(char32_t code) {
    return code >= BlockStart && code < BlockEnd;
}
// Where the tables keep a character of the block: its lead byte's two low bits, the byte after.
constexpr unsigned BlockIndex(unsigned char lead, unsigned char second) {
    return (lead & 3u) << 8 | second;
}
constexpr unsigned BlockIndex(char32_t code) {
    return BlockIndex(LeadOf(code), SecondOf(code));
}
// A letter in UTF-8: the first letter's lead byte and a second byte from the first letter's up,
// or the next lead byte and one up to the last letter's.
constexpr unsigned char FirstLetterLead = LeadOf(FirstLetter),
                        FirstLetterSecond = SecondOf(FirstLetter),
                        LastLetterLead = LeadOf(LastLetter),
                        LastLetterSecond = SecondOf(LastLetter);
static_assert(LastLetterLead == FirstLetterLead + 1);

// The first language's letters that are vowels: a word of letters without one is an
// abbreviation more often than a word.
constexpr std::string_view Vowels = "aeiouy";

// Marks that open and close a word and are not part of it, in each language. An English word
// may end in an Arabic comma, semicolon or question mark, typed after switching layouts. Curly
// quotes stand either way round (right-to-left text often has "\u201Dword\u201C"); no key types
// them, nor the white brackets.
constexpr std::u32string_view EnglishOpening = U"\"'([{<\u2018\u2019\u201C\u201D",
                              EnglishClosing =
                                  U".,;:!?)]}>\"'\u2018\u2019\u201C\u201D\u060C\u061B\u061F";
constexpr std::u32string_view
    ArabicOpening = U"\"'([{<\u00AB\u2018\u2019\u201C\u201D\u27EA",
    ArabicClosing = U".,;:!?)]}>\"'\u00BB\u2018\u2019\u201C\u201D\u27EB\u060C\u061B\u061F";

// The second language's own comma and question mark: after a word of the first language typed on
// the second layout in a line of the second language, they belong to the line. (Not its
// semicolon: its key, P, ends too many acronyms: BMP, HTTP.)
constexpr char32_t Comma = 0x060C;
constexpr std::u32string_view Punctuation = U"\u060C\u061F";

// hunspell's names of the two dictionaries, and the Debian packages that bring them.
constexpr const char* EnglishDictionary = "en_US";
constexpr const char* ArabicDictionary = "ar";
constexpr const char* EnglishPackage = "hunspell-en-us";
constexpr const char* ArabicPackage = "hunspell-ar";
// British spellings ("neighbour", "plough"), asked too where the dictionary is there.
constexpr const char* BritishDictionary = "en_GB";
constexpr const char* BritishPackage = "hunspell-en-gb";

// The two languages' primary language ids on Windows (LANG_ENGLISH, LANG_ARABIC): which
// installed layouts are the pair's.
constexpr unsigned short FirstWindowsLanguage = 0x09, SecondWindowsLanguage = 0x01;

// The second language's Windows code page, Windows-1256, by the name --encoding takes: 0x00-0x7F
// are ASCII, the upper half is this table.
constexpr const char* CodePageName = "windows-1256";
constexpr char16_t CodePageUpperHalf[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688, //
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, //
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, //
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, //
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, //
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, //
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, //
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, //
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, //
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2, //
};

// The code page's byte for a character, or 0 where it has none.
constexpr unsigned char CodePageByte(char32_t code) {
    if (code < 0x80)
        return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < std::size(CodePageUpperHalf); ++i)
        if (CodePageUpperHalf[i] == code)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

} // namespace language
