/*
 * Tells what a token of text is (number, address, tag, escape, placeholder, capitals) and cuts
 * runs and tokens into the parts that matter, without state between calls. The core functions trim
 * marks from both ends; firstPiece splits a run at tags, double braces and bars, leaning on
 * tagLength and isTag. The functions that return a length give bytes from `at`, or 0 when nothing
 * starts there, and share nameEnd to scan names; isPlaceholder combines them over a whole token.
 * Those that take a position read the byte there unchecked, so it must lie inside the text.
 */
#include "tokens.h"

#include "language.h"
#include "scripts.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace words {

// Trims from the front while characters are in `before`, then from the back while they are in
// `after`; invisible marks go at either end. Text made of nothing else comes back empty.
std::string core(std::string_view text, std::u32string_view before, std::u32string_view after) {
    auto at = [&text](std::size_t i) {
        const Decoded d = DecodeUtf8(text, i);
        // A byte that is not UTF-8 is read as a replacement character one byte long, so that both
        // loops can step by the length.
        return d.length ? d : Decoded{0xFFFD, 1};
    };
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = at(begin);
        if (!isFormatMark(d.code) && before.find(d.code) == std::u32string_view::npos)
            break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back over continuation bytes (10xxxxxx) to the byte that starts the last
        // character.
        std::size_t start = end - 1; // the character that ends there
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const Decoded d = at(start);
        // The character must reach exactly to `end`. A stray continuation byte after a whole
        // character makes the length too short, and trimming stops rather than cut at a wrong
        // place.
        if (start + d.length != end ||
            (!isFormatMark(d.code) && after.find(d.code) == std::u32string_view::npos))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string englishCore(std::string_view text) {
    return core(text, language::EnglishOpening, language::EnglishClosing);
}

std::string englishCoreReversed(std::string_view text) {
    // Takes parentheses that stand the wrong way round: ")word(" gives "word". If the ordinary
    // trim would still take something from the inside, this reading is dropped and the whole text
    // is trimmed the ordinary way.
    const std::string inside = core(text, U")", U"(");
    return englishCore(inside) == inside ? inside : englishCore(text);
}

std::string arabicCore(std::string_view text) {
    return core(text, language::ArabicOpening, language::ArabicClosing);
}

bool isQuotedMark(std::string_view token) {
    // Sentence marks after the closing quote go first, so that what is left must be exactly three
    // bytes: a quote, an ASCII mark and the same quote.
    while (!token.empty() && std::string_view(".,:;").find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    if (token.size() != 3 || (token[0] != '\'' && token[0] != '"') || token[2] != token[0] ||
        !std::ispunct(static_cast<unsigned char>(token[1])))
        return false;
    // A mark whose key types a letter on the Arabic layout is refused, since it may stand for that
    // letter.
    std::string typedThere;
    ConvertLayout(token.substr(1, 1), LayoutDirection::ToArabic, typedThere);
    return !language::IsLetter(DecodeUtf8(typedThere, 0).code);
}

// Needs at least one digit: "12:30" and "50%" are numbers, "-" and the empty token are not.
bool isNumber(std::string_view token) {
    bool digits = false;
    for (const char c : token) {
        if (isDigit(c))
            digits = true;
        else if (!std::strchr("+-.,:/%", c))
            return false;
    }
    return digits;
}

bool isAddress(std::string_view token) {
    if (token.find("://") != std::string_view::npos)
        return true;
    // The bare name of a scheme counts too, but only as the whole token.
    for (std::string_view scheme : {"http", "https", "ftp"})
        if (token == scheme)
            return true;
    if (token.size() > 4 && (token.substr(0, 4) == "www." || token.substr(0, 4) == "WWW."))
        return true;
    const std::size_t at = token.find('@');
    return at != std::string_view::npos && at > 0 && token.find('.', at) != std::string_view::npos;
}

bool isTag(std::string_view token) {
    // One opening parenthesis and any closing marks are dropped first, so "(<b>)," is a tag as
    // "<b>" is.
    if (token.starts_with('('))
        token.remove_prefix(1);
    while (!token.empty() && std::string_view(".,:;)").find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    if (token.size() < 3 || token.front() != '<' || token.back() != '>')
        return false;
    std::string_view name = token.substr(1, token.size() - 2);
    // Only one slash is taken, at the front or else at the end; a second one stays in the name and
    // fails the test below, as does a space before attributes.
    if (name.starts_with('/'))
        name.remove_prefix(1);
    else if (name.ends_with('/'))
        name.remove_suffix(1);
    // The name can be empty here: "</>" has the three bytes asked for above, but only a slash
    // inside.
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                      c == ':';
           });
}

namespace {

// The length of a markup tag at `at` ("<b>", "</kbd>", "<br/>"), perhaps after an opening
// parenthesis, or 0.
std::size_t tagLength(std::string_view run, std::size_t at) {
    // firstPiece asks at nearly every byte, so the search for ">" is bounded; a long row of "<"
    // would otherwise be read to its end from each of them.
    constexpr std::size_t LongestTag = 32;
    const std::size_t open = run[at] == '(';
    if (at + open >= run.size() || run[at + open] != '<')
        return 0;
    // `close` counts from the "<", so the parenthesis is added back: "(<b>" has close 2 and open
    // 1, which makes 4 bytes.
    const std::size_t close = run.substr(at + open, LongestTag).find('>');
    return close != std::string_view::npos && isTag(run.substr(at, open + close + 1))
               ? open + close + 1
               : 0;
}

// ASCII that is neither a letter nor a digit, and no bar or tag's start: of the marks around a
// tag.
bool isMarkByte(char c) {
    // The four excluded characters can begin a bar, a tag, a variable or braces, so the marks that
    // firstPiece gathers after a tag stop before them.
    return static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) &&
           c != '|' && c != '<' && c != '$' && c != '{';
}

} // namespace

// Returns where the piece that starts at `from` ends, as an offset into `run`, and whether it is a
// bar, tag or braces rather than text. The end is beyond `from` in every case, so a caller that
// goes on from there gets ahead. "Press<kbd>A</kbd>," ends its pieces at 5 (text), 10 (tag), 11
// (text) and 18 (tag with its comma).
Piece firstPiece(std::string_view run, std::size_t from) {
    if (run[from] == '|')
        return {from + 1, true};
    // The marks before a tag go with it, and so do those after it: "</kbd>," is no comma of its
    // own, and "}}</code>" no braces.
    bool letters = false; // since `from`
    for (std::size_t i = from; i < run.size(); ++i) {
        // A template's braces ("{{PLURAL:$1|page|pages}}") are as much its own as a tag.
        const std::string_view two = run.substr(i, 2);
        const std::size_t braces = two == "{{" || two == "}}" ? 2 : 0;
        if (std::size_t end = i + (braces ? braces : tagLength(run, i)); end > i) {
            // Text before the tag is a piece of its own; the tag is found again when the next call
            // starts at `i`.
            if (letters)
                return {i, false};
            // tagLength is asked as well because "(" is a mark byte, yet may open the next tag, as
            // in "(<b>".
            while (end < run.size() && isMarkByte(run[end]) && !tagLength(run, end))
                ++end;
            return {end, true};
        }
        // A bar between alternatives ("one|two", "$1|{{"); one at the end is a mark of the word.
        if (run[i] == '|' && i > from && i + 1 < run.size() && !isMarkByte(run[i + 1]))
            return {i, false};
        // Whatever isMarkByte refuses counts as a letter here: digits, "$" and bytes beyond ASCII
        // too.
        letters = letters || !isMarkByte(run[i]);
    }
    return {run.size(), false};
}

CodeTag codeTag(std::string_view tag) {
    // Marks before the tag are skipped; without a "<" the whole view is removed and the answer is
    // None.
    tag.remove_prefix(std::min(tag.find('<'), tag.size()));
    const std::size_t closes = tag.starts_with("</") ? 1 : 0;
    const std::size_t end = tag.find('>');
    // A name of at least one character is required, which also keeps the length taken below from
    // wrapping under zero: "<>" and "</>" stop here.
    if (!tag.starts_with('<') || end == std::string_view::npos || end < 2 + closes)
        return CodeTag::None;
    const std::string_view name = tag.substr(1 + closes, end - 1 - closes);
    // Names are compared whole and in small letters, so a tag with attributes or a closing slash
    // is None.
    for (const std::string_view code : {"code", "kbd", "var", "samp", "tt", "pre", "nowiki"})
        if (name == code)
            return closes ? CodeTag::Closes : CodeTag::Opens;
    return CodeTag::None;
}

bool isEscape(std::string_view token) {
    while (!token.empty() && isFormatMark(DecodeUtf8(token, 0).code))
        token.remove_prefix(DecodeUtf8(token, 0).length);
    // At least one letter must follow the backslash, and nothing but ASCII letters: "\n" passes,
    // "\1" does not.
    return token.size() >= 2 && token[0] == '\\' &&
           std::all_of(token.begin() + 1, token.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool directionSetByHand(std::string_view token) {
    const Decoded first = DecodeUtf8(token, 0);
    // A direction mark counts only with an ASCII letter right after it, whereas an embedding or
    // override below counts by itself.
    if (first.code == LeftToRightMark || first.code == RightToLeftMark)
        return token.size() > first.length &&
               std::isalpha(static_cast<unsigned char>(token[first.length]));
    return first.code == LeftToRightEmbedding || first.code == LeftToRightOverride;
}

// Returns `from` itself when no name starts there, which is how callers recognise an empty name.
std::size_t nameEnd(std::string_view token, std::size_t from) {
    while (from < token.size() &&
           (std::isalnum(static_cast<unsigned char>(token[from])) || token[from] == '_'))
        ++from;
    return from;
}

std::size_t printfLength(std::string_view token, std::size_t at) {
    if (token[at] == '$') {
        // A name between dollar signs: for "$USER$" at 0 the name ends at 5, which makes 6 bytes.
        // "$1" has no second dollar sign and gives 0.
        const std::size_t k = nameEnd(token, at + 1);
        return k > at + 1 && k < token.size() && token[k] == '$' ? k + 1 - at : 0;
    }
    if (token[at] != '%')
        return 0;
    std::size_t k = at + 1;
    // Passes over argument number, flags, width and precision alike, in any order: "%1$s" reaches
    // its letter at 3 and gives 4. "100%" has no letter after the sign and gives 0.
    while (k < token.size() && (isDigit(token[k]) || std::strchr("$.-+#*", token[k])))
        ++k;
    // A date's alternative digits or era before its letter: "%OH", "%Ey".
    if (k + 1 < token.size() && (token[k] == 'O' || token[k] == 'E') &&
        std::isalpha(static_cast<unsigned char>(token[k + 1])))
        ++k;
    const bool letter = k < token.size() && ((token[k] >= 'a' && token[k] <= 'z') ||
                                             (token[k] >= 'A' && token[k] <= 'Z'));
    return letter ? k + 1 - at : 0;
}

std::size_t bracesLength(std::string_view token, std::size_t at) {
    if (token[at] != '{')
        return 0;
    // `twice` is 1 for double braces and serves as an offset throughout, so the closing braces
    // must be as many as the opening ones.
    const std::size_t twice = at + 1 < token.size() && token[at + 1] == '{';
    const std::size_t k = nameEnd(token, at + 1 + twice);
    if (k == at + 1 + twice || k + twice >= token.size() || token[k] != '}' ||
        token[k + twice] != '}')
        return 0;
    // For "{{name}}" at 0 the name ends at 6, which gives 6 + 1 + 1 = 8.
    return k + 1 + twice - at;
}

// Stricter than bracesLength: a name in single braces counts only after a dollar sign ("${name}")
// or when it is all digits ("{0}"); double braces always count.
std::size_t placeholderBracesLength(std::string_view token, std::size_t at) {
    if (token[at] == '$') {
        const std::size_t braces = at + 1 < token.size() ? bracesLength(token, at + 1) : 0;
        return braces ? 1 + braces : 0;
    }
    const std::size_t length = bracesLength(token, at);
    if (length > 2 && token[at + 1] == '{')
        return length;
    // Without braces the length is 0, the inside is empty, and the result is 0 as well.
    const std::string_view inside = token.substr(at + 1, length > 2 ? length - 2 : 0);
    return !inside.empty() && std::all_of(inside.begin(), inside.end(), isDigit) ? length : 0;
}

bool isPlaceholder(std::string_view token) {
    // "{0}", "{name}", "{{name}}", "%{name}": braces round a name, and no letter outside them.
    bool braces = false, lettersOutside = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (const std::size_t length = bracesLength(token, i)) {
            braces = true;
            // Skips to the closing brace, as the loop adds one more, so that letters inside the
            // braces are not taken for letters outside.
            i += length - 1;
        } else if (std::isalpha(c) || c >= 0x80) {
            // Bytes beyond ASCII count as letters, so Arabic joined to the braces makes the token
            // more than a placeholder.
            lettersOutside = true;
        }
    }
    if (braces && !lettersOutside)
        return true;
    // Unlike the braces above, these forms count wherever they stand, with letters around them or
    // not. Each needs at least two bytes, so the last byte is not tried as a start.
    for (std::size_t i = 0; i + 1 < token.size(); ++i) {
        if (printfLength(token, i) != 0) {
            return true;
        } else if (token[i] == '$' && token[i + 1] == '(') {
            // "$(ARG1)", "$(ERR)": capitals and digits in parentheses.
            std::size_t k = i + 2;
            while (k < token.size() && (std::isupper(static_cast<unsigned char>(token[k])) ||
                                        isDigit(token[k]) || token[k] == '_'))
                ++k;
            if (k > i + 2 && k < token.size() && token[k] == ')')
                return true;
        } else if (token[i] == '#') {
            // "#object#", "#lib#": a name between number signs.
            const std::size_t k = nameEnd(token, i + 1);
            // The name must begin with a letter, so "#1#" is none.
            if (k > i + 1 && k < token.size() && token[k] == '#' &&
                std::isalpha(static_cast<unsigned char>(token[i + 1])))
                return true;
        } else if (token[i] == '&') {
            // Looked for only as far as an entity goes, so that "&&&…" stays linear.
            const std::size_t end = token.substr(i, 9).find(';');
            // At least one character must stand between "&" and ";"; which one is not looked at.
            if (end != std::string_view::npos && end > 1)
                return true;
        }
    }
    return false;
}

// Small ASCII letters rule it out, and other characters are passed over: "A4B" has its two
// capitals, "A4" only one.
bool isAcronym(std::string_view token) {
    std::size_t capitals = 0;
    for (const char c : token) {
        if (c >= 'a' && c <= 'z')
            return false;
        capitals += c >= 'A' && c <= 'Z';
    }
    return capitals >= 2;
}

bool isExtension(std::string_view word) {
    if (!word.empty() && word.front() == '*')
        word.remove_prefix(1);
    // One to four characters may follow the dot: ".mp3" and "*.html" pass. At least one must be a
    // small letter, so ".5" is left to be a number.
    if (word.size() < 2 || word.size() > 5 || word.front() != '.')
        return false;
    word.remove_prefix(1);
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || isDigit(c); }) &&
           std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool isCapitals(std::string_view word) {
    if (!word.empty() && (word.front() == '$' || word.front() == '#'))
        word.remove_prefix(1);
    // Plus signs at the end are dropped before the loop, which would refuse them as joiners with
    // nothing after them: "GTK+" is read as "GTK".
    while (!word.empty() && word.back() == '+')
        word.remove_suffix(1);
    bool joined = true; // at the start, as after a joiner
    for (const char c : word) {
        const bool joiner = c == '-' || c == '/' || c == '+' || c == '*' || c == '#';
        if (!joiner && !(c >= 'A' && c <= 'Z') && !isDigit(c))
            return false;
        // Refuses a joiner at the start or right after another: "TCP/IP" passes, "A--B" does not.
        if (joiner && joined)
            return false;
        joined = joiner;
    }
    // `joined` is still true after a joiner at the end, and for an empty word; both are refused.
    return !joined && isAcronym(word);
}

} // namespace words
