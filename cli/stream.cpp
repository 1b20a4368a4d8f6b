// Block and line handling of a conversion; the conversions themselves are in keymap/.
#include "stream.h"

#include "cp1256.h"
#include "wide.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// What a map makes of ASCII and of the Arabic block, as UTF-8, made once for each map: the
// maps change nothing else.
struct PairTables {
    // Copied as one word: the length lands after the bytes and is written over by what follows.
    struct Replacement {
        char bytes[3];
        unsigned char length;
    };
    std::array<Replacement, 128> ascii{};
    // By the lead byte's two low bits (D8 to DB) and the byte after it; a length of 0 where
    // that byte does not continue the character.
    std::array<Replacement, 4 * 256> arabicBlock{};

    // The same for the wide conversions: ASCII widened towards Arabic, the Arabic block
    // narrowed towards English, where every replacement fits them.
    WideningTable widening{};
    NarrowingTable narrowing{};
    bool widens = false, narrows = false;

    explicit PairTables(const KeyMap& map) {
        auto fill = [&map](Replacement& r, char16_t unit) {
            std::string utf8;
            AppendUtf8(map.apply(unit), utf8);
            r.length = static_cast<unsigned char>(utf8.size());
            std::copy(utf8.begin(), utf8.end(), r.bytes);
        };
        for (char16_t c = 0; c < 128; ++c)
            fill(ascii[c], c);
        for (char16_t c = 0; c < 256; ++c)
            fill(arabicBlock[((c >> 6) << 8) | 0x80 | (c & 0x3F)],
                 static_cast<char16_t>(0x600 + c));

        widens = &map == &EnglishToArabic;
        narrows = &map == &ArabicToEnglish;
        for (unsigned c = 0; c < 128; ++c) {
            widening.lengths[c] = ascii[c].length;
            for (int k = 0; k < 3; ++k)
                widening.bytes[k][c] = static_cast<unsigned char>(ascii[c].bytes[k]);
            narrowing.ascii[c] = static_cast<unsigned char>(ascii[c].bytes[0]);
            narrows = narrows && ascii[c].length == 1;
        }
        for (unsigned code = 0; code < 256; ++code) {
            const Replacement& r = arabicBlock[((code >> 6) << 8) | 0x80 | (code & 0x3F)];
            const bool kept = map.apply(static_cast<char16_t>(0x600 + code)) == 0x600 + code;
            narrowing.pair[code] = kept ? 0 : static_cast<unsigned char>(r.bytes[0]);
            narrows = narrows && (kept || (r.length == 1 && r.bytes[0] > 1));
        }
    }
};

const PairTables& pairTables(const KeyMap& map) {
    static const PairTables toArabic(EnglishToArabic), toEnglish(ArabicToEnglish);
    return &map == &EnglishToArabic ? toArabic : toEnglish;
}

} // namespace

namespace {

// The characters that start from `i` up to `stop`, one at a time, written at `to`.
[[gnu::always_inline]] inline Converted pairsByCharacter(const PairTables& t, std::string_view text,
                                                         std::size_t i, std::size_t stop,
                                                         char* to) {
    static_assert(sizeof(PairTables::Replacement) == sizeof(std::uint32_t));
    // One load for the bytes and the length: on a little-endian processor the length is the
    // word's top byte.
    auto put = [&to](const PairTables::Replacement& r) {
        std::uint32_t entry;
        std::memcpy(&entry, &r, sizeof entry);
        std::memcpy(to, &entry, sizeof entry);
        if constexpr (std::endian::native == std::endian::little)
            to += entry >> 24;
        else
            to += entry & 0xFF;
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    while (i < stop) {
        // Four ASCII bytes at a time while there are.
        for (std::uint32_t four;
             i + 4 <= stop && (std::memcpy(&four, s + i, 4), (four & 0x80808080u) == 0); i += 4) {
            put(t.ascii[s[i]]);
            put(t.ascii[s[i + 1]]);
            put(t.ascii[s[i + 2]]);
            put(t.ascii[s[i + 3]]);
        }
        if (i >= stop)
            break;
        const unsigned char b = s[i];
        if (b < 0x80) {
            put(t.ascii[b]);
            ++i;
            continue;
        }
        if ((b & 0xFC) == 0xD8 && i + 1 < text.size()) {
            const PairTables::Replacement& r = t.arabicBlock[((b & 0x03u) << 8) | s[i + 1]];
            if (r.length) {
                put(r);
                i += 2;
                continue;
            }
        }
        // Everything else is kept: other characters, and bytes that are not UTF-8.
        *to++ = static_cast<char>(b);
        ++i;
    }
    return {i, to};
}

} // namespace

char* ConvertPairs(std::string_view text, const KeyMap& direction, char* to) {
    const PairTables& t = pairTables(direction);
    if (!(t.widens || t.narrows) || !WideConversions())
        return pairsByCharacter(t, text, 0, text.size(), to).end;
    // Many bytes at a time; what stops that goes by characters for thirty-two bytes.
    return ByTurns(
        text, to, 32,
        [&t](std::string_view rest, char* at) {
            return t.widens ? Widen(rest, t.widening, at) : Narrow(rest, t.narrowing, at);
        },
        [&](std::size_t from, std::size_t stop, char* at) {
            return pairsByCharacter(t, text, from, stop, at);
        });
}

void ConvertPairs(std::string_view text, const KeyMap& direction, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + ConvertedPairsBound(text.size()));
    char* end = ConvertPairs(text, direction, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

StreamConverter::StreamConverter(Settings settings, Lexicon* lexicon) : settings_(settings) {
    if (lexicon && settings.to == Target::Auto && settings.keys == Keys::Layout)
        words_.emplace(*lexicon);
    if (settings.encoding == Encoding::Utf16LittleEndian ||
        settings.encoding == Encoding::Utf16BigEndian)
        utf16_.emplace(settings.encoding == Encoding::Utf16LittleEndian);
}

bool StreamConverter::ReadsAsWindows1256() const {
    // Most of what is beyond ASCII is not UTF-8, and at least half of it are Arabic letters.
    return settings_.encoding == Encoding::Utf8 && invalid_ && counts_.bad > counts_.sequences &&
           counts_.cp1256Letters * 2 >= counts_.beyondAscii;
}

bool StreamConverter::ReadsAsUtf8() const {
    // Nearly all of what is beyond ASCII pairs up as UTF-8's Arabic letters.
    return settings_.encoding == Encoding::Windows1256 && counts_.utf8Arabic > 0 &&
           counts_.utf8Arabic * 2 * 10 >= counts_.beyondAscii * 9;
}

void StreamConverter::Tally(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = DecodeUtf8(text, i);
        const std::size_t length = d.length ? d.length : 1;
        for (std::size_t k = i; k < i + length; ++k)
            counts_.cp1256Letters += IsCp1256ArabicLetter(static_cast<unsigned char>(text[k]));
        counts_.beyondAscii += length;
        counts_.sequences += d.length != 0;
        counts_.bad += d.length == 0;
        counts_.utf8Arabic += d.length == 2 && (b & 0xFC) == 0xD8;
        i += length;
    }
}

std::string_view StreamConverter::Feed(std::string_view block, bool atEnd) {
    // The block itself is converted when no line waits from before it: no copy.
    std::string_view text = block;
    if (settings_.encoding == Encoding::Windows1256) {
        Tally(block);
        AppendCp1256AsUtf8(block, pending_);
        text = pending_;
    } else if (utf16_) {
        utf16_->Append(block, atEnd, pending_);
        text = pending_;
    } else if (!pending_.empty()) {
        pending_.append(block);
        text = pending_;
    }

    // Whole lines are converted together; a line longer than a piece goes in pieces, LAM and a
    // cut character waiting for what follows them, whichever way the line goes.
    std::size_t ready = text.size();
    if (!atEnd) {
        const std::size_t newline = text.rfind('\n');
        ready = newline == std::string_view::npos ? 0 : newline + 1;
        if (ready == 0 && text.size() > MaxPiece) {
            // Word by word, a piece ends between words where it can.
            const std::size_t space = words_ ? text.find_last_of(" \t") : std::string_view::npos;
            ready = space != std::string_view::npos
                        ? space + 1
                        : ConvertibleLength(text, LayoutDirection::ToEnglish, false);
        }
    }
    const std::string_view converted =
        ready > 0 || atEnd ? Convert(text.substr(0, ready), atEnd) : std::string_view();
    if (text.data() == pending_.data())
        pending_.erase(0, ready);
    else
        pending_.assign(text.substr(ready));
    return converted;
}

StreamConverter::Decision StreamConverter::Decide(const LetterCount& letters) const {
    if (settings_.to == Target::Arabic)
        return Decision::ToArabic;
    if (settings_.to == Target::English)
        return Decision::ToEnglish;
    // The layout whose letters the line holds more of is the one it was typed on.
    if (letters.english > letters.arabic)
        return Decision::ToArabic;
    if (letters.arabic > letters.english)
        return Decision::ToEnglish;
    return Decision::Keep;
}

std::string_view StreamConverter::Convert(std::string_view text, bool atEnd) {
    const bool automatic = settings_.to == Target::Auto;
    if (automatic)
        CountLineLetters(text, lines_);
    if (settings_.encoding != Encoding::Windows1256) {
        if (!invalid_)
            Check(text, automatic ? &lines_ : nullptr);
        // Once a byte was not UTF-8, the rest is looked at for what it may be instead.
        if (invalid_ && !utf16_)
            Tally(text);
        if (!invalid_ && atEnd && utf16_ && !utf16_->Odd().empty())
            invalid_ = here_; // a last byte that makes no unit
    }
    // Converted into a buffer kept from call to call, and returned from there.
    const std::size_t bound =
        std::max(ConvertedLayoutBound(text.size()), ConvertedPairsBound(text.size()));
    if (scratch_.size() < bound)
        scratch_.resize(bound);
    char* to = scratch_.data();
    auto layoutWay = [](Decision decision) {
        return decision == Decision::ToArabic ? LayoutDirection::ToArabic
                                              : LayoutDirection::ToEnglish;
    };
    auto apply = [&](std::string_view run, Decision decision) {
        if (decision == Decision::Keep) {
            std::memcpy(to, run.data(), run.size());
            to += run.size();
        } else if (settings_.keys == Keys::Pairs) {
            to = ConvertPairs(
                run, decision == Decision::ToArabic ? EnglishToArabic : ArabicToEnglish, to);
        } else {
            to = ConvertLayout(run, layoutWay(decision), to);
        }
    };
    // Lines one after another that go the same way are converted as one run; with a fixed
    // direction, that is the whole text.
    std::optional<Decision> runDecision;
    if (!automatic) {
        runDecision = Decide(LetterCount{});
        apply(text, *runDecision);
    } else {
        std::size_t runStart = 0, at = 0;
        for (const LineLetters& line : lines_) {
            if (words_) {
                // Word by word, each line on its own; the pieces of a long line too.
                const Decision byLetters = Decide(line.letters);
                std::optional<LayoutDirection> way;
                if (byLetters != Decision::Keep)
                    way = layoutWay(byLetters);
                to = words_->Convert(text.substr(at, line.end - at), way, to);
                at = line.end;
                continue;
            }
            // The first line may be the rest of one whose head was decided already.
            const Decision decision =
                at == 0 && lineDecision_ ? *lineDecision_ : Decide(line.letters);
            if (runDecision && decision != *runDecision) {
                apply(text.substr(runStart, at - runStart), *runDecision);
                runStart = at;
            }
            runDecision = decision;
            at = line.end;
        }
        if (runDecision)
            apply(text.substr(runStart), *runDecision);
    }
    std::string_view converted(scratch_.data(), static_cast<std::size_t>(to - scratch_.data()));
    if (settings_.encoding == Encoding::Windows1256) {
        encoded_.clear();
        AppendUtf8AsCp1256(converted, encoded_);
        converted = encoded_;
    } else if (utf16_) {
        encoded_.clear();
        AppendUtf8AsUtf16(converted, settings_.encoding == Encoding::Utf16LittleEndian, encoded_);
        if (atEnd)
            encoded_ += utf16_->Odd();
        converted = encoded_;
    }
    // A line that goes on in the next piece goes on the way its head went.
    if (atEnd || text.empty() || text.back() == '\n')
        lineDecision_.reset();
    else
        lineDecision_ = runDecision;
    return converted;
}

void StreamConverter::Check(std::string_view text, const std::vector<LineLetters>* lines) {
    if (text.empty()) // the last block of an input that ended with its line
        return;
    const std::size_t bad = FirstInvalidUtf8(text);
    const std::string_view before =
        text.substr(0, bad == std::string_view::npos ? text.size() : bad);
    // Columns are counted only where they are needed: at a bad byte, or after a line's head.
    const std::size_t lastLine = before.rfind('\n');
    if (bad == std::string_view::npos && lastLine == before.size() - 1) {
        here_.column = 1;
        if (lines) { // every one of them ends in a newline
            here_.line += lines->size();
            return;
        }
        for (const char* p = before.data(); (p = static_cast<const char*>(std::memchr(
                                                 p, '\n', before.data() + before.size() - p)));
             ++p)
            ++here_.line;
        return;
    }
    for (const char c : before) {
        if (c == '\n') {
            ++here_.line;
            here_.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++here_.column;
        }
    }
    if (bad != std::string_view::npos)
        invalid_ = here_;
}
