// What a token of a line is, as typed: a word inside its punctuation, a number, an address, a
// tag, a placeholder, an acronym.
#pragma once

#include "text.h"

#include <array>
#include <string>
#include <string_view>

namespace words {

// The length of the space that starts at text[at], or 0: ASCII's, and the no-break spaces that
// Arabic text holds between a one-letter word and the next ("و\u00A0أعِد"). Looked at for
// every byte of a line: one lookup of its first byte tells most bytes apart.
inline constexpr std::array<unsigned char, 256> spaceStarts = [] {
    std::array<unsigned char, 256> made{};
    for (const char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        made[static_cast<unsigned char>(c)] = 1;
    made[0xC2] = 2; // U+00A0
    made[0xE2] = 3; // U+202F
    return made;
}();
inline std::size_t spaceAt(std::string_view text, std::size_t at) {
    const unsigned char kind = spaceStarts[static_cast<unsigned char>(text[at])];
    if (kind <= 1)
        return kind;
    return text.substr(at, kind) == (kind == 2 ? "\u00A0" : "\u202F") ? kind : 0;
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word inside the punctuation that may stand before and after a word; anything else stays
// and makes it no word.
std::string core(std::string_view text, std::u32string_view before, std::u32string_view after);

std::string englishCore(std::string_view text);

// Typed on the layout that has them the other way round: ")Flat" and "keys(" are words too, as
// long as nothing else stands beside them (")Hd.,(" is no "Hd").
std::string englishCoreReversed(std::string_view text);

std::string arabicCore(std::string_view text);

// One mark in quotes, as messages name a character ("'('", "\"#\"."): typed right, since on
// the other layout the quotes read as no writing ("ط#ط", "M#M"). Not the key of an Arabic
// letter: "\"'\"" is "\"ط\"", pi.
bool isQuotedMark(std::string_view token);

// Digits, perhaps signed, grouped or with a fraction, a time, a date or a percentage.
bool isNumber(std::string_view token);

bool isAddress(std::string_view token);

// A markup tag typed as it stands, perhaps in parentheses or before a full stop or a comma:
// "<b>", "</tags>", "<image/>", "(<book>". Its keys read as no Arabic (",tags.").
bool isTag(std::string_view token);

// The first piece of a run of characters between spaces, from `from`: a markup tag glued to a
// word ("<kbd>Ctrl</kbd>") with the marks around it, and each bar between alternatives
// ("one|two|$1"), are pieces of their own (`markup`), so that the words among them are weighed
// alone.
struct Piece {
    std::size_t end = 0;
    bool markup = false;
};
Piece firstPiece(std::string_view run, std::size_t from);

// Whether a piece is a tag that opens or closes code or keys ("<code>", "</kbd>", "<var>"): what
// they hold is typed as it stands.
enum class CodeTag { None, Opens, Closes };
CodeTag codeTag(std::string_view tag);

// A backslash and letters, perhaps after the invisible marks: an escape of a pattern or a
// string ("\\p", "\\n") or a command of TeX, typed as it stands on either layout.
bool isEscape(std::string_view token);

// A direction set by hand, which no layout types: a direction mark right before the word's
// letters, or an embedding around it ("\u202a--gdk-debug\u202c"). What it marks was meant as
// it stands.
bool directionSetByHand(std::string_view token);

// Where a name of letters, digits and underscores that starts at `from` ends.
std::size_t nameEnd(std::string_view token, std::size_t from);

// The length of a printf placeholder at `at` ("%s", "%1$d", "%.*s") or a name between dollars
// ("$name$"), or 0.
std::size_t printfLength(std::string_view token, std::size_t at);

// The length of braces round a name at `at` ("{0}", "{name}", "{{name}}"), or 0.
std::size_t bracesLength(std::string_view token, std::size_t at);

// The length of braces at `at` that only a placeholder writes ("{{name}}", "{0}", "${name}"), or
// 0: typed as they stand in any line. One pair round a name may be a tag's angle brackets typed
// on the English layout ("{book}" is "<book>").
std::size_t placeholderBracesLength(std::string_view token, std::size_t at);

// A placeholder of a program's messages: %s, %lu, %1$d, %Y, $name$, $(ARG1), #name#, &lt;,
// &#160;.
bool isPlaceholder(std::string_view token);

// Two capital letters or more and no small ones: USB, UTF-8, MP3.
bool isAcronym(std::string_view token);

// A file name's extension, perhaps after an asterisk: ".csv", "*.cfg", ".7z".
bool isExtension(std::string_view word);

// Capital letters and digits only, two letters or more, perhaps in parts joined by a hyphen, a
// slash, a plus, an asterisk or a number sign, after a dollar or a number sign and before plus
// signs: an acronym (MP3, MPEG-4, PGP/MIME, PKCS#7, $LOCALE, GDI+).
bool isCapitals(std::string_view word);

} // namespace words
