// How much each token of a line leans to converting or to staying, from what it is and what the
// dictionaries say of its readings.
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
