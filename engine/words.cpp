// Words are told apart by the dictionaries; the rest follow their neighbours, since a wrong
// layout stays on for a while once it is on.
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
        else if (token.kind == Kind::Fixed && token.letters && !token.placeholder && !token.markup)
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
    bool anyHalves = false, anyLooksArabic = false, leftToRight = false, insideCode = false;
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
        const std::string_view run = line.substr(begin, i - begin);
        const bool pieces = run.find_first_of("<|") != std::string_view::npos;
        for (std::size_t at = 0; at < run.size();) {
            const Piece piece = pieces ? firstPiece(run, at) : Piece{run.size(), false};
            Token& token = tokens_.emplace_back(); // weighed in its place, not moved there
            token.begin = begin + at;
            token.end = begin + piece.end;
            const std::string_view text = run.substr(at, piece.end - at);
            at = piece.end;
            Classify(line, token);
            if ((insideCode && !beyondAscii(text)) || (piece.markup && text.size() < run.size()))
                token.kind = Kind::Fixed, token.markup = true;
            if (piece.markup && codeTag(text) != CodeTag::None)
                insideCode = codeTag(text) == CodeTag::Opens;
            // ASCII inside a left-to-right embedding was typed so on purpose, as where it opens.
            if (leftToRight && token.kind == Kind::Word && token.way == LayoutDirection::ToArabic)
                token.kind = Kind::Fixed;
            leftToRight = token.opensLeftToRight || (leftToRight && !token.endsEmbedding);
            anyHalves = anyHalves || token.halves;
            anyLooksArabic = anyLooksArabic || token.looksArabic;
        }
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
        if (token.markup) {
            std::memcpy(to, text.data(), text.size());
            to += text.size();
        } else if (!token.convert && token.letters &&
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
