// The selection's text, fixed as kolvix-convert --to auto fixes a line: only what was typed on
// the wrong layout, by the whole keyboard.
#pragma once

#include <string>

class Lexicon;

struct FixedText {
    std::wstring text;
    bool changed = false;
    // Whether the fix went towards Arabic: the result has more Arabic letters than the selection.
    bool towardsArabic = false;
};

// Word by word with `lexicon`, or by lines without one. Nothing is lost: characters the
// keyboards do not type, and unpaired surrogates, come back as they were.
FixedText FixText(const std::wstring& text, Lexicon* lexicon);
