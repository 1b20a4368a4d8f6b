// Block and line handling of a conversion; the conversions themselves are in keymap/.
#include "stream.h"

#include "cp1256.h"

void ConvertPairs(std::string_view text, const KeyMap& direction, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeUtf8(text, i);
        if (!d.length) { // not UTF-8: kept as it is
            out.push_back(text[i++]);
            continue;
        }
        if (d.code < 0x10000)
            AppendUtf8(direction.apply(static_cast<char16_t>(d.code)), out);
        else
            out.append(text.substr(i, d.length));
        i += d.length;
    }
}

void StreamConverter::Feed(std::string_view block, bool atEnd, std::string& out) {
    if (settings_.encoding == Encoding::Windows1256)
        AppendCp1256AsUtf8(block, pending_);
    else
        pending_.append(block);

    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = pending_.find('\n', start);
        if (newline != std::string::npos) {
            ConvertPiece(std::string_view(pending_).substr(start, newline + 1 - start), true, false,
                         out);
            start = newline + 1;
            continue;
        }
        const std::string_view rest = std::string_view(pending_).substr(start);
        if (atEnd) {
            ConvertPiece(rest, true, true, out);
            start = pending_.size();
        } else if (rest.size() > MaxPiece) {
            // LAM and a cut character wait for what follows, whichever way the line goes.
            const std::size_t ready = ConvertibleLength(rest, LayoutDirection::ToEnglish, false);
            ConvertPiece(rest.substr(0, ready), false, false, out);
            start += ready;
        }
        break;
    }
    pending_.erase(0, start);
}

void StreamConverter::ConvertPiece(std::string_view text, bool endsLine, bool atEnd,
                                   std::string& out) {
    if (!invalid_ && settings_.encoding == Encoding::Utf8)
        Check(text);
    if (!lineDirection_ && !lineUnchanged_) {
        if (settings_.to == Target::Arabic) {
            lineDirection_ = LayoutDirection::ToArabic;
        } else if (settings_.to == Target::English) {
            lineDirection_ = LayoutDirection::ToEnglish;
        } else {
            // The layout whose letters the line holds more of is the one it was typed on.
            const LetterCount letters = CountLetters(text);
            if (letters.english > letters.arabic)
                lineDirection_ = LayoutDirection::ToArabic;
            else if (letters.arabic > letters.english)
                lineDirection_ = LayoutDirection::ToEnglish;
            else
                lineUnchanged_ = true;
        }
    }
    std::string& target = settings_.encoding == Encoding::Utf8 ? out : converted_;
    if (lineUnchanged_)
        target.append(text);
    else if (settings_.keys == Keys::Pairs)
        ConvertPairs(
            text, *lineDirection_ == LayoutDirection::ToArabic ? EnglishToArabic : ArabicToEnglish,
            target);
    else
        ConvertLayout(text, *lineDirection_, target);
    if (settings_.encoding == Encoding::Windows1256) {
        AppendUtf8AsCp1256(converted_, out);
        converted_.clear();
    }
    if (endsLine || atEnd) {
        lineDirection_.reset();
        lineUnchanged_ = false;
    }
}

void StreamConverter::Check(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++here_.line;
            here_.column = 1;
            ++i;
            continue;
        }
        const Decoded d = b < 0x80 ? Decoded{b, 1} : DecodeUtf8(text, i);
        if (!d.length) {
            invalid_ = here_;
            return;
        }
        ++here_.column;
        i += d.length;
    }
}
