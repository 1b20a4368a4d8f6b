// The whole-layout conversion on UTF-8: both shift levels, the lam-alef keys, what passes through.
#include "layoutkeys.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string convert(std::string_view text, LayoutDirection to) {
    std::string out;
    ConvertLayout(text, to, out);
    return out;
}

struct Case {
    const char* why;
    std::string english, arabic;
    std::string back = english; // the Arabic converted back, when that differs
};

// Both directions: what was typed on one layout, and what the same keys give on the other.
const Case cases[] = {
    {"empty", "", ""},
    {"a greeting: its LAM and ALEF come back as the one lam-alef key", "hgsghl ugd;l",
     "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", "hgsbl ugd;l"},
    {"the grave accent key is THAL", "`", "\u0630"},
    {"shifted keys: fatha, shadda, alef with hamza, comma", "Q~H<", "\u064E\u0651\u0623,"},
    {"the Arabic layout swaps the parentheses", "(x)", ")\u0621("},
    {"the four lam-alef keys type LAM then the alef", "bBTG",
     "\u0644\u0627\u0644\u0622\u0644\u0625\u0644\u0623"},
    {"same on both layouts: digits, space, minus, equals, backslash and their shifts",
     "1 2-3=4\\!@#$%^&*_+", "1 2-3=4\\!@#$%^&*_+"},
    {"line breaks and a byte order mark", "\xEF\xBB\xBFhg\r\nhg\n",
     "\xEF\xBB\xBF\u0627\u0644\r\n\u0627\u0644\n"},
    {"the bar key types an ellipsis; question mark, Arabic question mark", "|?", "\u2026\u061F"},
};

} // namespace

TEST(WholeLayout, CasesConvertBothWays) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(convert(c.english, LayoutDirection::ToArabic), c.arabic);
        EXPECT_EQ(convert(c.arabic, LayoutDirection::ToEnglish), c.back);
    }
}

TEST(WholeLayout, WhatNeitherKeyboardTypesPassesThroughUnchanged) {
    // Another script, an emoji, a lone LAM-less alef variant in Latin text, bytes that are not
    // UTF-8 (a stray continuation, a cut sequence, an overlong slash, a surrogate).
    const std::string other = "\u00E9\u4E2D\U0001F600";
    const std::string broken = "\x80\xD9\xC0\xAF\xED\xA0\x80\xFF";
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        EXPECT_EQ(convert(other, to), other);
        EXPECT_EQ(convert(broken, to), broken);
    }
    EXPECT_EQ(convert("a\xFF"
                      "b",
                      LayoutDirection::ToArabic),
              "\u0634\xFF\u0644\u0627");
}

TEST(WholeLayout, TheLigatureCharactersAndALoneLamGoToTheirKeys) {
    EXPECT_EQ(convert("\uFEFB\uFEF5\uFEF9\uFEF7", LayoutDirection::ToEnglish), "bBTG");
    // LAM before something that is not an alef is the "g" key, and the alef its own key.
    EXPECT_EQ(convert("\u0644\u0645 \u0644", LayoutDirection::ToEnglish), "gl g");
    EXPECT_EQ(convert("\u0627\u0644", LayoutDirection::ToEnglish), "hg");
}

TEST(WholeLayout, EveryKeyGoesThereAndBack) {
    ASSERT_EQ(LayoutKeyCount, 69u) << "47 keys, two levels, less the 25 that agree";
    for (std::size_t i = 0; i < LayoutKeyCount; ++i) {
        const std::string english(1, static_cast<char>(LayoutKeys[i].english));
        const std::string arabic = convert(english, LayoutDirection::ToArabic);
        EXPECT_NE(arabic, english);
        EXPECT_EQ(convert(arabic, LayoutDirection::ToEnglish), english) << english;
    }
}

TEST(WholeLayout, AStreamIsCutOnlyWhereTheRestCannotChangeIt) {
    const std::string lamAlef = "\u0644\u0627"; // D9 84 D8 A7
    EXPECT_EQ(ConvertibleLength(lamAlef, LayoutDirection::ToEnglish, false), 4u);
    EXPECT_EQ(ConvertibleLength(lamAlef.substr(0, 3), LayoutDirection::ToEnglish, false), 0u)
        << "an alef cut short after LAM";
    EXPECT_EQ(ConvertibleLength(lamAlef.substr(0, 2), LayoutDirection::ToEnglish, false), 0u);
    EXPECT_EQ(ConvertibleLength(lamAlef.substr(0, 2), LayoutDirection::ToArabic, false), 2u);
    EXPECT_EQ(ConvertibleLength(lamAlef.substr(0, 2), LayoutDirection::ToEnglish, true), 2u);
    EXPECT_EQ(ConvertibleLength("ab\xE2\x80", LayoutDirection::ToArabic, false), 2u);
    EXPECT_EQ(ConvertibleLength("ab\xE2\x80\xA6", LayoutDirection::ToArabic, false), 5u);
    EXPECT_EQ(ConvertibleLength("ab\xF0\x9F\x98", LayoutDirection::ToArabic, false), 2u);
    EXPECT_EQ(ConvertibleLength("ab\x80\x80\x80\x80", LayoutDirection::ToArabic, false), 6u)
        << "stray continuation bytes wait for nothing";

    // Any cut of a text, converted piece by piece, gives what the whole text gives.
    const std::string text = "\u0644\u0627 \u0644\u0622\u2026\u0644x\u0644";
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        const std::string whole = convert(text, to);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            std::string out, pending = text.substr(0, cut);
            std::size_t ready = ConvertibleLength(pending, to, false);
            ConvertLayout(std::string_view(pending).substr(0, ready), to, out);
            pending = pending.substr(ready) + text.substr(cut);
            ConvertLayout(pending, to, out);
            EXPECT_EQ(out, whole) << "cut at " << cut;
        }
    }
}

TEST(WholeLayout, LettersAreCountedForEachLayout) {
    const LetterCount count = CountLetters("ab, \u0627\u0644\u0633 1 \u0661\u064E");
    EXPECT_EQ(count.english, 2u);
    EXPECT_EQ(count.arabic, 3u) << "neither digits nor marks are letters";
}

// Texts made of pieces that put letters, lead bytes, line ends and bad bytes at every place of
// the sixteen-byte steps the scans take.
std::string piecesText(unsigned seed, const std::vector<std::string>& pieces, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % pieces.size()];
    }
    return text;
}

TEST(WholeLayout, LineLettersAreEachLinesLetters) {
    std::vector<LineLetters> lines;
    auto expectEachLinesLetters = [&lines](const std::string& text, const std::string& which) {
        CountLineLetters(text, lines);
        std::size_t start = 0;
        for (const LineLetters& line : lines) {
            ASSERT_GT(line.end, start) << which;
            const std::string_view one = std::string_view(text).substr(start, line.end - start);
            EXPECT_EQ(one.find('\n'), line.end == text.size() && text.back() != '\n'
                                          ? std::string_view::npos
                                          : one.size() - 1)
                << which << ": a line ends after its newline";
            const LetterCount expected = CountLetters(one);
            EXPECT_EQ(line.letters.english, expected.english) << which;
            EXPECT_EQ(line.letters.arabic, expected.arabic) << which;
            start = line.end;
        }
        EXPECT_EQ(start, text.size()) << which << ": every byte is in a line";
    };
    const std::vector<std::string> pieces = {"a",    "Z",      "\n",       " ",
                                             "1",    "\u0627", "\u0644",   "\u064E",
                                             "\xD8", "\xD9\n", "\xD8\xC0", "\u06A4"};
    for (unsigned seed = 0; seed < 300; ++seed)
        expectEachLinesLetters(piecesText(seed, pieces, seed % 90), "seed " + std::to_string(seed));
    // Lines of more letters than a scan's lane holds before it is summed.
    std::string arabic;
    for (int i = 0; i < 3000; ++i)
        arabic += "\u0644";
    expectEachLinesLetters(std::string(9000, 'a') + "\n" + arabic + "\nb", "long lines");
}

TEST(WholeLayout, TheFirstBadByteIsFoundWhereverItStands) {
    const std::vector<std::string> good = {"a",      " ",      "\n",         "\u0627",
                                           "\u0644", "\u2026", "\U0001F600", "\u00E9"};
    const std::vector<std::string> bad = {
        "\x80",         "\xC0\xAF",         "\xC1", "\xD8", "\xE0\x80\x80",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\xD8 "};
    for (unsigned seed = 0; seed < 100; ++seed) {
        const std::string text = piecesText(seed, good, 40);
        EXPECT_EQ(FirstInvalidUtf8(text), std::string_view::npos) << "seed " << seed;
        for (const std::string& wrong : bad)
            for (std::size_t at = 0; at <= 40; at += 3) {
                std::string broken = text;
                // At a character's start: where a piece starts.
                std::size_t place = 0;
                for (std::size_t k = 0; k < at && place < broken.size(); ++k)
                    place += DecodeUtf8(broken, place).length;
                broken.insert(place, wrong);
                EXPECT_EQ(FirstInvalidUtf8(broken), place) << "seed " << seed;
            }
    }
}

TEST(WholeLayout, EveryWayTheKeysMayHaveTypedLamAndAlef) {
    // "لاهللثق": "bigger" or "ghigger"; the one-key way first.
    EXPECT_EQ(EnglishReadings("\u0644\u0627\u0647\u0644\u0644\u062B\u0642", 16),
              (std::vector<std::string>{"bigger", "ghigger"}));
    // Two pairs, one of them the ligature character, and a LAM with no alef after it.
    EXPECT_EQ(EnglishReadings("\uFEFB\u0644\u0644\u0623", 16),
              (std::vector<std::string>{"bgG", "ghgG", "bggH", "ghggH"}));
    EXPECT_EQ(EnglishReadings("\uFEFB\u0644\u0644\u0623", 3).size(), 3u);
    EXPECT_EQ(EnglishReadings("", 16), (std::vector<std::string>{""}));
    EXPECT_EQ(EnglishReadings("\u0644", 16), (std::vector<std::string>{"g"})) << "LAM at the end";
}
