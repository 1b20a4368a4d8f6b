// The conversions and scans that go many bytes at a time give what the byte loops give: the
// byte loops are what a text too short for the wide ones meets.
#include "stream.h"
#include "wholelayout.h"
#include "wide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs of what each layout types, the lam-alef keys and LAM before each alef among them; now
// and then a character outside them or bytes that are not UTF-8, which stop the wide
// conversions.
std::string randomText(unsigned& seed, std::size_t pieces) {
    static const std::vector<std::string> english = {"a", "Z", "b", "B", "T", "G", "g", "h",
                                                     ";", " ", "1", "(", "|", "'", "\n"};
    static const std::vector<std::string> arabic = {
        "\u0627", "\u0644", "\u0623", "\u0625", "\u0622", "\u0633", "\u0639", "\u064E",
        "\u0651", "\u06A4", "\u061F", "\u060C", "\u0640", " ",      "\n"};
    static const std::vector<std::string> rare = {
        "\u00E9", "\u4E2D", "\U0001F600", "\uFEFB",     "\u2026",       "\x80",
        "\xD8",   "\xFF",   "\xC0\xAF",   "\xD9\x84\n", "\xD9\x84\xD8'"};
    std::string text;
    bool inArabic = false;
    for (std::size_t i = 0; i < pieces; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = seed >> 16;
        if (pick % 23 == 0)
            inArabic = !inArabic;
        const std::vector<std::string>& from = inArabic ? arabic : english;
        text += pick % 97 == 0 ? rare[(pick / 97) % rare.size()] : from[pick % from.size()];
    }
    return text;
}

// Places a text can be cut without changing its conversion: between characters, not after LAM.
std::vector<std::string_view> shortPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0, at = 0;
    bool afterLam = false;
    while (at < text.size()) {
        if (at - start >= 8 && !afterLam) {
            pieces.push_back(text.substr(start, at - start));
            start = at;
        }
        const Decoded d = DecodeUtf8(text, at);
        afterLam = d.length && d.code == 0x0644;
        at += d.length ? d.length : 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

TEST(Wide, ConversionsAndScansGiveWhatTheByteLoopsGive) {
    if (!WideConversions())
        GTEST_SKIP() << "this processor has no AVX-512 VBMI2: the byte loops are all there is";
    std::vector<LineLetters> lines;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        unsigned state = seed;
        const std::string text = randomText(state, 40 + seed % 300);
        const std::vector<std::string_view> pieces = shortPieces(text);
        SCOPED_TRACE("seed " + std::to_string(seed));

        for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
            std::string whole, inPieces;
            ConvertLayout(text, to, whole);
            for (std::string_view piece : pieces)
                ConvertLayout(piece, to, inPieces);
            ASSERT_EQ(whole, inPieces)
                << (to == LayoutDirection::ToArabic ? "to Arabic" : "to English");
        }
        for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
            std::string whole, inPieces;
            ConvertPairs(text, *map, whole);
            for (std::string_view piece : pieces)
                ConvertPairs(piece, *map, inPieces);
            ASSERT_EQ(whole, inPieces) << "pairs";
        }

        std::size_t bad = std::string_view::npos;
        for (std::size_t at = 0; at < text.size(); at += DecodeUtf8(text, at).length)
            if (!DecodeUtf8(text, at).length) {
                bad = at;
                break;
            }
        ASSERT_EQ(FirstInvalidUtf8(text), bad);

        CountLineLetters(text, lines);
        std::size_t start = 0;
        for (const LineLetters& line : lines) {
            ASSERT_EQ(text.find('\n', start), line.end == text.size() && text.back() != '\n'
                                                  ? std::string::npos
                                                  : line.end - 1);
            const LetterCount expected = CountLetters(text.substr(start, line.end - start));
            ASSERT_EQ(line.letters.english, expected.english) << "line ending at " << line.end;
            ASSERT_EQ(line.letters.arabic, expected.arabic) << "line ending at " << line.end;
            start = line.end;
        }
        ASSERT_EQ(start, text.size());
    }
}
