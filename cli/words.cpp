// Words are told apart by the dictionaries; the rest follow their neighbours, since a wrong
// layout stays on for a while once it is on.
#include "words.h"

#include "common_words.h"
#include "language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace {

// The length of the space that starts at text[at], or 0: ASCII's, and the no-break spaces that
// Arabic text holds between a one-letter word and the next ("و\u00A0أعِد"). Looked at for
// every byte of a line: one lookup of its first byte tells most bytes apart.
constexpr std::array<unsigned char, 256> spaceStarts = [] {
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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// No layout types it; it tells of Arabic around it (the left-to-right mark, of English).
constexpr char32_t RightToLeftMark = 0x200F, LeftToRightMark = 0x200E;
// What opens text typed left to right among right-to-left text, by hand, and what ends it.
constexpr char32_t LeftToRightEmbedding = 0x202A, LeftToRightOverride = 0x202D;
constexpr std::string_view LeftToRightEmbeddingUtf8 = "\u202A", LeftToRightOverrideUtf8 = "\u202D",
                           PopDirectionalFormattingUtf8 = "\u202C";

// Marks that set the direction of text, and joiners: invisible, at either end of a word.
bool isFormatMark(char32_t code) {
    return code >= 0x200B && code <= 0x200F;
}

// The word inside the punctuation that may stand before and after a word; anything else stays
// and makes it no word.
std::string core(std::string_view text, std::u32string_view before, std::u32string_view after) {
    auto at = [&text](std::size_t i) {
        const Decoded d = DecodeUtf8(text, i);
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
        std::size_t start = end - 1; // the character that ends there
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const Decoded d = at(start);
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

// Typed on the layout that has them the other way round: ")Flat" and "keys(" are words too, as
// long as nothing else stands beside them (")Hd.,(" is no "Hd").
std::string englishCoreReversed(std::string_view text) {
    const std::string inside = core(text, U")", U"(");
    return englishCore(inside) == inside ? inside : englishCore(text);
}

std::string arabicCore(std::string_view text) {
    return core(text, language::ArabicOpening, language::ArabicClosing);
}

// The words of lists (cli/words/*.txt): between spaces and line ends, '#' to a line's end a
// comment.
std::unordered_set<std::string_view> wordsOf(std::initializer_list<std::string_view> lists) {
    std::unordered_set<std::string_view> words;
    for (const std::string_view list : lists) {
        for (std::size_t start = 0; start < list.size();) {
            if (list[start] == '#') {
                start = std::min(list.find('\n', start), list.size());
                continue;
            }
            const std::size_t end = std::min(list.find_first_of(" \n", start), list.size());
            if (end > start)
                words.insert(list.substr(start, end - start));
            start = end + 1;
        }
    }
    return words;
}

bool commonEnglish(std::string word) {
    if (word.size() == 1) // "I" only as a capital
        return word == "a" || word == "A" || word == "I";
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    static const std::unordered_set<std::string_view> common =
        wordsOf({CommonEnglishWords, FrequentEnglishWords});
    return common.count(word) != 0;
}

bool commonArabic(std::string_view word) {
    static const std::unordered_set<std::string_view> common =
        wordsOf({CommonArabicWords, FrequentArabicWords});
    return common.count(word) != 0;
}

// One mark in quotes, as messages name a character ("'('", "\"#\"."): typed right, since on
// the other layout the quotes read as no writing ("ط#ط", "M#M"). Not the key of an Arabic
// letter: "\"'\"" is "\"ط\"", pi.
bool isQuotedMark(std::string_view token) {
    while (!token.empty() && std::string_view(".,:;").find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    if (token.size() != 3 || (token[0] != '\'' && token[0] != '"') || token[2] != token[0] ||
        !std::ispunct(static_cast<unsigned char>(token[1])))
        return false;
    std::string typedThere;
    ConvertLayout(token.substr(1, 1), LayoutDirection::ToArabic, typedThere);
    return !language::IsLetter(DecodeUtf8(typedThere, 0).code);
}

// Digits, perhaps signed, grouped or with a fraction, a time, a date or a percentage.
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
    for (std::string_view scheme : {"http", "https", "ftp"})
        if (token == scheme)
            return true;
    if (token.size() > 4 && (token.substr(0, 4) == "www." || token.substr(0, 4) == "WWW."))
        return true;
    const std::size_t at = token.find('@');
    return at != std::string_view::npos && at > 0 && token.find('.', at) != std::string_view::npos;
}

// A markup tag typed as it stands, perhaps in parentheses or before a full stop or a comma:
// "<b>", "</tags>", "<image/>", "(<book>". Its keys read as no Arabic (",tags.").
bool isTag(std::string_view token) {
    if (token.starts_with('('))
        token.remove_prefix(1);
    while (!token.empty() && std::string_view(".,:;)").find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    if (token.size() < 3 || token.front() != '<' || token.back() != '>')
        return false;
    std::string_view name = token.substr(1, token.size() - 2);
    if (name.starts_with('/'))
        name.remove_prefix(1);
    else if (name.ends_with('/'))
        name.remove_suffix(1);
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                      c == ':';
           });
}

// A backslash and letters, perhaps after the invisible marks: an escape of a pattern or a
// string ("\\p", "\\n") or a command of TeX, typed as it stands on either layout.
bool isEscape(std::string_view token) {
    while (!token.empty() && isFormatMark(DecodeUtf8(token, 0).code))
        token.remove_prefix(DecodeUtf8(token, 0).length);
    return token.size() >= 2 && token[0] == '\\' &&
           std::all_of(token.begin() + 1, token.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// A direction set by hand, which no layout types: a direction mark right before the word's
// letters, or an embedding around it ("\u202a--gdk-debug\u202c"). What it marks was meant as
// it stands.
bool directionSetByHand(std::string_view token) {
    const Decoded first = DecodeUtf8(token, 0);
    if (first.code == LeftToRightMark || first.code == RightToLeftMark)
        return token.size() > first.length &&
               std::isalpha(static_cast<unsigned char>(token[first.length]));
    return first.code == LeftToRightEmbedding || first.code == LeftToRightOverride;
}

// Where a name of letters, digits and underscores that starts at `from` ends.
std::size_t nameEnd(std::string_view token, std::size_t from) {
    while (from < token.size() &&
           (std::isalnum(static_cast<unsigned char>(token[from])) || token[from] == '_'))
        ++from;
    return from;
}

// The length of a printf placeholder at `at` ("%s", "%1$d", "%.*s") or a name between dollars
// ("$name$"), or 0.
std::size_t printfLength(std::string_view token, std::size_t at) {
    if (token[at] == '$') {
        const std::size_t k = nameEnd(token, at + 1);
        return k > at + 1 && k < token.size() && token[k] == '$' ? k + 1 - at : 0;
    }
    if (token[at] != '%')
        return 0;
    std::size_t k = at + 1;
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

// The length of braces round a name at `at` ("{0}", "{name}", "{{name}}"), or 0.
std::size_t bracesLength(std::string_view token, std::size_t at) {
    if (token[at] != '{')
        return 0;
    const std::size_t twice = at + 1 < token.size() && token[at + 1] == '{';
    const std::size_t k = nameEnd(token, at + 1 + twice);
    if (k == at + 1 + twice || k + twice >= token.size() || token[k] != '}' ||
        token[k + twice] != '}')
        return 0;
    return k + 1 + twice - at;
}

// A placeholder of a program's messages: %s, %lu, %1$d, %Y, $name$, $(ARG1), #name#, &lt;,
// &#160;.
bool isPlaceholder(std::string_view token) {
    // "{0}", "{name}", "{{name}}", "%{name}": braces round a name, and no letter outside them.
    bool braces = false, lettersOutside = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (const std::size_t length = bracesLength(token, i)) {
            braces = true;
            i += length - 1;
        } else if (std::isalpha(c) || c >= 0x80) {
            lettersOutside = true;
        }
    }
    if (braces && !lettersOutside)
        return true;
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
            if (k > i + 1 && k < token.size() && token[k] == '#' &&
                std::isalpha(static_cast<unsigned char>(token[i + 1])))
                return true;
        } else if (token[i] == '&') {
            // Looked for only as far as an entity goes, so that "&&&…" stays linear.
            const std::size_t end = token.substr(i, 9).find(';');
            if (end != std::string_view::npos && end > 1)
                return true;
        }
    }
    return false;
}

// Two capital letters or more and no small ones: USB, UTF-8, MP3.
bool isAcronym(std::string_view token) {
    std::size_t capitals = 0;
    for (const char c : token) {
        if (c >= 'a' && c <= 'z')
            return false;
        capitals += c >= 'A' && c <= 'Z';
    }
    return capitals >= 2;
}

// A file name's extension, perhaps after an asterisk: ".csv", "*.cfg", ".7z".
bool isExtension(std::string_view word) {
    if (!word.empty() && word.front() == '*')
        word.remove_prefix(1);
    if (word.size() < 2 || word.size() > 5 || word.front() != '.')
        return false;
    word.remove_prefix(1);
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || isDigit(c); }) &&
           std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Capital letters and digits only, two letters or more, perhaps in parts joined by a hyphen, a
// slash, a plus, an asterisk or a number sign, after a dollar or a number sign and before plus
// signs: an acronym (MP3, MPEG-4, PGP/MIME, PKCS#7, $LOCALE, GDI+).
bool isCapitals(std::string_view word) {
    if (!word.empty() && (word.front() == '$' || word.front() == '#'))
        word.remove_prefix(1);
    while (!word.empty() && word.back() == '+')
        word.remove_suffix(1);
    bool joined = true; // at the start, as after a joiner
    for (const char c : word) {
        const bool joiner = c == '-' || c == '/' || c == '+' || c == '*' || c == '#';
        if (!joiner && !(c >= 'A' && c <= 'Z') && !isDigit(c))
            return false;
        if (joiner && joined)
            return false;
        joined = joiner;
    }
    return !joined && isAcronym(word);
}

bool isMark(char32_t code) {
    return language::IsMark(code);
}

// How many of the marks around `core` in `reading` (an English reading of Arabic letters) the
// Arabic layout types as letters: "[" and "." of "[hi." are "ج" and "ز".
std::size_t lettersLeftOut(std::string_view reading, std::string_view core) {
    const std::size_t at = reading.find(core);
    if (core.empty() || at == std::string_view::npos)
        return 0;
    std::string around;
    ConvertLayout(reading.substr(0, at), LayoutDirection::ToArabic, around);
    ConvertLayout(reading.substr(at + core.size()), LayoutDirection::ToArabic, around);
    return CountLetters(around).arabic;
}

// Whether `word` is UTF-8 and `test(before, code)` holds for one of its characters and the one
// before it (NoCharacter before the first).
constexpr char32_t NoCharacter = 0x110000;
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
bool noArabicMarks(std::string_view word) {
    return anyAfter(word, [](char32_t before, char32_t code) {
        return isMark(code) &&
               (before == NoCharacter ||
                (isMark(before) && before != language::Shadda && code != language::Shadda));
    });
}

// Whether marks that the Arabic layout types on shifted keys stand between letters, where Arabic
// has none (brackets it has: "و[ح]"): "لأين؛هءلاعب" is "GdkPixbuf" typed on one layout or the
// other, no Arabic word.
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
            markAfterLetter = markAfterLetter || letterBefore;
        }
        i += d.length;
    }
    return false;
}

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

// A key before an ASCII letter that types an Arabic letter and that English does not write
// there: ";vdjt" ("كريتف"), "ov',am" ("خرطوشة"); not "li'l", "e.g", "and/or" or "`Hold,".
bool letterKeyInside(std::string_view text) {
    std::size_t last = text.size();
    while (last > 0 && !std::isalpha(static_cast<unsigned char>(text[last - 1])))
        --last;
    // An opening quote is a backquote in old English texts: "`Hold,".
    for (std::size_t i = !text.empty() && text.front() == '`'; i + 1 < last; ++i) {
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

// A letter after a nunation mark, which ends a word, but for the alef after the first
// ("شكرًا"): the Arabic reading of capitals inside a name ("GdkScreen" is "لأينٍؤقثثى"). Typed
// Arabic has it where a space was left out ("كاملةًبسبب") and stays.
bool nunationInside(std::string_view word) {
    return anyAfter(word, [](char32_t before, char32_t code) {
        return language::IsLetter(code) && before >= language::Fathatan &&
               before <= language::Kasratan &&
               !(before == language::Fathatan &&
                 (code == language::Alef || code == language::AlefMaksura));
    });
}

// Arabic vowel marks and nothing else.
bool onlyVowelMarks(std::string_view text) {
    return !text.empty() && everyCharacter(text, isMark);
}

// A vowel mark, then digits and vowel marks: a paper size or a cell typed on the Arabic layout
// ("ِ6" is "A6").
bool vowelMarkThenDigits(std::string_view text) {
    return !text.empty() && isMark(DecodeUtf8(text, 0).code) &&
           everyCharacter(text, [](char32_t code) { return isMark(code) || code - '0' < 10; }) &&
           std::any_of(text.begin(), text.end(), isDigit);
}

constexpr std::string_view TatweelUtf8 = "\u0640";
constexpr std::string_view Ellipsis = "\u2026";

// A capital typed on the Arabic layout where it types no letter that starts Arabic words, then
// digits: a paper size or a cell ("}10" is "C10", "لآ4" is "B4").
bool capitalKeyThenDigits(std::string_view text) {
    const std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos ||
        !std::all_of(text.begin() + digits, text.end(), isDigit))
        return false;
    const std::string_view key = text.substr(0, digits);
    return key == "}" || key == "]" || key == TatweelUtf8 || key == "\u0644\u0622" ||
           key == "\u0644\u0623" || key == "\u0644\u0625";
}

// One capital in parentheses, either way round, whose key types a bracket on the Arabic layout:
// a label, "(F)" ("([)" is never meant; "(أ)" is, typed as ")H(", and "(/)" as ")L(").
bool capitalInParentheses(std::string_view text) {
    const std::size_t at = text.find_first_not_of("()");
    if (at == std::string_view::npos || text.size() < 2 ||
        text.find_first_not_of("()", at + 1) != std::string_view::npos || text[at] < 'A' ||
        text[at] > 'Z')
        return false;
    std::string arabic;
    ConvertLayout(text.substr(at, 1), LayoutDirection::ToArabic, arabic);
    return arabic.size() == 1 && std::strchr("[]{}", arabic[0]) != nullptr;
}

// Digits times digits typed on the other layout: "10ء11" is "10x11", "10O11" is "10×11".
std::optional<LayoutDirection> timesKeyBetweenDigits(std::string_view text) {
    const std::size_t first = text.find_first_not_of("0123456789");
    const std::size_t last = text.find_last_not_of("0123456789");
    if (first == 0 || first == std::string_view::npos || last + 1 == text.size())
        return std::nullopt;
    const std::string_view times = text.substr(first, last + 1 - first);
    if (times == "O")
        return LayoutDirection::ToArabic;
    if (times == "\u0621")
        return LayoutDirection::ToEnglish;
    return std::nullopt;
}

std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const Decoded d = DecodeUtf8(text, i);
        i += d.length ? d.length : 1;
    }
    return count;
}

// Whether any byte is beyond ASCII: a character the Arabic layout typed, or no UTF-8.
bool beyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// ASCII, and perhaps the right-to-left mark.
bool asciiInArabic(std::string_view text) {
    return !beyondAscii(text) || everyCharacter(text, [](char32_t code) {
        return code < 0x80 || code == RightToLeftMark;
    });
}

// The word that the keys of `text` type on the other layout, inside its punctuation.
std::string arabicOf(std::string_view text) {
    std::string conversion;
    ConvertLayout(text, LayoutDirection::ToArabic, conversion);
    return arabicCore(conversion);
}

std::string englishOf(std::string_view text) {
    std::string conversion;
    ConvertLayout(text, LayoutDirection::ToEnglish, conversion);
    return englishCore(conversion);
}

// The second language's own punctuation at the end of `text` ("،", "؟"), with the invisible
// marks among it: how many bytes (0 when there is none), and whether a comma is one of them.
struct OwnPunctuation {
    std::size_t bytes = 0;
    bool comma = false;
};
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
            if (start == text.size())
                start = i, punctuation = comma = false;
            punctuation = punctuation || own;
            comma = comma || (own && d.code == language::Comma);
        } else {
            start = text.size();
        }
        i += d.length ? d.length : 1;
    }
    return punctuation ? OwnPunctuation{text.size() - start, comma} : OwnPunctuation{};
}

// A letter or a digit of either language, or a vowel mark.
bool isLetterOrDigit(char32_t code) {
    return (code < 0x80 && std::isalnum(static_cast<int>(code))) || language::IsLetter(code) ||
           isMark(code) || language::IsDigit(code);
}

// A word that starts with a closing parenthesis, ends with an opening one, or closes one before
// it opens one (")Sun", "6L7(", "$)ARG1("): typed on the layout that has them the other way
// round.
bool reversedParentheses(std::string_view text) {
    const std::size_t close = text.find(')'), open = text.find('(');
    return !text.empty() && (text.front() == ')' || text.back() == '(' ||
                             (open != std::string_view::npos && close < open));
}

// Whether the line's parentheses open before they close, every one of them ("( ... )"): the
// layout they were typed on has them so, and converting would turn them round.
bool parenthesesInOrder(std::string_view line) {
    if (line.find('(') == std::string_view::npos)
        return false;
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

// Whether every key of `text` types a mark on the layout `way` converts to ("MK" is "'،").
bool onlyMarksOn(std::string_view text, LayoutDirection way) {
    std::string other;
    ConvertLayout(text, way, other);
    return everyCharacter(other, [](char32_t code) { return !isLetterOrDigit(code); });
}

// How many capitals and digits stand just before `end` in `text`.
std::size_t capitalsBefore(std::string_view text, std::size_t end) {
    std::size_t run = 0;
    while (run < end && (std::isupper(static_cast<unsigned char>(text[end - run - 1])) ||
                         isDigit(text[end - run - 1])))
        ++run;
    return run;
}

// Whether every character of `text` beyond ASCII is the second language's comma or question
// mark.
bool onlyOwnPunctuationBeyondAscii(std::string_view text) {
    return everyCharacter(text, [](char32_t code) {
        return code < 0x80 || language::Punctuation.find(code) != std::u32string_view::npos;
    });
}

bool onlyArabicLetters(std::string_view text) {
    return !text.empty() && everyCharacter(text, language::IsLetter);
}

// Digits and the marks that go with numbers, in either language ("1.0", "6/7", "%1،"); no
// letters, vowel marks or brackets but parentheses.
bool onlyNumberMarks(std::string_view text) {
    return everyCharacter(text, [](char32_t code) {
        if (code >= 0x80)
            return language::Punctuation.find(code) != std::u32string_view::npos;
        return !std::isalpha(static_cast<int>(code)) &&
               std::u32string_view(U"[]{}<>").find(code) == std::u32string_view::npos;
    });
}

// Whether a placeholder stands between two keys that type the same mark on the Arabic layout,
// as an Arabic line's quotes typed on the English layout ("M%sM" is "'%s'").
bool quoteKeysAround(std::string_view text) {
    const std::size_t length = text.size() > 2 ? printfLength(text, 1) : 0;
    if (!length || 1 + length >= text.size() || text[0] != text[1 + length] ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    std::string quote;
    ConvertLayout(text.substr(0, 1), LayoutDirection::ToArabic, quote);
    return !isLetterOrDigit(DecodeUtf8(quote, 0).code);
}

// Whether `text` ends in the key of the second language's comma, after `capitals` capitals or
// digits or more ("QWERTYK", "2006K"; "DESK" is left to the dictionary).
bool commaKeyAtEnd(std::string_view text, std::size_t capitals) {
    if (text.size() <= capitals || !std::isupper(static_cast<unsigned char>(text.back())))
        return false;
    std::string comma;
    ConvertLayout(text.substr(text.size() - 1), LayoutDirection::ToArabic, comma);
    return DecodeUtf8(comma, 0).code == language::Comma &&
           capitalsBefore(text, text.size() - 1) >= capitals;
}

// `text` with its marks that are marks on both layouts ("(", ">") typed the way `way` converts,
// its letters and digits as they stand; parentheses only the wrong way round ("fflush()" is
// right). A first letter just before a placeholder and the letters just after it, that type
// marks on the other layout, too ("M%sM" is "'%s'", "M%sMK" is "'%s'،").
// `placeholder` and `reversed` say what isPlaceholder and reversedParentheses say of it.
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
        const std::size_t last = text.rfind(text[0]);
        if (last > 2 && onlyMarksOn(text.substr(last), way))
            closing = last;
    }
    std::string other;
    for (std::size_t i = 0; i < text.size();) {
        // Braces after a percent sign are the placeholder's ("%{link}"); alone, they may be a
        // tag's angle brackets typed on the English layout ("{book}" is "<book>").
        std::size_t own = !placeholder                             ? 0
                          : i > 0 && text.substr(i - 1, 2) == "%{" ? bracesLength(text, i)
                                                                   : printfLength(text, i);
        if (own && i + own > closing) // "%NUMBERING%M": the M is the quote
            own = 0;
        const Decoded d = DecodeUtf8(text, i);
        const std::string_view piece = text.substr(i, own ? own : d.length ? d.length : 1);
        i += piece.size();
        const bool letter =
            d.code < 0x80 && std::isalpha(static_cast<int>(d.code)) &&
            ((i == piece.size() && i < text.size() && printfLength(text, i)) || i - 1 == closing ||
             (marksSincePlaceholder && onlyMarksOn(text.substr(i - 1), way)));
        const bool after = marksSincePlaceholder;
        marksSincePlaceholder = own != 0;
        const bool parenthesis = d.code == '(' || d.code == ')';
        if (!own && d.length && (!isLetterOrDigit(d.code) || (placeholder && letter)) &&
            !isFormatMark(d.code) && (!parenthesis || reversed)) {
            other.clear();
            ConvertLayout(piece, way, other);
            const Decoded converted = DecodeUtf8(other, 0);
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

// How many times "gh" stands in a word: of two readings that are both words ("sighs" and
// "sibs"), the one with LAM and alef typed by two keys is the more common English.
int ghCount(std::string_view word) {
    int count = 0;
    for (std::size_t at = word.find("gh"); at != std::string_view::npos;
         at = word.find("gh", at + 2))
        ++count;
    return count;
}

// Whether `reading` is `first` with some of its "b" read as "gh" before a "t": the LAM and ALEF
// of "ght" ("LightWave", "PangoWeight"), where no reading is a word.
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

} // namespace

struct WordConverter::Found {
    bool word = false, common = false;
};

// A word the dictionary knows, or a common word. Letters without a vowel are abbreviations,
// words by chance too often ("kl", "bpm"), unless the dictionary has them as an acronym; one
// letter is a word only if a common one.
WordConverter::Found WordConverter::English(const std::string& core) {
    if (commonEnglish(core))
        return {true, true};
    std::size_t letters = 0, vowels = 0;
    std::string small;
    for (const char c : core) {
        small += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        letters += small.back() >= 'a' && small.back() <= 'z';
        vowels += language::Vowels.find(small.back()) != std::string_view::npos;
    }
    if (letters < 2)
        return {};
    if (vowels > 0)
        return {lexicon_.English(core), false};
    // An acronym of ShortestAcronym letters or more that the dictionary has in capitals only is
    // one: DVD, PDF (not "BPM": "bpm"; not "FD", which "[]" types on the Arabic layout).
    return {letters >= ShortestAcronym && isCapitals(core) && lexicon_.English(core) &&
                !lexicon_.English(small),
            false};
}

// The same in Arabic, where marks go only where Arabic has them; two letters will do.
WordConverter::Found WordConverter::Arabic(const std::string& core) {
    if (commonArabic(core))
        return {true, true};
    if (noArabicMarks(core))
        return {};
    std::size_t letters = 0;
    for (std::size_t i = 0; i < core.size();) {
        const Decoded d = DecodeUtf8(core, i);
        if (!d.length)
            return {};
        letters += language::IsLetter(d.code);
        i += d.length;
    }
    return {letters >= 2 && lexicon_.Arabic(core), false};
}

double WordConverter::ArabicLook(const std::string& core) {
    return noArabicMarks(core) ? NoLook : lexicon_.ArabicLook(core);
}

WordConverter::Found WordConverter::AsEnglish(std::string_view text, std::string& reading) {
    const bool typedThere = beyondAscii(text);
    // LAM and an alef come from one key or two ("b" or "gh"): the dictionary says which, then
    // how common each word is, then the "gh". No word: the one-key reading, the first, but for
    // "ght".
    std::vector<std::string> readings = EnglishReadings(text, 16);
    const std::string first = readings.size() > 1 ? readings[0] : std::string();
    const std::string_view head = text.substr(0, text.size() - ownPunctuationAtEnd(text).bytes);
    Found best;
    int bestGh = 0;
    for (std::string& candidate : readings) {
        // A placeholder typed on the Arabic layout: "%س" is "%s" (its letters typed there: "%1،"
        // is no "%1K").
        if (isPlaceholder(candidate) && !onlyOwnPunctuationBeyondAscii(text) &&
            !HoldsArabicWord(text)) {
            reading = std::move(candidate);
            return {true, true};
        }
        // An acronym typed on the Arabic layout is marks and signs: "ٌ×'" is "ROM". ASCII and
        // the line's comma after it are one only if the dictionary says so: "]{]،" is "DVD،",
        // "'99،" no "M99K".
        if (typedThere && isCapitals(englishCore(candidate)) &&
            (beyondAscii(head) || English(englishOf(head)).word)) {
            reading = std::move(candidate);
            return {true, false};
        }
        const std::string core = englishCore(candidate);
        // A word found only by leaving out two letters typed at its ends ("جاهز" is "[hi.")
        // is none, and by leaving out one ("لخط" is "go'") no common one.
        const std::size_t leftOut = lettersLeftOut(candidate, core);
        Found found = leftOut >= 2 ? Found{} : English(core);
        found.common = found.common && leftOut == 0;
        if (readings.size() == 1) {
            reading = std::move(candidate);
            return found;
        }
        const int gh = found.word ? ghCount(core) : 0;
        if (reading.empty() || found.word > best.word ||
            (found.word == best.word &&
             (found.common > best.common || (found.common == best.common && gh > bestGh))) ||
            (!found.word && !best.word && ghtFor(first, candidate))) {
            reading = std::move(candidate);
            best = found;
            bestGh = gh;
        }
    }
    return best;
}

bool WordConverter::HalvesOfTwoLanguages(std::string_view text, LayoutDirection way, Token& token) {
    const bool toEnglish = way == LayoutDirection::ToEnglish;
    // Typed on the Arabic layout, the slash is a letter: it joins only before a long Arabic word
    // ("]×ٍظالآيسلندية" is "DOS/الآيسلندية"). The middle dot and curly quotes join there too
    // ("آ`//·لعلامات" is "NULL·لعلامات").
    constexpr std::string_view Slash = "\u0638";
    struct Joiner {
        std::size_t at, size;
        bool slash;
    };
    auto nextJoiner = [&](std::size_t begin) -> Joiner {
        Joiner next{std::min(text.find_first_of("-+", begin), text.size()), 1, false};
        if (!toEnglish)
            return next;
        for (const std::string_view mark : {"\u00B7", "\u2018", "\u2019"})
            if (const std::size_t at = text.find(mark, begin); at < next.at)
                next = {at, mark.size(), false};
        for (std::size_t at = begin; (at = text.find(Slash, at)) < next.at; at += Slash.size()) {
            const std::string_view after =
                text.substr(at + Slash.size(), next.at - at - Slash.size());
            std::string arabic = arabicCore(after);
            arabic.erase(std::min(arabic.find_last_not_of("()") + 1, arabic.size()));
            if (at > begin && codePoints(arabic) > ShortArabicPart && Arabic(arabic).word)
                return {at, Slash.size(), true};
        }
        return next;
    };
    if (nextJoiner(0).at == text.size())
        return false;
    const bool reversed = token.reversed;
    std::string reading;
    bool converts = false, stays = false, shortArabic = false;
    std::string part, other;
    for (std::size_t begin = 0; begin <= text.size();) {
        const Joiner next = nextJoiner(begin);
        const std::size_t joiner = next.at, joinerSize = next.size;
        // The part's reading, then the joiner, typed on the layout the part was converted from.
        auto take = [&](std::string_view read, bool converted) {
            reading += read;
            if (joiner < text.size())
                reading += next.slash && converted ? "/" : text.substr(joiner, joinerSize);
            begin = joiner + joinerSize;
        };
        const std::string_view piece = text.substr(begin, joiner - begin);
        // The part's Arabic: as typed, or what its keys type there; its parentheses typed with
        // it, the other way round (")مضغوط").
        part.clear();
        const Found asEnglish = toEnglish ? AsEnglish(piece, part) : English(englishCore(piece));
        std::string arabic = toEnglish ? arabicCore(piece) : arabicCore(arabicOf(piece));
        const std::size_t from = std::min(arabic.find_first_not_of("()"), arabic.size());
        arabic = arabic.substr(from, arabic.find_last_not_of("()") + 1 - from);
        // Typed on the English layout, an Arabic word of three letters is too often a name
        // ("gdk" is "لين"), unless a mark's key types one of them.
        const bool isArabic =
            Arabic(arabic).word && (toEnglish || codePoints(arabic) > ShortArabicPart ||
                                    piece.find_first_of(",;'[]./\\`") != std::string_view::npos);
        const std::string english = englishCore(toEnglish ? part : std::string(piece));
        // A part in the other script ("Win" among Arabic typed on the Arabic layout, "وندوز"
        // among ASCII) was typed right: it neither converts nor stays as a word.
        const LetterCount letters = CountLetters(piece);
        if (toEnglish ? letters.arabic == 0 && letters.english > 0 : beyondAscii(piece)) {
            take(piece, false);
            continue;
        }
        // Typed on the Arabic layout, keys that type no Arabic letter there are an English part
        // if they read as English letters ("%'×]2" is "%MOD2"), and a number goes with its
        // neighbours ("861").
        const bool readsAsLetters = std::any_of(part.begin(), part.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c));
        });
        if (toEnglish && letters.arabic == 0 && !readsAsLetters) {
            take(part, converts);
            continue;
        }
        bool isEnglish = asEnglish.word || (!toEnglish && isCapitals(english)) ||
                         (toEnglish && letters.arabic == 0 && readsAsLetters);
        if (isArabic == isEnglish) {
            // Neither a word of one language only nor a name that looks English: no halves.
            if (isArabic || (toEnglish ? letters.arabic : letters.english) == 0 ||
                lexicon_.EnglishLook(english) - ArabicLook(arabic) <= 0)
                return false;
            isEnglish = true;
        }
        const bool convert = toEnglish ? isEnglish : isArabic;
        shortArabic = shortArabic || (isArabic && codePoints(arabic) <= ShortArabicPart);
        other.clear();
        if (convert && toEnglish) {
            other = part;
        } else if (convert) {
            ConvertText(piece, WholeLayout(way), other);
        } else {
            other.resize(ConvertedBound(piece.size()));
            other.resize(static_cast<std::size_t>(
                convertMarks(piece, way, false, reversed, other.data()) - other.data()));
        }
        converts = converts || convert;
        stays = stays || !convert;
        take(other, convert);
    }
    if (!converts || !stays)
        return false;
    // Not clearly mistyped, and not each part its own way where the line says otherwise (Convert).
    ReadInParts(token, std::move(reading), shortArabic);
    return true;
}

void WordConverter::ReadInParts(Token& token, std::string reading, bool shortArabic) {
    token.english = std::move(reading);
    token.halves = true;
    token.longArabicParts = !shortArabic;
    token.lean = Common;
}

// The Arabic layout has the slash where the English one has "L": in a word kept in a line typed on
// the English layout throughout, an L between digits, or before a capital where what comes
// before it is no word with it ("HTML"), was typed for one.
std::string WordConverter::SlashKeys(std::string_view text) {
    std::string slashed(text);
    if (isPlaceholder(text) || English(englishCore(text)).word)
        return slashed;
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::size_t run = 0; // where the letters and digits before the L begin
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!alnum(text[i])) {
            run = i + 1;
            continue;
        }
        if (text[i] != 'L' || i == run || i + 1 >= text.size())
            continue;
        const char before = text[i - 1], after = text[i + 1];
        std::size_t end = i + 1, nextL = i + 1;
        while (end < text.size() && alnum(text[end]))
            ++end;
        while (nextL < end && text[nextL] != 'L')
            ++nextL;
        const std::string left(text.substr(run, i - run));
        bool slash = isDigit(before) && isDigit(after);
        if (upper(after) && end - i > 2 && !English(left + 'L').word) {
            // After a capital, only a word or an acronym the dictionary knows, before a name, a
            // code with digits or another: capitals run on ("FILENAME", "WMLScript").
            const std::string next(text.substr(i + 1, nextL - i - 1));
            slash = !upper(before) ||
                    (English(left).word && ((next.size() > 2 && English(next).word) ||
                                            std::any_of(next.begin(), next.end(), [](char c) {
                                                return (c >= 'a' && c <= 'z') || isDigit(c);
                                            })));
        }
        if (slash) {
            slashed[i] = '/';
            run = i + 1;
        }
    }
    return slashed;
}

bool WordConverter::HoldsArabicWord(std::string_view text) {
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = begin;
        while (end < text.size() && !(static_cast<unsigned char>(text[end]) < 0x80 &&
                                      std::ispunct(static_cast<unsigned char>(text[end]))))
            ++end;
        const std::string piece = arabicCore(text.substr(begin, end - begin));
        if (CountLetters(piece).arabic > ShortArabicPart && Arabic(piece).word)
            return true;
        begin = end + 1;
    }
    return false;
}

bool WordConverter::PlaceholderAfterArabic(std::string_view text, Token& token) {
    const std::size_t at = text.find('%');
    if (at == 0 || at == std::string_view::npos)
        return false;
    const std::string_view word = text.substr(0, at), rest = text.substr(at);
    const std::string core = arabicCore(word);
    std::string english;
    if (!beyondAscii(rest) || CountLetters(core).arabic < ShortestArabicWord ||
        !Arabic(core).word || AsEnglish(word, english).word)
        return false;
    std::string placeholder;
    ConvertText(rest, WholeLayout(LayoutDirection::ToEnglish), placeholder);
    if (beyondAscii(placeholder) || !isPlaceholder(placeholder))
        return false;
    ReadInParts(token, std::string(word) + placeholder, false);
    return true;
}

bool WordConverter::TagsTypedThere(std::string_view text, Token& token) {
    constexpr std::string_view FullStop = "\u0632"; // the key of "." on the Arabic layout
    std::string reading;
    bool tags = false, arabic = false, shortArabic = false;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t open = text.find(',', begin);
        const std::size_t close =
            open == std::string_view::npos ? open : text.find_first_of(",.", open + 1);
        const bool tag = close != std::string_view::npos && text[close] == '.';
        std::string_view outside = text.substr(begin, (tag ? open : text.size()) - begin);
        // Between tags an Arabic word, or what has no Arabic letter ("’%1‘"); the full stop's
        // key just before a tag is the full stop.
        const bool fullStop =
            tag && outside.ends_with(FullStop) && !Arabic(arabicCore(outside)).word;
        if (fullStop)
            outside.remove_suffix(FullStop.size());
        if (CountLetters(outside).arabic > 0) {
            const std::string word = arabicCore(outside);
            if (!Arabic(word).word)
                return false;
            arabic = true;
            shortArabic = shortArabic || codePoints(word) <= ShortArabicPart;
        }
        reading += outside;
        if (fullStop)
            reading += '.';
        if (!tag)
            break;
        // The tag's name: no Arabic word, and on the English layout letters and digits, after
        // a slash that closes it (",ظلا." is "</b>").
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::string english;
        ConvertText(name, WholeLayout(LayoutDirection::ToEnglish), english);
        const std::size_t from = english.starts_with('/') ? 1 : 0;
        if (english.size() == from || Arabic(arabicCore(name)).word ||
            !std::isalpha(static_cast<unsigned char>(english[from])) ||
            !std::all_of(english.begin() + from, english.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            return false;
        reading += '<' + english + '>';
        tags = true;
        begin = close + 1;
    }
    if (!tags || !arabic)
        return false;
    ReadInParts(token, std::move(reading), shortArabic);
    return true;
}

void WordConverter::Classify(std::string_view line, Token& token) {
    // Words come again and again: each short one is weighed once, as long as the memory allows.
    const std::string_view text = line.substr(token.begin, token.end - token.begin);
    if (text.size() > ShortToken) {
        Weigh(text, token);
        return;
    }
    if (const auto known = known_.find(text); known != known_.end()) {
        const std::size_t begin = token.begin, end = token.end;
        token = known->second;
        token.begin = begin;
        token.end = end;
        return;
    }
    Weigh(text, token);
    const std::size_t bytes = sizeof(Token) + text.size() + token.english.size() + 64;
    if (knownBytes_ + bytes > RememberedBytes) {
        known_.clear();
        knownBytes_ = 0;
    }
    known_.emplace(text, token);
    knownBytes_ += bytes;
}

void WordConverter::Weigh(std::string_view text, Token& token) {
    // Where the last of each is, counted from 1 (none: npos + 1, which is 0).
    const std::size_t opens = std::max(text.rfind(LeftToRightEmbeddingUtf8) + 1,
                                       text.rfind(LeftToRightOverrideUtf8) + 1),
                      ends = text.rfind(PopDirectionalFormattingUtf8) + 1;
    token.endsEmbedding = ends != 0;
    token.opensLeftToRight = opens > ends;
    // Bytes that are not UTF-8 are kept where they are and tell nothing: the word is weighed
    // without them, and converted with them in place.
    if (FirstInvalidUtf8(text) != std::string_view::npos) {
        std::string valid;
        for (std::size_t i = 0; i < text.size();) {
            const Decoded d = DecodeUtf8(text, i);
            valid.append(text.substr(i, d.length));
            i += d.length ? d.length : 1;
        }
        WeighValid(valid, token);
        token.english.clear(); // a reading without them would lose them
        token.halves = false;
        return;
    }
    WeighValid(text, token);
    if (text.find('L') != std::string_view::npos && text.size() <= SlashPlaces &&
        asciiInArabic(text)) {
        const std::string slashed = SlashKeys(text);
        for (std::size_t i = 0; i < slashed.size(); ++i)
            if (slashed[i] != text[i])
                token.slashKeys |= std::uint64_t{1} << i;
    }
    // The ellipsis is on the Arabic layout's vertical line key, but an English word typed there
    // ends in one far more often than in a vertical line: "لآقخصسث…" is "Browse…" ("…ٌشهى…" is
    // "|Rain|").
    const std::size_t ellipsis = text.find(Ellipsis);
    if (token.way == LayoutDirection::ToEnglish && ellipsis != std::string_view::npos &&
        ellipsis > 0 && text.find('|') == std::string_view::npos &&
        text.find(Ellipsis, ellipsis + 1) == std::string_view::npos) {
        std::size_t start = ellipsis - 1; // of the character before it
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const Decoded before = DecodeUtf8(text, start);
        const std::string_view after = text.substr(ellipsis + Ellipsis.size());
        const std::size_t line = token.english.rfind('|');
        if ((language::IsLetter(before.code) || isDigit(text[ellipsis - 1])) &&
            std::none_of(after.begin(), after.end(),
                         [](char c) {
                             return std::isalnum(static_cast<unsigned char>(c)) ||
                                    static_cast<unsigned char>(c) >= 0x80;
                         }) &&
            line != std::string::npos)
            token.english.replace(line, 1, Ellipsis);
    }
}

void WordConverter::WeighValid(std::string_view text, Token& token) {
    token.lone = codePoints(text) == 1;
    const LetterCount letters = CountLetters(text);
    const bool hasDigit = std::any_of(text.begin(), text.end(), isDigit);
    Found typed, converted;
    std::string typedCore, convertedCore; // the word as typed, and what its keys type in Arabic
    token.reversed = reversedParentheses(text);
    token.parentheses = text.find_first_of("()") != std::string_view::npos;
    token.letters = std::any_of(text.begin(), text.end(),
                                [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    token.placeholder = isPlaceholder(text);
    if (token.placeholder) {
        token.kind = Kind::Fixed;
        return;
    }
    // A placeholder typed in ASCII on the other layout ("{0}" is "V0C" on the English one and
    // "<0>" on the Arabic one) may have been meant as it stands: it goes the way the line goes.
    // One beyond ASCII ("%س") cannot have been, and AsEnglish converts it. Typed on the Arabic
    // layout, a name's letters would be Arabic: "<dracus>" is no "{dracus}".
    if (!beyondAscii(text)) {
        for (const LayoutDirection way : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
            if (way == LayoutDirection::ToEnglish && token.letters)
                continue;
            std::string other;
            ConvertLayout(text, way, other);
            // Nor do quote keys make one: "'%1'" is no "M%1M".
            if (isPlaceholder(other) && (way == LayoutDirection::ToArabic ||
                                         std::none_of(other.begin(), other.end(), [](char c) {
                                             return std::isalpha(static_cast<unsigned char>(c));
                                         }))) {
                token.kind = Kind::Word;
                token.way = way;
                token.lean = 0;
                if (way == LayoutDirection::ToEnglish)
                    token.english = std::move(other);
                return;
            }
        }
    }
    // Codes that cannot have been typed so, clearly mistyped.
    const std::optional<LayoutDirection> times = timesKeyBetweenDigits(text);
    if (times || capitalKeyThenDigits(text)) {
        token.kind = Kind::Word;
        token.way = times.value_or(LayoutDirection::ToEnglish);
        token.lean = Word;
        return;
    }
    // No dictionary has a word this long: only its letters lean.
    const bool lookUp = text.size() <= LongestWord;
    if (letters.english == 0 && letters.arabic == 0) {
        // Vowel marks alone are no Arabic: capitals typed on the Arabic layout ("ْ" is "X"),
        // before digits too ("ِ6" is "A6").
        if (onlyVowelMarks(text) || vowelMarkThenDigits(text)) {
            token.kind = Kind::Word;
            token.way = LayoutDirection::ToEnglish;
            token.lean = Word;
            return;
        }
        // Marks and punctuation: a word on the other layout ("}]" is "CD"), or no word.
        token.kind =
            isNumber(text) || isQuotedMark(text) || anyCharacter(text, language::InThirdAlphabet)
                ? Kind::Fixed
                : Kind::Neutral;
        token.way = beyondAscii(text) ? LayoutDirection::ToEnglish : LayoutDirection::ToArabic;
        if (token.kind == Kind::Fixed || text.size() < 2 || !lookUp)
            return;
        if ((converted = AsEnglish(text, token.english)).word)
            token.way = LayoutDirection::ToEnglish;
        else if ((converted = Arabic(arabicOf(text))).word)
            token.way = LayoutDirection::ToArabic;
        else
            return;
        token.kind = Kind::Word;
        token.lean = Word;
        return;
    } else if (letters.english > letters.arabic) {
        // Arabic letters among English ones were typed on both layouts on purpose: a prefix
        // with its tatweel or without ("لـCtrl", "بAltGr"); neither layout types both. So was
        // the Arabic comma or question mark after English letters ("y=m^x،").
        const bool acronym = letters.arabic == 0 && isAcronym(text);
        // Capitals that are no English word stand as typed in lines of either layout.
        token.acronym = acronym && text.size() <= LongestWord && !English(englishCore(text)).word;
        if (isAddress(text) || isEscape(text) || isTag(text) || acronym ||
            directionSetByHand(text) || letters.arabic > 0 || capitalInParentheses(text) ||
            ownPunctuationAtEnd(text).bytes) {
            token.kind = Kind::Fixed;
            return;
        }
        token.kind = Kind::Word;
        token.way = LayoutDirection::ToArabic;
        typedCore = token.reversed ? englishCoreReversed(text) : englishCore(text);
        convertedCore = arabicOf(text);
        token.power = !beyondAscii(text) && text.find('^') != std::string_view::npos;
        if (letters.english <= ShortestAcronym) {
            token.shortName = !beyondAscii(text);
            // Capitals whose keys type vowel marks and no letter on the Arabic layout ("X" is
            // "ْ") are no Arabic, nor is a capital alone whose key types an ASCII mark there
            // ("C" is "}", "M" is "'"): a name, a grade, a variable. Not the slash, which Arabic
            // lines hold between words ("L" is "/").
            std::string arabic;
            ConvertText(text, WholeLayout(token.way), arabic);
            const bool asciiMarkThere = token.lone && arabic.size() == 1 && arabic != "/" &&
                                        std::isupper(static_cast<unsigned char>(text[0]));
            if (asciiMarkThere ||
                (everyCharacter(arabic, [](char32_t code) { return !language::IsLetter(code); }) &&
                 !everyCharacter(arabic, [](char32_t code) { return !isMark(code); })))
                token.stays = Token::Stays::Always;
        }
        if (lookUp) {
            typed = English(typedCore);
            // An abbreviation keeps its last full stop: "e.g.".
            if (!typed.word && text.size() > typedCore.size() && text[typedCore.size()] == '.' &&
                text.find(typedCore) == 0)
                typed = English(typedCore + '.');
            converted = nunationInside(convertedCore) ? Found{} : Arabic(convertedCore);
            if (token.shortName && token.stays == Token::Stays::Not && text.size() <= 2 &&
                converted.word && !converted.common)
                token.stays = Token::Stays::InEquation;
            // File name extensions typed right, their marks on the Arabic layout: ")*>odb(" is
            // "(*.odb)", ")*>ods;*>sxc(" is "(*.ods;*.sxc)".
            if (!typed.word && !converted.word && text.find('>') != std::string_view::npos &&
                text.find_first_of(")*") != std::string_view::npos) {
                std::string marks(ConvertedBound(text.size()), '\0');
                marks.resize(static_cast<std::size_t>(
                    convertMarks(text, token.way, false, token.reversed, marks.data()) -
                    marks.data()));
                const std::string names = englishCore(marks);
                bool extensions = !names.empty();
                for (std::size_t begin = 0; extensions && begin <= names.size();) {
                    const std::size_t end = std::min(names.find(';', begin), names.size());
                    extensions = isExtension(std::string_view(names).substr(begin, end - begin));
                    begin = end + 1;
                }
                typed.word = extensions;
            }
        }
        // An Arabic word and an English one joined, typed on the English layout ("lqy,'-LZ4" is
        // "مضغوط-LZ4"): in an Arabic line, each part goes its own way (Convert).
        if (lookUp && !typed.word && !converted.word &&
            HalvesOfTwoLanguages(text, LayoutDirection::ToArabic, token))
            return;
    } else {
        token.kind = Kind::Word;
        token.way = LayoutDirection::ToEnglish;
        // The tatweel after a letter, at the end or before what is not Arabic, and the
        // zero-width non-joiner are typed on purpose, and only in Arabic: "الـ", "لـCtrl". In the
        // middle of letters it is more likely a J typed on the Arabic layout.
        const std::size_t tatweel = text.find(TatweelUtf8);
        const bool prefix = [&] {
            if (tatweel == std::string_view::npos || tatweel == 0)
                return false;
            std::size_t letter = tatweel - 1;
            while (letter > 0 && (static_cast<unsigned char>(text[letter]) & 0xC0) == 0x80)
                --letter;
            if (!language::IsLetter(DecodeUtf8(text, letter).code))
                return false;
            const Decoded after = DecodeUtf8(text, tatweel + TatweelUtf8.size());
            return !after.length || !(language::IsLetter(after.code) || isMark(after.code));
        }();
        const bool deliberate = prefix || text.find("\u200C") != std::string_view::npos;
        typedCore = arabicCore(text);
        typed = deliberate ? Found{true, true} : lookUp ? Arabic(typedCore) : Found{};
        if (lookUp)
            converted = AsEnglish(text, token.english);
        // A prefix of a letter or two and its tatweel, then an English word or a placeholder
        // typed on the Arabic layout ("لـ}فقم" is "لـCtrl", "بـ%س" is "بـ%s"): the word after it
        // converts, the prefix stays.
        if (lookUp && tatweel != std::string_view::npos && tatweel > 0) {
            const std::size_t rest = tatweel + TatweelUtf8.size();
            const std::string_view before = text.substr(0, tatweel), after = text.substr(rest);
            std::string reading;
            const std::size_t prefixLetters = CountLetters(before).arabic;
            if (prefixLetters >= 1 && prefixLetters <= PrefixLetters &&
                prefixLetters == codePoints(before) && CountLetters(after).english == 0 &&
                !Arabic(arabicCore(after)).word && AsEnglish(after, reading).word) {
                token.english = std::string(text.substr(0, rest)) + reading;
                token.lean = Word;
                return;
            }
        }
        // An Arabic word and an English one joined by a hyphen or a plus, both typed on the Arabic
        // layout ("مضغوط-لئهح" is "مضغوط-gzip"): each part goes its own way.
        if (lookUp && !typed.word && !converted.word &&
            HalvesOfTwoLanguages(text, LayoutDirection::ToEnglish, token))
            return;
        // Markup typed there between Arabic words: "الممتدّز,لآٌ.رجاءً" is "الممتدّ.<BR>رجاءً"
        // (the layout types "<" and ">" as "," and ".").
        if (lookUp && !typed.word && !converted.word && text.find(',') != std::string_view::npos &&
            TagsTypedThere(text, token))
            return;
        // A placeholder typed there after an Arabic word: "الأخير:%س%س" is "الأخير:%s%s" (its
        // whole reading, "hGodv:%s%s", is a placeholder too).
        if (lookUp && !typed.word && text.find('%') != std::string_view::npos &&
            PlaceholderAfterArabic(text, token))
            return;
        // Letters that type only marks on the English layout ("ززز" is "..."), and no Arabic
        // word: punctuation typed there, going with its neighbours.
        const std::string& reading = token.english;
        if (!typed.word && !converted.word && !reading.empty() &&
            std::none_of(reading.begin(), reading.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
            token.kind = Kind::Neutral;
            return;
        }
        // Typed on the Arabic layout as no Arabic is written, its English reading was meant, a
        // code with digits too: "ٍَ/هفث2" is "SQLite2", "لأين؛هءلاعب" is "GdkPixbuf".
        // So is a file name's extension after an asterisk or in parentheses: ")زؤسر(" is
        // "(.csv)" (a name alone, "زائير", is no ".hzdv").
        if (lookUp && !typed.word && !converted.word &&
            (((noArabicMarks(typedCore) || marksInside(typedCore)) &&
              std::any_of(reading.begin(), reading.end(),
                          [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) ||
             (isExtension(englishCore(reading)) &&
              reading.find_first_of("(*") != std::string::npos)))
            converted.word = true;
    }
    // Words either way: the common one was meant, if only one of them is, unless the line says
    // otherwise.
    token.both = typed.word && converted.word;
    if (token.both && typed.common != converted.common) {
        token.lean = converted.common ? Common : -Common;
    } else if (typed.word != converted.word) {
        token.lean = converted.word ? Word : -Word;
    } else if (typed.word) {
        token.lean = -Both;
    } else if (std::max(letters.english, letters.arabic) >= 2 && !hasDigit) {
        // No word either way (a name, a new word): the letters lean a little. One letter alone
        // tells nothing, nor do codes with digits, but for those typed on the Arabic layout.
        if (token.way == LayoutDirection::ToArabic) {
            const double converting = (marksInside(convertedCore) || nunationInside(convertedCore)
                                           ? NoLook
                                           : ArabicLook(convertedCore)) -
                                      lexicon_.EnglishLook(typedCore);
            token.lean = std::clamp(converting * Letters, -MostLetters, MostLetters);
            token.looksArabic = token.lean > 0;
        } else {
            std::string reading = token.english;
            if (reading.empty())
                ConvertLayout(text, LayoutDirection::ToEnglish, reading);
            const std::string core = englishCore(reading);
            const double converting = lexicon_.EnglishLook(core) - ArabicLook(typedCore);
            token.lean = std::clamp(converting * Letters, -MostLetters, MostLetters);
            // Keys that read as one English letter among marks ("جنو" is "[k,") tell nothing
            // either.
            if (token.lean > 0 && letters.arabic >= 3 && CountLetters(core).english < 2 &&
                lettersLeftOut(reading, core) >= 1)
                token.lean = 0;
        }
    } else if (hasDigit && token.way == LayoutDirection::ToEnglish && letters.arabic >= 3) {
        // A code typed on the Arabic layout leans by its letters alone, when they are no Arabic
        // word ("عهىف64" is "uint64"; "يمثل01/01/1904" stays).
        std::string arabic, english;
        for (std::size_t i = 0; i < text.size();) {
            const Decoded d = DecodeUtf8(text, i);
            if (language::IsLetter(d.code))
                arabic.append(text.substr(i, d.length));
            i += d.length ? d.length : 1;
        }
        for (const char c : token.english.empty() ? englishOf(text) : token.english)
            if (std::isalpha(static_cast<unsigned char>(c)))
                english += c;
        const double converting = lexicon_.EnglishLook(english) - ArabicLook(arabic);
        if (converting > 0 && !Arabic(arabic).word)
            token.lean = std::min(converting * Letters, MostLetters);
    }
    // An initial or a list's letter: one key makes few Arabic words, and most of them rare.
    if (token.way == LayoutDirection::ToArabic && token.lean == Word && letters.english == 1 &&
        !hasDigit && !converted.common)
        token.looksArabic = true;
    // Codes with digits (A4, x86, nx9020) change only where a dictionary says so, or, typed on
    // the Arabic layout ("3قي", "لآ8"), with a line typed on it throughout or letters that look
    // English ("صهى32").
    if (hasDigit && token.lean <= 0) {
        token.kind = letters.english >= letters.arabic ? Kind::Fixed : Kind::Code;
        // Arabic letters typed on the English layout beside digits ("3Hfuh]" is "3أبعاد") go
        // with a line typed there throughout, as codes typed on the Arabic one, where they are
        // no English word (so "Hd4" stays: "Hd" is one) and an Arabic word of three letters or
        // a common one.
        if (token.kind == Kind::Fixed && lookUp && letters.english >= 2 && !beyondAscii(text)) {
            // Its keys without the number, a sign between digits too ("1\16f,wm" is
            // "1\16بوصة").
            std::string keys, english;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!isDigit(text[i]) &&
                    !(i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1])))
                    keys += text[i];
            std::copy_if(keys.begin(), keys.end(), std::back_inserter(english),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
            const Found arabic = Arabic(arabicCore(arabicOf(keys)));
            if (!English(english).word && arabic.word && (english.size() > 2 || arabic.common))
                token.kind = Kind::Code;
        }
    }
}

// In a line whose clear words all read English, ASCII that only looks Arabic by its letters is
// a name or a term more often than an Arabic word typed on the English layout: "Image has
// unsupported bpp", "Robert H. Goddard". Not with keys inside that English does not write there
// ("fk;d, X-Touch" is "بنكيو X-Touch"), nor beside ASCII parentheses the wrong way round, typed on
// the English layout for Arabic.
void WordConverter::KeepNamesOfEnglishLines(std::string_view line) {
    bool clearEnglish = false;
    for (const Token& token : tokens_) {
        if (token.reversed && !beyondAscii(line.substr(token.begin, token.end - token.begin)))
            return;
        if (token.kind != Kind::Word || token.looksArabic || std::abs(token.lean) < Clear)
            continue;
        if ((token.way == LayoutDirection::ToArabic) == (token.lean > 0))
            return; // a clear Arabic word
        clearEnglish = true;
    }
    if (!clearEnglish)
        return;
    for (Token& token : tokens_)
        if (token.looksArabic &&
            !letterKeyInside(line.substr(token.begin, token.end - token.begin)))
            token.lean = 0;
}

void WordConverter::Choose(std::string_view line, std::optional<LayoutDirection> lineWay) {
    std::vector<std::size_t>& words = words_;
    words.clear();
    for (std::size_t i = 0; i < tokens_.size(); ++i)
        if (tokens_[i].kind == Kind::Word)
            words.push_back(i);
    bool clear = false, mistyped = false; // of the words, any clear one, any clearly mistyped
    if (std::all_of(words.begin(), words.end(),
                    [this](std::size_t i) { return tokens_[i].lean == 0; })) {
        // Nothing tells: the words go the way the line's letters say, unless the last line that
        // told was typed right: a layout stays on from line to line ("Y:" alone stays there).
        for (std::size_t i : words)
            tokens_[i].convert = lineWay && tokens_[i].way == *lineWay && !typedRightBefore_;
    } else if (!words.empty()) {
        // The cheapest labelling of the words: a word labelled against its lean costs the lean,
        // and each change between keeping and converting from one word to the next costs
        // Change. A dictionary's word thus outweighs its two neighbours; a word without one
        // goes with them, and between a kept and a converted word it stays. Two words typed on
        // different layouts, one after the other, both converted would mean a switch from one
        // wrong layout to the other: that costs two changes.
        auto cost = [](const Token& token, bool convert) {
            return convert ? std::max(0.0, -token.lean) + Doubt : std::max(0.0, token.lean);
        };
        std::vector<std::array<bool, 2>>& from = from_;
        from.resize(words.size());
        std::array<double, 2> best = {cost(tokens_[words[0]], false),
                                      cost(tokens_[words[0]], true)};
        for (std::size_t k = 1; k < words.size(); ++k) {
            std::array<double, 2> next{};
            const bool switched = tokens_[words[k - 1]].way != tokens_[words[k]].way;
            for (int label = 0; label < 2; ++label) {
                const double stay = best[label] + (label == 1 && switched ? 2 * Change : 0);
                const double change = best[1 - label] + Change;
                from[k][label] = stay <= change ? label : 1 - label;
                next[label] = std::min(stay, change) + cost(tokens_[words[k]], label == 1);
            }
            best = next;
        }
        bool label = best[1] < best[0];
        for (std::size_t k = words.size(); k-- > 0;) {
            Token& token = tokens_[words[k]];
            token.convert = label;
            clear = clear || std::abs(token.lean) >= Clear;
            mistyped = mistyped || (label && token.lean >= Clear);
            label = from[k][label];
        }
    }

    // Only a line with a word clearly mistyped may have been typed on the wrong layout; one
    // with a clear word and none clearly mistyped was typed right.
    if (clear)
        typedRightBefore_ = !mistyped;
    lineTyped_ = mistyped ? FollowTheLine() : std::nullopt;

    // Every word of the line was typed on the wrong layout, and nothing with letters stays.
    const bool wholeLine =
        words.size() >= 2 &&
        std::all_of(words.begin(), words.end(),
                    [this, &words](std::size_t i) {
                        return tokens_[i].convert && tokens_[i].way == tokens_[words[0]].way;
                    }) &&
        std::none_of(tokens_.begin(), tokens_.end(),
                     [](const Token& token) { return token.kind == Kind::Fixed && token.letters; });
    // Punctuation and other words without letters go with the words on both sides of them:
    // the nearest word before each token, then the nearest after it, in one pass each.
    constexpr std::size_t None = SIZE_MAX;
    std::vector<std::size_t>& before = nearestBefore_;
    before.assign(tokens_.size(), None);
    for (std::size_t i = 1; i < tokens_.size(); ++i)
        before[i] = tokens_[i - 1].kind == Kind::Word ? i - 1 : before[i - 1];
    std::size_t after = None;
    for (std::size_t i = tokens_.size(); i-- > 0;) {
        Token& token = tokens_[i];
        const std::size_t next = after;
        if (token.kind == Kind::Word)
            after = i;
        if (token.kind != Kind::Neutral)
            continue;
        const Token* previous = before[i] == None ? nullptr : &tokens_[before[i]];
        const Token* following = next == None ? nullptr : &tokens_[next];
        const Token* side = previous ? previous : following;
        if (!side || !side->convert ||
            (previous && following && (!following->convert || following->way != previous->way)))
            continue;
        // Only what the same layout typed: ASCII among words typed on the English layout,
        // Arabic punctuation among those typed on the Arabic one. A number's marks go only
        // with a line whose every word was typed on the wrong layout ("10>" is then "10.").
        // In a line typed on the wrong layout throughout, every key was.
        const std::string_view text = line.substr(token.begin, token.end - token.begin);
        const bool ascii = asciiInArabic(text);
        if (lineTyped_ != side->way &&
            (ascii != (side->way == LayoutDirection::ToArabic) ||
             (!wholeLine && std::any_of(text.begin(), text.end(), isDigit))))
            continue;
        // Full stops are Arabic's own too, typed with Shift there: ". " and "..." were meant so,
        // not as the letter on their key ("ززز").
        if (side->way == LayoutDirection::ToArabic && everyCharacter(text, [](char32_t code) {
                return code == '.' || code == RightToLeftMark;
            }))
            continue;
        token.convert = true;
        token.way = side->way;
    }
}

// An English word typed on the Arabic layout in an Arabic line, ending in the line's comma or
// question mark ("TRUE،", not "TRUEK"): writes the word converted and the mark as it stands, and
// returns true. A comma whose key ends a short acronym ("GDK" is "لأ]،") stays part of it: one
// after a word the dictionary knows, a name ("Xft،") or an acronym of LongAcronym capitals or
// digits or more is the line's.
bool WordConverter::keepsOwnPunctuation(std::string_view text, std::string_view reading,
                                        char*& to) {
    const OwnPunctuation own = ownPunctuationAtEnd(text);
    if (!own.bytes)
        return false;
    const std::string_view head = text.substr(0, text.size() - own.bytes);
    std::string tail, headReading;
    ConvertLayout(text.substr(head.size()), LayoutDirection::ToEnglish, tail);
    if (!reading.empty() && reading.size() >= tail.size() &&
        reading.substr(reading.size() - tail.size()) == tail)
        headReading = reading.substr(0, reading.size() - tail.size());
    else
        ConvertLayout(head, LayoutDirection::ToEnglish, headReading);
    const std::string core = englishCore(headReading);
    const auto alphanumerics = std::count_if(core.begin(), core.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c));
    });
    const bool shortAcronym =
        isCapitals(core) && static_cast<std::size_t>(alphanumerics) < LongAcronym;
    if (own.comma && shortAcronym && !English(core).word)
        return false;
    std::memcpy(to, headReading.data(), headReading.size());
    to += headReading.size();
    std::memcpy(to, text.data() + head.size(), own.bytes);
    to += own.bytes;
    return true;
}

// A line mostly typed on the wrong layout was typed on it throughout: the words that lean
// neither way clearly follow it, and the way is returned. One mostly typed right keeps them.
// Codes and acronyms kept as they stand (GOST, x86) count as typed right; placeholders (%s)
// count for neither.
std::optional<LayoutDirection> WordConverter::FollowTheLine() {
    std::array<std::size_t, 2> mistyped{}; // of each way
    std::size_t right = 0, reversed = 0;
    for (const Token& token : tokens_) {
        if (token.reversed)
            ++reversed;
        else if (token.kind == Kind::Word && token.lean >= Clear && token.convert)
            ++mistyped[token.way == LayoutDirection::ToEnglish];
        else if ((token.kind == Kind::Word && token.lean <= -Clear && !token.convert) ||
                 (token.kind == Kind::Fixed && token.letters && !token.placeholder &&
                  !token.acronym))
            ++right;
    }
    for (const LayoutDirection way : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        const std::size_t wrong = mistyped[way == LayoutDirection::ToEnglish];
        // Parentheses the wrong way round tell of a wrong layout, not which.
        if (wrong == 0 || wrong + reversed < Most * static_cast<double>(wrong + reversed + right))
            continue;
        // Typed on the Arabic layout, words with SureLine or more clearly English: what only
        // looks Arabic by its letters follows too ("نيث" is "kde"). English names typed right
        // stand among Arabic words too often for the other way.
        const double lookFollows =
            way == LayoutDirection::ToEnglish && wrong >= SureLine ? MostLetters : Both;
        for (Token& token : tokens_)
            if (token.way == way &&
                ((token.kind == Kind::Word && (token.lean >= -lookFollows || token.both)) ||
                 token.kind == Kind::Code))
                token.convert = true;
        return way;
    }
    return std::nullopt;
}

// Words both ways and keys alone, which Choose leaves as they lean, go with the line: a word
// both ways ("tag" and "فشل") is read in the language of the words around it that are words one
// way only; a key alone, in the language the line's longer words come out in. Returns whether
// that is Arabic.
bool WordConverter::GoWithTheLine(std::string_view line) {
    auto arabic = [](const Token& token) {
        return (token.way == LayoutDirection::ToArabic) == token.convert;
    };
    std::array<std::size_t, 2> clearIn{}, wordsIn{}; // English, Arabic
    std::size_t englishWords = 0;                    // not counting acronyms and codes
    bool both = false, anyLone = false;
    for (const Token& token : tokens_) {
        if (token.kind == Kind::Word && !token.both && std::abs(token.lean) >= Clear)
            ++clearIn[arabic(token)];
        both = both || token.both;
        anyLone = anyLone || token.lone;
        if (token.both || token.lone)
            continue;
        if (token.kind == Kind::Word)
            ++wordsIn[arabic(token)], englishWords += !arabic(token);
        else if (token.kind == Kind::Fixed && token.letters && !token.placeholder)
            ++wordsIn[0];
    }
    for (Token& token : tokens_) {
        if (!both)
            break;
        if (token.kind != Kind::Word || !token.both)
            continue;
        // An English word typed with a capital is a name or starts a sentence: "Math" stays, and
        // so does one in double quotes, a name too ("id"). Not where the capital's key types an
        // Arabic letter: "Hd" is "أي".
        const std::string_view text = line.substr(token.begin, token.end - token.begin);
        const bool quoted = text.size() > 2 && text.front() == '"' && text.back() == '"';
        const auto capital = std::find_if(text.begin(), text.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c));
        });
        const bool name = capital != text.end() && [&capital] {
            std::string typedThere;
            ConvertLayout(std::string_view(&*capital, 1), LayoutDirection::ToArabic, typedThere);
            return !language::IsLetter(DecodeUtf8(typedThere, 0).code);
        }();
        if (clearIn[0] != clearIn[1] &&
            (token.way == LayoutDirection::ToEnglish || (!quoted && !name)))
            token.convert = (token.way == LayoutDirection::ToArabic) == (clearIn[1] > clearIn[0]);
        if (!token.lone)
            ++wordsIn[arabic(token)], englishWords += !arabic(token);
    }
    const bool arabicLine = wordsIn[1] > wordsIn[0], englishLine = wordsIn[0] > wordsIn[1];
    // A code with digits typed on the Arabic layout goes with an English line of words: "1ز0" is
    // "1.0", "3قي" is "3rd"; "بي6 (JIS)" stays. In a line with Arabic words typed on the English
    // layout, a number's marks typed there go with them: "1>0" is "1.0", "6L7" is "6/7", and in
    // an Arabic line "M%1M" is "'%1'" (not "<%1>", nor parentheses, which the two layouts
    // mirror, unless they are the wrong way round: "6L7(").
    const bool typedOnEnglish = std::any_of(tokens_.begin(), tokens_.end(), [](const Token& t) {
        return t.kind == Kind::Word && t.convert && t.way == LayoutDirection::ToArabic;
    });
    std::string converted;
    for (Token& token : tokens_) {
        if (englishLine && englishWords > 0 && token.kind == Kind::Code &&
            token.way == LayoutDirection::ToEnglish)
            token.convert = true;
        // Arabic letters that type only marks in an English line: "ززز" is "...".
        if (englishLine && token.kind == Kind::Neutral && token.way == LayoutDirection::ToEnglish &&
            onlyArabicLetters(line.substr(token.begin, token.end - token.begin)))
            token.convert = true;
        if (!typedOnEnglish || token.convert || token.kind == Kind::Code)
            continue;
        // And in an Arabic line, an ellipsis typed on the English layout: ">>>" is "...". In
        // any line, marks typed there after a number's first digit go with the Arabic words
        // typed there ("كائن StarCalc 5>0"; "K25" is a name).
        const std::string_view text = line.substr(token.begin, token.end - token.begin);
        const bool digits = std::any_of(text.begin(), text.end(), isDigit);
        if ((!arabicLine && !isDigit(text[0])) || beyondAscii(text) ||
            (!digits && token.kind != Kind::Neutral) || isNumber(text) ||
            text.find('<') != std::string_view::npos ||
            ((!token.reversed || !digits) && text.find_first_of("()") != std::string_view::npos))
            continue;
        converted.clear();
        ConvertLayout(text, LayoutDirection::ToArabic, converted);
        // Of marks alone, only an ellipsis: "أدوات > خيارات" is right as it stands.
        if (digits
                ? onlyNumberMarks(converted)
                : converted.size() >= 3 && converted.find_first_not_of('.') == std::string::npos) {
            token.convert = true;
            token.way = LayoutDirection::ToArabic;
        }
    }
    // A small letter, the English comma (Arabic writes its own) or the key of the Arabic comma
    // in an Arabic line ("s" is "س", "," is "و", "K" is "،"), an Arabic letter in an English one
    // ("إ" is "Y"). Capitals and marks alone stay: "X", ".".
    for (Token& token : tokens_) {
        if (!anyLone)
            break;
        if (token.convert || token.kind == Kind::Fixed || !token.lone)
            continue;
        const std::string_view text = line.substr(token.begin, token.end - token.begin);
        const LayoutDirection way =
            beyondAscii(text) ? LayoutDirection::ToEnglish : LayoutDirection::ToArabic;
        // The English comma alone between spaces, which English does not write, is "و" in any
        // line with Arabic words ("Alt , Meta").
        if (way == LayoutDirection::ToArabic ? !arabicLine && !(text == "," && wordsIn[1] > 0)
                                             : !englishLine)
            continue;
        std::string other;
        ConvertLayout(text, way, other);
        const char32_t code = DecodeUtf8(other, 0).code;
        if (way == LayoutDirection::ToArabic
                ? std::islower(static_cast<unsigned char>(text[0])) || text == "," ||
                      code == language::Comma
                : language::IsLetter(DecodeUtf8(text, 0).code) && code < 0x80 &&
                      std::isalpha(static_cast<int>(code))) {
            token.convert = true;
            token.way = way;
            token.english.clear();
        }
    }
    return arabicLine;
}

// Kept whatever the line says: what holds parentheses typed in order through the line ("(%1)",
// "( ... )") and is no word clearly mistyped; capitals that type vowel marks alone on the Arabic
// layout ("X" is "ْ"); and in an equation ("dS/S = mu dt + vol dW") or beside a power ("a^b")
// the short names of ASCII letters that are no word clearly mistyped: its variables.
bool WordConverter::TypedRightAfterAll(const Token& token, std::string_view line) const {
    const bool toArabic = token.way == LayoutDirection::ToArabic;
    if (toArabic && token.stays == Token::Stays::Always)
        return true;
    auto inEquation = [&] {
        return token.shortName && line.find('=') != std::string_view::npos &&
               std::any_of(tokens_.begin(), tokens_.end(), [&line](const Token& other) {
                   return line.substr(other.begin, other.end - other.begin) == "=";
               });
    };
    // A variable of two letters that reads as a rare Arabic word stays too ("dt" is "يف").
    if (std::abs(token.lean) >= Clear)
        return toArabic && token.stays == Token::Stays::InEquation && !token.both && inEquation();
    // The line is looked at only for the few tokens it may keep.
    if (token.parentheses && parenthesesInOrder(line))
        return true;
    if (!toArabic || token.both)
        return false;
    if (token.power)
        return true;
    return inEquation();
}

char* WordConverter::Convert(std::string_view line, std::optional<LayoutDirection> lineWay,
                             char* to) {
    tokens_.clear();
    bool anyHalves = false, anyLooksArabic = false, leftToRight = false;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t space = spaceAt(line, i)) {
            i += space;
            continue;
        }
        const std::size_t begin = i;
        // Most bytes start no space: one lookup each.
        while (i < line.size() &&
               (spaceStarts[static_cast<unsigned char>(line[i])] == 0 || !spaceAt(line, i)))
            ++i;
        Token& token = tokens_.emplace_back(); // weighed in its place, not moved there
        token.begin = begin;
        token.end = i;
        Classify(line, token);
        // ASCII inside a left-to-right embedding was typed so on purpose, as where it opens.
        if (leftToRight && token.kind == Kind::Word && token.way == LayoutDirection::ToArabic)
            token.kind = Kind::Fixed;
        leftToRight = token.opensLeftToRight || (leftToRight && !token.endsEmbedding);
        anyHalves = anyHalves || token.halves;
        anyLooksArabic = anyLooksArabic || token.looksArabic;
    }
    if (anyLooksArabic)
        KeepNamesOfEnglishLines(line);
    Choose(line, lineWay);

    const bool arabicLine = GoWithTheLine(line);
    // A word of both languages is English throughout in a line typed on the Arabic layout
    // throughout unless its Arabic is a long word ("لين-حهءلاعب" is "gdk-pixbuf", "مضغوط-لئهح"
    // is "مضغوط-gzip"), and among English words typed right.
    const bool typedOnArabic = lineTyped_ == LayoutDirection::ToEnglish;
    const bool amongEnglish =
        anyHalves && (std::any_of(tokens_.begin(), tokens_.end(), [](const Token& token) {
            return token.kind == Kind::Word && token.way == LayoutDirection::ToArabic &&
                   !token.convert && token.lean <= -Clear;
        }));
    std::size_t at = 0;
    for (Token& token : tokens_) {
        std::memcpy(to, line.data() + at, token.begin - at); // the space before it
        to += token.begin - at;
        const std::string_view text = line.substr(token.begin, token.end - token.begin);
        // Its first tests again, inline: most converted words are clearly mistyped, and a call
        // for each costs nearly a hundredth of the whole.
        if (token.convert && (token.stays != Token::Stays::Not || std::abs(token.lean) < Clear) &&
            TypedRightAfterAll(token, line))
            token.convert = false;
        if (!token.convert && token.letters &&
            (lineTyped_ == LayoutDirection::ToArabic ||
             (arabicLine && token.placeholder && quoteKeysAround(text))) &&
            asciiInArabic(text) && !isTag(text)) {
            // A word kept in a line typed on the English layout throughout, meant as Arabic: its
            // marks were typed with the line ("(Sun)" comes as ")Sun("), and so was the comma
            // after an acronym or a number ("QWERTYK" is "QWERTY،"). In any Arabic line, a
            // placeholder's quotes ("M%sM" is "'%s'").
            constexpr LayoutDirection way = LayoutDirection::ToArabic;
            const bool comma = lineTyped_ == way && commaKeyAtEnd(text, LongAcronym) &&
                               !English(englishCore(text)).word;
            const std::string_view head = text.substr(0, text.size() - comma);
            // Its slashes too: "SCLXspread" is "SC/Xspread", "6L7" is "6/7".
            if (lineTyped_ == way && head.size() == text.size() && token.slashKeys) {
                std::string slashed(head);
                for (std::size_t i = 0; i < slashed.size(); ++i)
                    if (token.slashKeys >> i & 1)
                        slashed[i] = '/';
                to = convertMarks(slashed, way, token.placeholder, token.reversed, to);
            } else if (lineTyped_ == way &&
                       (head.size() != text.size() || text.size() > SlashPlaces) &&
                       head.find('L') != std::string_view::npos) {
                to = convertMarks(SlashKeys(head), way, token.placeholder, token.reversed, to);
            } else {
                to = convertMarks(head, way, token.placeholder, token.reversed, to);
            }
            to = ConvertText(text.substr(head.size()), WholeLayout(way), to);
        } else if (!token.convert && token.reversed &&
                   std::any_of(text.begin(), text.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c));
                   })) {
            // A name or a number kept, its parentheses typed on the layout that has them the
            // other way round: ")Sun", "AZERTY(", "$)ARG1(".
            to = convertMarks(
                text, beyondAscii(text) ? LayoutDirection::ToEnglish : LayoutDirection::ToArabic,
                token.placeholder, token.reversed, to);
        } else if (!token.convert) {
            std::memcpy(to, text.data(), text.size());
            to += text.size();
        } else if (token.way == LayoutDirection::ToEnglish && arabicLine &&
                   keepsOwnPunctuation(text, token.english, to)) {
            // The word converted, the line's comma or question mark after it as it stands.
        } else if (token.way == LayoutDirection::ToEnglish && !token.english.empty() &&
                   !(token.halves && (amongEnglish || (typedOnArabic && !token.longArabicParts)))) {
            std::memcpy(to, token.english.data(), token.english.size());
            to += token.english.size();
        } else if (token.way == LayoutDirection::ToArabic && token.halves && arabicLine &&
                   !token.english.empty()) {
            std::memcpy(to, token.english.data(), token.english.size());
            to += token.english.size();
        } else {
            to = ConvertText(text, WholeLayout(token.way), to);
        }
        at = token.end;
    }
    std::memcpy(to, line.data() + at, line.size() - at);
    return to + (line.size() - at);
}
