// The key maps and ConvertKeys, byte and UTF-16 forms; built natively and for Windows.
#include "keymap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Takes ints because a value such as 0xE1 in a list of char would be a narrowing error where char
// is signed. Appending one by one also keeps zero bytes, at which a string literal would end.
AnsiString bytes(std::initializer_list<int> values) {
    AnsiString text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

std::set<int> englishSide() {
    std::set<int> side;
    for (const KeyPair& key : KeyPairs)
        side.insert(key.english);
    return side;
}

// A set drops duplicates, so its size shows whether two keys share an Arabic byte.
std::set<int> arabicSide() {
    std::set<int> side;
    for (const KeyPair& key : KeyPairs)
        side.insert(key.arabic);
    return side;
}

} // namespace

// The literal holds 8 punctuation keys and 25 letters, 33 in all, the same count the Arabic side
// must have. Comparing whole sets catches an extra key as well as a missing one.
TEST(KeyMapTable, EnglishSideIsEightPunctuationKeysAndEveryLowerCaseLetterButB) {
    std::set<int> expected;
    for (char c : std::string("',./;[\\]acdefghijklmnopqrstuvwxyz"))
        expected.insert(static_cast<unsigned char>(c));
    EXPECT_EQ(englishSide(), expected);
}

TEST(KeyMapTable, ArabicSideLeavesOutTheOtherCp1256LettersAndSymbols) {
    const std::set<int> arabic = arabicSide();
    EXPECT_EQ(arabic.size(), 33u);
    // These lie among the Arabic letters in Windows-1256 without being keys of the table: three
    // forms of alef, the tatweel, the multiplication sign and accented Latin letters.
    for (int notAKey : {0xC2, 0xC3, 0xC5, 0xDC, 0xD7, 0xE0, 0xE2, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB})
        EXPECT_EQ(arabic.count(notAKey), 0u) << std::hex << notAKey;
    for (int byte : arabic)
        EXPECT_GE(byte, 0xC1) << "Arabic letters sit in 0xC1..0xED";
}

TEST(KeyMap, EntriesAreExactlyTheTableAndTheMapsAreEachOthersInverse) {
    const std::set<int> english = englishSide();
    const std::set<int> arabic = arabicSide();
    // Counts in an int, since an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto toArabic = EnglishToArabic.entry(byte);
        const auto toEnglish = ArabicToEnglish.entry(byte);
        EXPECT_EQ(toArabic.has_value(), english.count(b) == 1) << b;
        EXPECT_EQ(toEnglish.has_value(), arabic.count(b) == 1) << b;
        // Going over and back must return the starting byte. Checked from both sides, this rules
        // out two keys sharing one counterpart, which would make the way back ambiguous.
        if (toArabic) {
            EXPECT_EQ(arabic.count(*toArabic), 1u) << b;
            EXPECT_EQ(ArabicToEnglish.entry(*toArabic), byte) << b;
        }
        if (toEnglish) {
            EXPECT_EQ(EnglishToArabic.entry(*toEnglish), byte) << b;
        }
    }
}

struct Case {
    const char* what;
    const KeyMap& map;
    AnsiString input;
    AnsiString expected;
};

TEST(ConvertKeys, Cases) {
    // One byte becomes one byte: h gives C7, g gives E1 and the space stays, so 12 keys make the
    // 12 bytes below.
    const AnsiString greetingKeys = "hgsghl ugd;l";
    const AnsiString greeting =
        bytes({0xC7, 0xE1, 0xD3, 0xE1, 0xC7, 0xE3, 0x20, 0xDA, 0xE1, 0xED, 0xDF, 0xE3});
    // Upper-case letters have no entry of their own and are not folded to lower case, so they pass
    // through like the digits.
    const AnsiString untouchedByEnglish = "ABCXYZ b`0123456789 -=!@#$%^&*()_+{}|:\"<>?~";
    const AnsiString notKeysInArabic =
        bytes({0xC2, 0xC3, 0xC5, 0xDC, 0xD7, 0xE0, 0xE2, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xA1, 0xBF});
    // The strings carry their length, so the last case shows that a conversion goes on past a zero
    // byte: 00 61 FF 80 must become 00 D4 FF 80.
    const std::vector<Case> cases = {
        {"empty to Arabic", EnglishToArabic, "", ""},
        {"empty to English", ArabicToEnglish, "", ""},
        {"greeting to Arabic", EnglishToArabic, greetingKeys, greeting},
        {"greeting back to English", ArabicToEnglish, greeting, greetingKeys},
        {"upper case, b, grave, digits, space and other punctuation", EnglishToArabic,
         untouchedByEnglish, untouchedByEnglish},
        {"line breaks to Arabic", EnglishToArabic, "hg\r\nhg\r\n",
         bytes({0xC7, 0xE1, 13, 10, 0xC7, 0xE1, 13, 10})},
        {"line breaks to English", ArabicToEnglish, bytes({0xC7, 13, 10, 0xE1}), "h\r\ng"},
        {"Arabic bytes pass to Arabic", EnglishToArabic, greeting, greeting},
        {"English keys pass to English", ArabicToEnglish, greetingKeys, greetingKeys},
        {"other Arabic letters and symbols pass to English", ArabicToEnglish, notKeysInArabic,
         notKeysInArabic},
        {"NUL and high bytes kept", EnglishToArabic, bytes({0, 'a', 0xFF, 0x80}),
         bytes({0, 0xD4, 0xFF, 0x80})},
    };
    for (const Case& c : cases) {
        // Copied before the call, so that a conversion writing into its argument's storage would
        // show.
        const AnsiString input = c.input;
        EXPECT_EQ(ConvertKeys(c.input, c.map), c.expected) << c.what;
        EXPECT_EQ(c.input, input) << c.what << ": input changed";
    }
}

// A round trip works when the text holds nothing from the side it is converted to. Such a byte
// would pass the first conversion unchanged and then be changed by the second, as if it had come
// from a key.
TEST(ConvertKeys, OneSidedTextRoundTripsAndMixedTextDoesNot) {
    const std::set<int> english = englishSide();
    const std::set<int> arabic = arabicSide();
    AnsiString noArabic, noEnglish;
    for (int b = 0; b < 256; ++b) {
        if (!arabic.count(b))
            noArabic.push_back(static_cast<char>(b));
        if (!english.count(b))
            noEnglish.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(ConvertKeys(ConvertKeys(noArabic, EnglishToArabic), ArabicToEnglish), noArabic);
    EXPECT_EQ(ConvertKeys(ConvertKeys(noEnglish, ArabicToEnglish), EnglishToArabic), noEnglish);

    // h becomes C7 while E1 stays. On the way back C7 gives h, but E1 gives g, so the LAM is lost.
    const AnsiString mixed = bytes({'h', 0xE1}); // "h" then LAM
    EXPECT_EQ(ConvertKeys(ConvertKeys(mixed, EnglishToArabic), ArabicToEnglish), "hg");
}

namespace {
// What the seed pairs make of a Windows-1256 byte or a UTF-16 unit, looked up in them.
template <typename Unit> Unit bySeedPairs(Unit unit, const KeyMap& map) {
    for (const KeyPair& pair : KeyPairs) {
        // The size of the unit decides which Arabic code applies, the Windows-1256 byte or the
        // Unicode one.
        const Unit arabic = sizeof(Unit) == 1 ? Unit(pair.arabic) : Unit(pair.unicode);
        if (&map == &EnglishToArabic && pair.english == unit)
            return arabic;
        if (&map == &ArabicToEnglish && arabic == unit)
            return pair.english;
    }
    return unit;
}
} // namespace

TEST(ConvertKeys, EveryLengthAndPositionIsDecidedByItsOwnByte) {
    // Long texts go many bytes at a time (two, 16 or 64 by the implementation); the edges and
    // tail must agree with the byte-by-byte rule at every position.
    std::mt19937 random(1256);
    // Lengths up to 299 give an empty text, texts shorter than a block, and several blocks of 64
    // followed by a tail of any size from 0 to 63. The fixed seed repeats the same texts in each
    // run.
    for (std::size_t length = 0; length < 300; ++length) {
        AnsiString text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
            const AnsiString result = ConvertKeys(text, *map);
            ASSERT_EQ(result.size(), length);
            for (std::size_t i = 0; i < length; ++i) {
                const auto in = static_cast<unsigned char>(text[i]);
                ASSERT_EQ(static_cast<unsigned char>(result[i]), bySeedPairs(in, *map))
                    << "length " << length << " position " << i;
            }
        }
    }
}

TEST(ConvertKeysUtf16, MapsTheKeysAndKeepsEveryOtherUnit) {
    const std::u16string input =
        u"hgsghl ugd;l\r\nABC b` \u0622\u0623\u0625\u0640 \u4E2D\U0001F600";
    const std::u16string expected =
        u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645\r\nABC b` "
        u"\u0622\u0623\u0625\u0640 \u4E2D\U0001F600";
    EXPECT_EQ(ConvertKeys(input, EnglishToArabic), expected);
    // The way back is exact because the input has no Arabic key letters: its alef forms and
    // tatweel are not in the table.
    EXPECT_EQ(ConvertKeys(expected, ArabicToEnglish), input);

    // Units are converted on their own, so a surrogate half without its partner is kept like any
    // other unit that is not a key. 06FF and 0700 sit on either side of the end of the Arabic
    // block.
    const std::u16string loneSurrogates = {0xD83D, u'a', 0xDE00, 0xFFFF, 0x06FF, 0x0700};
    const std::u16string converted = ConvertKeys(loneSurrogates, EnglishToArabic);
    EXPECT_EQ(converted, (std::u16string{0xD83D, 0x0634, 0xDE00, 0xFFFF, 0x06FF, 0x0700}));
    EXPECT_EQ(ConvertKeys(loneSurrogates, ArabicToEnglish), loneSurrogates);
}

TEST(ConvertKeysUtf16, EveryLengthAndPositionIsDecidedByItsOwnUnit) {
    // Units of both sides, their neighbours, and the edges of the ranges the tables cover.
    std::mt19937 random(1256);
    // 0061, 0161 and 0661 share their low byte, so a conversion that looked at that byte alone
    // would change all three and be caught.
    const std::u16string others = {0x007F, 0x0080, 0x05FF, 0x0700, 0x0627, 0x0670,
                                   0xD83D, 0xFFFF, 0x0061, 0x0161, 0x0661, 0xFEFB};
    for (std::size_t length = 0; length < 300; ++length) {
        std::u16string text(length, u'\0');
        for (char16_t& unit : text) {
            const unsigned pick = random();
            // The remainder chooses the source and the quotient the unit, so the two choices do
            // not depend on each other. The ranges are 20 to 7F and 600 to 6FF.
            unit = pick % 3 == 0   ? static_cast<char16_t>(0x20 + pick / 3 % 0x60)
                   : pick % 3 == 1 ? static_cast<char16_t>(0x600 + pick / 3 % 0x100)
                                   : others[pick / 3 % others.size()];
        }
        for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
            // The window converts its wide string where it lies.
            const std::u16string result = ConvertKeys(text, *map);
            // The wide string is copied unit by unit, so it has the same length and positions even
            // where wchar_t has 32 bits.
            const std::wstring wide = ConvertKeys(std::wstring(text.begin(), text.end()), *map);
            ASSERT_EQ(result.size(), length);
            ASSERT_EQ(std::u16string(wide.begin(), wide.end()), result);
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(result[i], bySeedPairs(text[i], *map))
                    << "length " << length << " position " << i;
        }
    }
}

TEST(ConvertKeysUtf16, ALongTextOfEveryUnitIsDecidedByItsOwnUnit) {
    // Long enough for the table of every unit that long texts are converted by, eight at a time,
    // and a tail.
    std::u16string text(0x20000 + 7, u'\0');
    // An odd multiplier permutes the values modulo 65536, so the first 65536 positions hold every
    // unit once and the next 65536 hold them again. The 7 left over are the tail.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(i * 40503u);
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        const std::u16string result = ConvertKeys(text, *map);
        ASSERT_EQ(result.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(result[i], bySeedPairs(text[i], *map)) << "position " << i;
    }
}

TEST(ConvertKeysUtf16, WideStringsAgreeWithUtf16) {
    const std::u16string text = u"hello \u0627\u0644 \U0001F600";
    const std::wstring wide(text.begin(), text.end());
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        const std::u16string narrow = ConvertKeys(text, *map);
        // A named string must be left as it was and converted into a new one, while the temporary
        // in the next check may be converted in place; both must give the same text.
        EXPECT_EQ(ConvertKeys(wide, *map), std::wstring(narrow.begin(), narrow.end()));
        EXPECT_EQ(ConvertKeys(std::wstring(wide), *map),
                  std::wstring(narrow.begin(), narrow.end()));
    }
}
