// The conversions and scans that go many bytes at a time give what the byte loops give.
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

// What each conversion and scan makes of a text, all of it in one string.
std::string everything(const std::string& text) {
    std::string all;
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        ConvertLayout(text, to, all);
        all += '|';
    }
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        ConvertPairs(text, *map, all);
        all += '|';
    }
    all += std::to_string(FirstInvalidUtf8(text));
    std::vector<LineLetters> lines;
    CountLineLetters(text, lines);
    for (const LineLetters& line : lines)
        for (std::size_t number : {line.end, line.letters.english, line.letters.arabic}) {
            all += ' ';
            all += std::to_string(number);
        }
    return all;
}

} // namespace

TEST(Wide, ConversionsAndScansGiveWhatTheByteLoopsGive) {
    if (!WideConversions())
        GTEST_SKIP() << "this processor has no AVX-512 VBMI2: the byte loops are all there is";
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        unsigned state = seed;
        const std::string text = randomText(state, seed % 300);
        AllowWideConversions(false);
        const std::string byBytes = everything(text);
        AllowWideConversions(true);
        ASSERT_EQ(everything(text), byBytes) << "seed " << seed;
    }
}
