/*
 * Tests the characters of a UTF-8 word for signs of the script it was typed in, keeping no state
 * between calls. Tests of a whole text go through everyCharacter, which holds for empty text, so
 * those that need a character ask for one first. Tests of neighbours go through anyAfter, which
 * finds nothing in empty text. marksInside and ownPunctuationAtEnd walk the text themselves, as
 * they remember more than the character before.
 */
#include "scripts.h"

#include "otherlayout.h"
#include "tokens.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace words {

bool noArabicMarks(std::string_view word) {
    return anyAfter(word, [](char32_t before, char32_t code) {
        // SHADDA may stand on either side of another mark, so both `before` and `code` are
        // compared with it.
        return isMark(code) &&
               (before == NoCharacter ||
                (isMark(before) && before != language::Shadda && code != language::Shadda));
    });
}

bool marksInside(std::string_view word) {
    constexpr std::u32string_view Marks = U"`~'\u00D7\u00F7\u061B";
    bool letterBefore = false, markAfterLetter = false;
    for (std::size_t i = 0; i < word.size();) {
        const Decoded d = DecodeUtf8(word, i);
        if (!d.length)
            return false;
        if (language::IsLetter(d.code)) {
            if (markAfterLetter)
                return true;
            letterBefore = true;
        } else if (Marks.find(d.code) != std::u32string_view::npos) {
            // A mark counts only once a letter came before it, and the next letter settles the
            // answer; digits and brackets in between change neither flag.
            markAfterLetter = markAfterLetter || letterBefore;
        }
        i += d.length;
    }
    return false;
}

bool nunationInside(std::string_view word) {
    return anyAfter(word, [](char32_t before, char32_t code) {
        return language::IsLetter(code) && before >= language::Fathatan &&
               before <= language::Kasratan &&
               !(before == language::Fathatan &&
                 (code == language::Alef || code == language::AlefMaksura));
    });
}

bool onlyVowelMarks(std::string_view text) {
    return !text.empty() && everyCharacter(text, isMark);
}

bool vowelMarkThenDigits(std::string_view text) {
    // The subtraction is unsigned, so a code below '0' wraps to a huge number and fails too. A
    // lone vowel mark passes the first two tests, hence the search for a digit.
    return !text.empty() && isMark(DecodeUtf8(text, 0).code) &&
           everyCharacter(text, [](char32_t code) { return isMark(code) || code - '0' < 10; }) &&
           std::any_of(text.begin(), text.end(), isDigit);
}

bool asciiInArabic(std::string_view text) {
    return !beyondAscii(text) || everyCharacter(text, [](char32_t code) {
        return code < 0x80 || code == RightToLeftMark;
    });
}

OwnPunctuation ownPunctuationAtEnd(std::string_view text) {
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80)
        return {};
    std::size_t start = text.size();
    bool punctuation = false, comma = false;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeUtf8(text, i);
        const bool own =
            d.length && language::Punctuation.find(d.code) != std::u32string_view::npos;
        if (own || (d.length && isFormatMark(d.code))) {
            // A new run forgets the flags of an earlier one, so a comma in the middle of the text
            // is not reported for its end.
            if (start == text.size())
                start = i, punctuation = comma = false;
            punctuation = punctuation || own;
            comma = comma || (own && d.code == language::Comma);
        } else {
            start = text.size();
        }
        i += d.length ? d.length : 1;
    }
    // Invisible marks alone are no punctuation. A comma of two bytes and a right-to-left mark of
    // three give 5 bytes.
    return punctuation ? OwnPunctuation{text.size() - start, comma} : OwnPunctuation{};
}

bool isLetterOrDigit(char32_t code) {
    // std::isalnum is defined only for values of an unsigned char (and EOF), so the range is
    // checked first.
    return (code < 0x80 && std::isalnum(static_cast<int>(code))) || language::IsLetter(code) ||
           isMark(code) || language::IsDigit(code);
}

bool onlyOwnPunctuationBeyondAscii(std::string_view text) {
    return everyCharacter(text, [](char32_t code) {
        return code < 0x80 || language::Punctuation.find(code) != std::u32string_view::npos;
    });
}

bool onlyArabicLetters(std::string_view text) {
    return !text.empty() && everyCharacter(text, language::IsLetter);
}

bool onlyNumberMarks(std::string_view text) {
    return everyCharacter(text, [](char32_t code) {
        if (code >= 0x80)
            return language::Punctuation.find(code) != std::u32string_view::npos;
        return !std::isalpha(static_cast<int>(code)) &&
               std::u32string_view(U"[]{}<>").find(code) == std::u32string_view::npos;
    });
}

} // namespace words
