// What the keys of a word type on the other layout: its reading there, its marks, the letters
// two keys type.
#pragma once

#include "text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace words {

// How many of the marks around `core` in `reading` (an English reading of Arabic letters) the
// Arabic layout types as letters: "[" and "." of "[hi." are "ج" and "ز".
std::size_t lettersLeftOut(std::string_view reading, std::string_view core);

// A key before an ASCII letter that types an Arabic letter and that English does not write
// there: ";vdjt" ("كريتف"), "ov',am" ("خرطوشة"); not "li'l", "e.g", "and/or" or "`Hold,".
bool letterKeyInside(std::string_view text);

// A capital typed on the Arabic layout where it types no letter that starts Arabic words, then
// digits: a paper size or a cell ("}10" is "C10", "لآ4" is "B4").
bool capitalKeyThenDigits(std::string_view text);

// One capital in parentheses, either way round, whose key types a bracket on the Arabic layout:
// a label, "(F)" ("([)" is never meant; "(أ)" is, typed as ")H(", and "(/)" as ")L(").
bool capitalInParentheses(std::string_view text);

// Digits times digits typed on the other layout: "10ء11" is "10x11", "10O11" is "10×11".
std::optional<LayoutDirection> timesKeyBetweenDigits(std::string_view text);

// The word that the keys of `text` type on the other layout, inside its punctuation.
std::string arabicOf(std::string_view text);

std::string englishOf(std::string_view text);

// A word that starts with a closing parenthesis, ends with an opening one, or closes one before
// it opens one (")Sun", "6L7(", "$)ARG1("): typed on the layout that has them the other way
// round.
bool reversedParentheses(std::string_view text);

// Whether the line's parentheses open before they close, every one of them ("( ... )"): the
// layout they were typed on has them so, and converting would turn them round.
bool parenthesesInOrder(std::string_view line);

// Whether every key of `text` types a mark on the layout `way` converts to ("MK" is "'،").
bool onlyMarksOn(std::string_view text, LayoutDirection way);

// How many capitals and digits stand just before `end` in `text`.
std::size_t capitalsBefore(std::string_view text, std::size_t end);

// Whether a placeholder stands between two keys that type the same mark on the Arabic layout,
// as an Arabic line's quotes typed on the English layout ("M%sM" is "'%s'").
bool quoteKeysAround(std::string_view text);

// Whether `text` ends in the key of the second language's comma, after `capitals` capitals or
// digits or more ("QWERTYK", "2006K"; "DESK" is left to the dictionary).
bool commaKeyAtEnd(std::string_view text, std::size_t capitals);

// `text` with its marks that are marks on both layouts ("(", ">") typed the way `way` converts,
// its letters and digits as they stand; parentheses only the wrong way round ("fflush()" is
// right). A first letter just before a placeholder and the letters just after it, that type
// marks on the other layout, too ("M%sM" is "'%s'", "M%sMK" is "'%s'،").
// `placeholder` and `reversed` say what isPlaceholder and reversedParentheses say of it.
char* convertMarks(std::string_view text, LayoutDirection way, bool placeholder, bool reversed,
                   char* to);

// How many times "gh" stands in a word: of two readings that are both words ("sighs" and
// "sibs"), the one with LAM and alef typed by two keys is the more common English.
int ghCount(std::string_view word);

// Whether `reading` is `first` with some of its "b" read as "gh" before a "t": the LAM and ALEF
// of "ght" ("LightWave", "PangoWeight"), where no reading is a word.
bool ghtFor(std::string_view first, std::string_view reading);

} // namespace words
