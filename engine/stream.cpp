// Block and line handling of a conversion; the conversions themselves are in keymap/.
#include "stream.h"

#include "cp1256.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

StreamConverter::StreamConverter(Settings settings, Lexicon* lexicon)
    : settings_(settings),
      toArabic_(settings.keys == Keys::Pairs ? &EnglishToArabic
                                             : &WholeLayout(LayoutDirection::ToArabic)),
      toEnglish_(settings.keys == Keys::Pairs ? &ArabicToEnglish
                                              : &WholeLayout(LayoutDirection::ToEnglish)) {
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
    // The block itself is converted when no line waits from before it: no copy. A line that
    // waits is finished from the block and converted first, and only it is copied.
    std::string_view text = block;
    std::size_t written = 0;
    if (settings_.encoding == Encoding::Windows1256) {
        Tally(block);
        AppendCp1256AsUtf8(block, pending_);
        text = pending_;
    } else if (utf16_) {
        utf16_->Append(block, atEnd, pending_);
        text = pending_;
    } else if (!pending_.empty()) {
        const std::size_t newline = block.find('\n');
        if (newline != std::string_view::npos && !atEnd) {
            pending_.append(block.substr(0, newline + 1));
            written = Convert(pending_, false).size();
            pending_.clear();
            text = block.substr(newline + 1);
        } else {
            pending_.append(block);
            text = pending_;
        }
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
    const std::string_view converted = ready > 0 || atEnd
                                           ? Convert(text.substr(0, ready), atEnd, written)
                                           : std::string_view(scratch_.data(), written);
    if (text.data() == pending_.data())
        pending_.erase(0, ready);
    else
        pending_.assign(text.substr(ready));
    return converted;
}

StreamConverter::Decision StreamConverter::Decide(const LetterCount& letters) {
    // The layout whose letters the line holds more of is the one it was typed on.
    if (letters.english > letters.arabic)
        return Decision::ToArabic;
    if (letters.arabic > letters.english)
        return Decision::ToEnglish;
    return Decision::Keep;
}

std::string_view StreamConverter::Convert(std::string_view text, bool atEnd, std::size_t after) {
    const bool automatic = settings_.to == Target::Auto;
    if (automatic)
        CountLineLetters(text, lines_);
    // Until a byte is found that is not UTF-8, the conversion looks for one on its way.
    const bool checking = settings_.encoding != Encoding::Windows1256 && !invalid_;
    std::size_t bad = std::string_view::npos;
    // Converted into a buffer kept from call to call, and returned from there.
    const std::size_t bound = ConvertedBound(text.size());
    if (scratch_.size() < after + bound)
        scratch_.resize(after + bound);
    char* to = scratch_.data() + after;
    auto layoutWay = [](Decision decision) {
        return decision == Decision::ToArabic ? LayoutDirection::ToArabic
                                              : LayoutDirection::ToEnglish;
    };
    auto apply = [&](std::string_view run, Decision decision) {
        std::size_t badInRun = std::string_view::npos;
        if (decision == Decision::Keep) {
            std::memcpy(to, run.data(), run.size());
            to += run.size();
            if (checking && bad == std::string_view::npos)
                badInRun = FirstInvalidUtf8(run);
        } else {
            to = ConvertText(run, decision == Decision::ToArabic ? *toArabic_ : *toEnglish_, to,
                             checking ? &badInRun : nullptr);
        }
        if (badInRun != std::string_view::npos && bad == std::string_view::npos)
            bad = static_cast<std::size_t>(run.data() - text.data()) + badInRun;
    };
    // Lines one after another that go the same way are converted as one run; with a fixed
    // direction, that is the whole text.
    std::optional<Decision> runDecision;
    if (!automatic) {
        runDecision = settings_.to == Target::Arabic ? Decision::ToArabic : Decision::ToEnglish;
        apply(text, *runDecision);
    } else if (words_) {
        // Word by word, each line on its own; the pieces of a long line too.
        std::size_t at = 0;
        for (const LineLetters& line : lines_) {
            const Decision byLetters = Decide(line.letters);
            std::optional<LayoutDirection> way;
            if (byLetters != Decision::Keep)
                way = layoutWay(byLetters);
            to = words_->Convert(text.substr(at, line.end - at), way, to);
            at = line.end;
        }
    } else if (!lines_.empty()) {
        // The first line may be the rest of one whose head was decided already.
        Decision decision = lineDecision_ ? *lineDecision_ : Decide(lines_.front().letters);
        std::size_t runStart = 0;
        for (std::size_t k = 1; k < lines_.size(); ++k) {
            const Decision next = Decide(lines_[k].letters);
            if (next != decision) {
                const std::size_t at = lines_[k - 1].end;
                apply(text.substr(runStart, at - runStart), decision);
                runStart = at;
                decision = next;
            }
        }
        apply(text.substr(runStart), decision);
        runDecision = decision;
    }
    if (settings_.encoding != Encoding::Windows1256) {
        if (checking)
            Check(text, automatic ? &lines_ : nullptr, words_ ? FirstInvalidUtf8(text) : bad);
        // Once a byte was not UTF-8, the rest is looked at for what it may be instead.
        if (invalid_ && !utf16_)
            Tally(text);
        if (!invalid_ && atEnd && utf16_ && !utf16_->Odd().empty())
            invalid_ = here_; // a last byte that makes no unit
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

void StreamConverter::Check(std::string_view text, const std::vector<LineLetters>* lines,
                            std::size_t bad) {
    if (text.empty()) // the last block of an input that ended with its line
        return;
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
