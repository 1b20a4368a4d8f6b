// How a word reads on each layout: as a dictionary's word, in parts of both languages, as a
// tag or a placeholder typed there.
#include "words.h"

#include "commonwords.h"
#include "language.h"
#include "otherlayout.h"
#include "scripts.h"
#include "tokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

using namespace words;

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
    bool tags = false, arabic = false, englishWord = false, shortArabic = false;
    std::size_t longestArabic = 0;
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
        // Or an English word typed there too: ",نلاي.}فقم,ظنلاي." is "<kbd>Ctrl</kbd>".
        std::string englishOutside;
        if (CountLetters(outside).arabic > 0) {
            const std::string word = arabicCore(outside);
            if (Arabic(word).word) {
                arabic = true;
                shortArabic = shortArabic || codePoints(word) <= ShortArabicPart;
                longestArabic = std::max(longestArabic, codePoints(word));
            } else {
                ConvertLayout(outside, LayoutDirection::ToEnglish, englishOutside);
                if (!English(englishCore(englishOutside)).word)
                    return false;
                englishWord = true;
            }
        }
        reading += englishOutside.empty() ? std::string(outside) : englishOutside;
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
    if (!tags || !(arabic || englishWord) || (englishWord && longestArabic > 1))
        return false;
    if (englishWord) { // typed there throughout, its marks too: a letter alone is a mark's key
        token.english.clear();
        ConvertLayout(text, LayoutDirection::ToEnglish, token.english);
        token.lean = Common;
        return true;
    }
    ReadInParts(token, std::move(reading), shortArabic);
    return true;
}
