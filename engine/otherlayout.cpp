/*
 * Judges one word, or a piece of one, by what its keys type on the other layout, and retypes its
 * marks. Most tests here pass some of the text to ConvertLayout and look at the characters that
 * come out; the others scan the text as typed. No state outlives a call. The code counts on
 * ConvertLayout adding to its output string, so a string used again is cleared first, unless the
 * pieces are meant to join. convertMarks alone writes to a buffer of the caller's, and it builds
 * on onlyMarksOn for letters that stand for marks.
 */
#include "otherlayout.h"

#include "language.h"
#include "scripts.h"
#include "tokens.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace words {

std::size_t lettersLeftOut(std::string_view reading, std::string_view core) {
    const std::size_t at = reading.find(core);
    // An empty core would be found at 0 and the whole reading would count as left out.
    if (core.empty() || at == std::string_view::npos)
        return 0;
    std::string around;
    ConvertLayout(reading.substr(0, at), LayoutDirection::ToArabic, around);
    ConvertLayout(reading.substr(at + core.size()), LayoutDirection::ToArabic, around);
    return CountLetters(around).arabic;
}

bool letterKeyInside(std::string_view text) {
    // `last` ends just after the last ASCII letter, so the loop sees only keys with such a letter
    // somewhere after them.
    std::size_t last = text.size();
    while (last > 0 && !std::isalpha(static_cast<unsigned char>(text[last - 1])))
        --last;
    // An opening quote is a backquote in old English texts: "`Hold,".
    for (std::size_t i = !text.empty() && text.front() == '`'; i + 1 < last; ++i) {
        // In "ov',am" the apostrophe is passed over and the comma, which types "و", gives the
        // answer.
        const char c = text[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '.' || c == '/')
            continue;
        std::string typedThere;
        ConvertLayout(text.substr(i, 1), LayoutDirection::ToArabic, typedThere);
        if (language::IsLetter(DecodeUtf8(typedThere, 0).code))
            return true;
    }
    return false;
}

bool capitalKeyThenDigits(std::string_view text) {
    const std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos ||
        !std::all_of(text.begin() + digits, text.end(), isDigit))
        return false;
    // A text that starts with a digit leaves an empty key here, which is no capital. The last
    // three keys are LAM with an alef, two code points each.
    const std::string_view key = text.substr(0, digits);
    return key == "}" || key == "]" || key == TatweelUtf8 || key == "\u0644\u0622" ||
           key == "\u0644\u0623" || key == "\u0644\u0625";
}

bool capitalInParentheses(std::string_view text) {
    // With two characters or more and just one that is no parenthesis, at least one parenthesis is
    // there; the two sides need not match, so "F)" passes too.
    const std::size_t at = text.find_first_not_of("()");
    if (at == std::string_view::npos || text.size() < 2 ||
        text.find_first_not_of("()", at + 1) != std::string_view::npos || text[at] < 'A' ||
        text[at] > 'Z')
        return false;
    std::string arabic;
    ConvertLayout(text.substr(at, 1), LayoutDirection::ToArabic, arabic);
    // The size comes first: strchr would also find the terminating null of an empty string, and an
    // Arabic letter takes two bytes.
    return arabic.size() == 1 && std::strchr("[]{}", arabic[0]) != nullptr;
}

std::optional<LayoutDirection> timesKeyBetweenDigits(std::string_view text) {
    const std::size_t first = text.find_first_not_of("0123456789");
    const std::size_t last = text.find_last_not_of("0123456789");
    // Digits must stand on both sides. In "10ء11" `first` is 2 and `last` is 3, the second byte of
    // the hamza, so the middle is the whole character.
    if (first == 0 || first == std::string_view::npos || last + 1 == text.size())
        return std::nullopt;
    const std::string_view times = text.substr(first, last + 1 - first);
    if (times == "O")
        return LayoutDirection::ToArabic;
    if (times == "\u0621")
        return LayoutDirection::ToEnglish;
    return std::nullopt;
}

std::string arabicOf(std::string_view text) {
    std::string conversion;
    // Converted first and trimmed after: the semicolon of ";vdjt" is a letter in Arabic, and
    // trimming the typed text could lose it.
    ConvertLayout(text, LayoutDirection::ToArabic, conversion);
    return arabicCore(conversion);
}

std::string englishOf(std::string_view text) {
    std::string conversion;
    ConvertLayout(text, LayoutDirection::ToEnglish, conversion);
    return englishCore(conversion);
}

bool reversedParentheses(std::string_view text) {
    const std::size_t close = text.find(')'), open = text.find('(');
    // A missing closing parenthesis is npos, the largest value, so it never comes before an
    // opening one. "a)" has no opening one and does not start with the closing one, so it is not
    // reversed.
    return !text.empty() && (text.front() == ')' || text.back() == '(' ||
                             (open != std::string_view::npos && close < open));
}

bool parenthesesInOrder(std::string_view line) {
    if (line.find('(') == std::string_view::npos)
        return false;
    // The depth at this point of the line. Below zero the answer is no at once, so ")(" fails
    // though its counts agree; "(a" fails at the end with 1.
    int open = 0;
    bool any = false;
    for (const char c : line) {
        if (c == '(')
            ++open, any = true;
        else if (c == ')' && --open < 0)
            return false;
    }
    return any && open == 0;
}

bool onlyMarksOn(std::string_view text, LayoutDirection way) {
    std::string other;
    ConvertLayout(text, way, other);
    return everyCharacter(other, [](char32_t code) { return !isLetterOrDigit(code); });
}

// Counts backwards from `end`, which must not be greater than the text's size. "2006K" with `end`
// 4 gives 4.
std::size_t capitalsBefore(std::string_view text, std::size_t end) {
    std::size_t run = 0;
    while (run < end && (std::isupper(static_cast<unsigned char>(text[end - run - 1])) ||
                         isDigit(text[end - run - 1])))
        ++run;
    return run;
}

bool quoteKeysAround(std::string_view text) {
    // In "M%sM" the placeholder at 1 is 2 long, so the closing key is looked for at 3. What
    // follows that key is not looked at.
    const std::size_t length = text.size() > 2 ? printfLength(text, 1) : 0;
    if (!length || 1 + length >= text.size() || text[0] != text[1 + length] ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    std::string quote;
    ConvertLayout(text.substr(0, 1), LayoutDirection::ToArabic, quote);
    return !isLetterOrDigit(DecodeUtf8(quote, 0).code);
}

bool commaKeyAtEnd(std::string_view text, std::size_t capitals) {
    // An empty text stops at the size test, before back() is called. With `capitals` 4, "2006K"
    // goes on and "DESK" stops here.
    if (text.size() <= capitals || !std::isupper(static_cast<unsigned char>(text.back())))
        return false;
    std::string comma;
    ConvertLayout(text.substr(text.size() - 1), LayoutDirection::ToArabic, comma);
    return DecodeUtf8(comma, 0).code == language::Comma &&
           capitalsBefore(text, text.size() - 1) >= capitals;
}

// `to` needs room for the whole result and must not overlap `text`. The return value is the end of
// what was written, with no null added; HalvesOfTwoLanguages makes room with ConvertedBound and
// cuts its string there.
char* convertMarks(std::string_view text, LayoutDirection way, bool placeholder, bool reversed,
                   char* to) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
        std::memcpy(to, text.data(), text.size()); // a word without marks, the most of them
        return to + text.size();
    }
    bool marksSincePlaceholder = false; // a placeholder, then only marks
    // A placeholder between quote keys: the last of them, before marks only, closes what the
    // first opened, whatever letters come before it ("M%SERIESNAMEM" is "'%SERIESNAME'").
    std::size_t closing = std::string_view::npos;
    if (placeholder && text.size() > 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
        printfLength(text, 1) && onlyMarksOn(text.substr(0, 1), way)) {
        // The opening key and a placeholder such as "%s" fill 0 to 2, so a closing key stands at 3
        // or later.
        const std::size_t last = text.rfind(text[0]);
        if (last > 2 && onlyMarksOn(text.substr(last), way))
            closing = last;
    }
    std::string other;
    for (std::size_t i = 0; i < text.size();) {
        // Braces after a percent sign are the placeholder's ("%{link}"), and so are those only
        // placeholders write ("{{name}}"); one pair alone may be a tag's angle brackets typed on
        // the English layout ("{book}" is "<book>").
        std::size_t own = 0;
        if (text.substr(i, 2) == "{{" || text.substr(i, 2) == "}}")
            own = 2; // a template's, never "<<" and ">>"
        else if (placeholder && i > 0 && text.substr(i - 1, 2) == "%{")
            own = bracesLength(text, i);
        else if (placeholder && !(own = placeholderBracesLength(text, i)))
            own = printfLength(text, i);
        if (own && i + own > closing) // "%NUMBERING%M": the M is the quote
            own = 0;
        const Decoded d = DecodeUtf8(text, i);
        // A placeholder is taken whole, otherwise one character, or one byte where decoding fails,
        // so that the loop always moves on.
        const std::string_view piece = text.substr(i, own ? own : d.length ? d.length : 1);
        i += piece.size();
        // `i` is already past the piece: for a one-byte letter i - 1 is its own place. A letter
        // counts as a mark's key when it opens the text before a placeholder, is the closing
        // quote, or has only marks' keys from it to the end after a placeholder. In "M%sMK" the
        // three cases take the first M, the second M and the K, which gives "'%s'،".
        const bool letter =
            d.code < 0x80 && std::isalpha(static_cast<int>(d.code)) &&
            ((i == piece.size() && i < text.size() && printfLength(text, i)) || i - 1 == closing ||
             (marksSincePlaceholder && onlyMarksOn(text.substr(i - 1), way)));
        const bool after = marksSincePlaceholder;
        // Set by a placeholder and cleared by anything else; a converted mark puts the earlier
        // value back below, so a run of marks goes on until something is copied as it stands.
        marksSincePlaceholder = own != 0;
        const bool parenthesis = d.code == '(' || d.code == ')';
        if (!own && d.length && (!isLetterOrDigit(d.code) || (placeholder && letter)) &&
            !isFormatMark(d.code) && (!parenthesis || reversed)) {
            other.clear();
            ConvertLayout(piece, way, other);
            const Decoded converted = DecodeUtf8(other, 0);
            // Only one character that is a mark there too may replace the piece. On the way to
            // Arabic ";" types a letter, so it stays ";".
            if (converted.length == other.size() && !isLetterOrDigit(converted.code)) {
                std::memcpy(to, other.data(), other.size());
                to += other.size();
                marksSincePlaceholder = after;
                continue;
            }
        }
        std::memcpy(to, piece.data(), piece.size());
        to += piece.size();
    }
    return to;
}

int ghCount(std::string_view word) {
    int count = 0;
    for (std::size_t at = word.find("gh"); at != std::string_view::npos;
         at = word.find("gh", at + 2))
        ++count;
    return count;
}

// Walks both words together and wants them to end together. At a "b" against "ght" it passes only
// the "gh", so `first` must have the "t" itself: "LibtWave" matches "LightWave". Equal words give
// false, as no "b" was read otherwise.
bool ghtFor(std::string_view first, std::string_view reading) {
    bool any = false;
    std::size_t i = 0, j = 0;
    while (i < first.size() && j < reading.size()) {
        if (first[i] == reading[j]) {
            ++i, ++j;
        } else if (first[i] == 'b' && reading.substr(j, 3) == "ght") {
            ++i, j += 2, any = true;
        } else {
            return false;
        }
    }
    return any && i == first.size() && j == reading.size();
}

} // namespace words
