// Each implementation against references that share none of its code: the keyboards' own data
// (the 33 seed pairs, the table generated from XKB) and glibc's iconv for UTF-8; and a faster
// implementation against the portable loops, which are the reference for it.
#include "implementation.h"
#include "language.h"
#include "layoutkeys.h"
#include "text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Runs of what each layout types, the lam-alef keys and LAM before each alef among them; now
// and then a character outside them or bytes that are not UTF-8, which stop the faster
// implementations.
std::string randomText(unsigned& seed, std::size_t pieces, bool valid) {
    static const std::vector<std::string> english = {"a", "Z", "b", "B", "T", "G", "g", "h",
                                                     ";", " ", "1", "(", "|", "'", "\n"};
    static const std::vector<std::string> arabic = {
        "\u0627", "\u0644", "\u0623", "\u0625", "\u0622", "\u0633", "\u0639", "\u064E",
        "\u0651", "\u06A4", "\u061F", "\u060C", "\u0640", " ",      "\n"};
    static const std::vector<std::string> rare = {"\u00E9", "\u4E2D", "\U0001F600",
                                                  "\uFEFB", "\u2026", "\u00D7"};
    static const std::vector<std::string> broken = {"\x80",     "\xD8",       "\xFF",
                                                    "\xC0\xAF", "\xD9\x84\n", "\xD9\x84\xD8'"};
    std::string text;
    bool inArabic = false;
    for (std::size_t i = 0; i < pieces; ++i) {
        // Advances the caller's seed, so the same starting value gives the same text again. The
        // pick comes from the upper bits because the low bits of such a generator repeat after a
        // few steps.
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = seed >> 16;
        // Switches sides about once in 23 pieces, so the text comes in runs of one alphabet rather
        // than changing at every character.
        if (pick % 23 == 0)
            inArabic = !inArabic;
        const std::vector<std::string>& from = inArabic ? arabic : english;
        const std::vector<std::string>& odd = valid || pick % 2 ? rare : broken;
        // About one piece in 97 is an odd one. Its index is pick / 97 because pick % 97 is zero
        // here: a pick of 194 is even, so without valid it takes entry 2 of broken, the byte FF.
        text += pick % 97 == 0 ? odd[(pick / 97) % odd.size()] : from[pick % from.size()];
    }
    return text;
}

// UTF-8 decoded by iconv: the code points, or where the first bad sequence starts.
struct Iconv {
    std::u32string codes;
    // Stays npos when iconv takes the whole text, which is also what FirstInvalidUtf8 is expected
    // to give then.
    std::size_t bad = std::string_view::npos;
};
Iconv decode(std::string_view text) {
    // Opened on the first call and kept for the rest of the run, so all the decoding shares one
    // descriptor.
    static const iconv_t handle = iconv_open("UTF-32LE", "UTF-8");
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1));
    // A code point has at least one byte in UTF-8 and exactly four in UTF-32, so four times the
    // input is room enough and iconv cannot stop for want of output. The extra four keep the
    // buffer from being empty for an empty text.
    std::string in(text), out(text.size() * 4 + 4, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // Puts the shared descriptor back in its starting state, whatever the previous call left
    // behind.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    Iconv decoded;
    // On an error iconv leaves inPtr at the start of the sequence it refused, one cut short by the
    // end of the text included, so the distance from the start is the offset to report.
    if (iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        decoded.bad = static_cast<std::size_t>(inPtr - in.data());
    // outPtr marks the end of what was written, so the code points before a bad sequence are still
    // returned. Putting the bytes together by hand makes the result independent of the host's byte
    // order.
    for (const char* p = out.data(); p < outPtr; p += 4)
        decoded.codes.push_back(static_cast<char32_t>(
            static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8 |
            static_cast<unsigned char>(p[2]) << 16 | static_cast<unsigned char>(p[3]) << 24));
    return decoded;
}

std::string utf8(const std::u32string& codes) {
    std::string out;
    for (char32_t code : codes)
        AppendUtf8(code, out);
    return out;
}

// A keyboard's conversion of valid UTF-8, character by character from its keys: towards
// English, LAM and an alef that one key types together go to that key.
std::string byTheKeys(std::string_view text, Keyboard keys, LayoutDirection to) {
    std::map<std::u32string, std::u32string> typed;
    for (const LayoutKey& key : keys) {
        // A zero second character marks a key that types one character; adding it regardless would
        // put a NUL into the map's key.
        std::u32string arabic(1, key.arabic[0]);
        if (key.arabic[1])
            arabic += key.arabic[1];
        const std::u32string english(1, key.english);
        if (to == LayoutDirection::ToArabic)
            typed[english] = arabic;
        else
            typed[arabic] = english;
        // Where a key has a one-character form of what it types, that form leads back to the same
        // key.
        if (to == LayoutDirection::ToEnglish && key.arabicForm)
            typed[std::u32string(1, key.arabicForm)] = english;
    }
    const std::u32string codes = decode(text).codes;
    std::u32string out;
    for (std::size_t i = 0; i < codes.size();) {
        bool found = false;
        // Two characters are tried before one. Otherwise LAM and ALEF would be taken singly, as g
        // and h, and a key that types both would not be found.
        for (std::size_t length : {2, 1}) {
            // At the last character substr gives a shorter string than asked for. The length check
            // refuses it, so that character is left to the turn for one and i does not step past
            // the end.
            const auto it = typed.find(codes.substr(i, length));
            if (i + length <= codes.size() && it != typed.end()) {
                out += it->second;
                i += length;
                found = true;
                break;
            }
        }
        if (!found)
            out += codes[i++];
    }
    return utf8(out);
}

// Every conversion and scan of a text, all in one string.
std::string everything(const std::string& text) {
    std::string all;
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        ConvertText(text, WholeLayout(to), all);
        all += '|';
    }
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        ConvertText(text, *map, all);
        all += '|';
    }
    // The same characters as UTF-16 units.
    std::u16string units;
    for (char32_t code : decode(text).codes) {
        // Splits a code point above FFFF into a surrogate pair. D7C0 is D800 less the 40 that
        // 10000 >> 10 contributes: 1F600 >> 10 is 7D, giving D83D, and its low ten bits are 200,
        // giving DE00.
        if (code > 0xFFFF)
            units += {static_cast<char16_t>(0xD7C0 + (code >> 10)),
                      static_cast<char16_t>(0xDC00 | (code & 0x3FF))};
        else
            units += static_cast<char16_t>(code);
    }
    // Units are appended singly, surrogate halves too. The result is compared with a string made
    // the same way, so it need not be valid UTF-8.
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish})
        for (char16_t unit : ConvertKeys(units, *map))
            AppendUtf8(unit, all);
    all += '|';
    // The whole layout's bytes change in more runs than the pairs'.
    for (const KeyMap* map :
         {&EnglishToArabic, &ArabicToEnglish, &WholeLayout(LayoutDirection::ToArabic),
          &WholeLayout(LayoutDirection::ToEnglish)}) {
        all += ConvertKeys(text, *map);
        all += '|';
    }
    all += std::to_string(FirstInvalidUtf8(text));
    std::vector<LineLetters> lines;
    CountLineLetters(text, lines);
    // The space before each number keeps 1 and 23 from reading the same as 12 and 3.
    for (const LineLetters& line : lines)
        for (std::size_t number : {line.end, line.letters.english, line.letters.arabic}) {
            all += ' ';
            all += std::to_string(number);
        }
    return all;
}

} // namespace

// Compares the two implementations by switching between them within one process. Odd seeds give
// valid text, even ones may hold broken bytes, and a multiple of 300 gives an empty text. The
// tested implementation is active again before each comparison, so a failure leaves it in place
// for the next test.
TEST(Implementation, GivesWhatThePortableLoopsGive) {
    const Implementation tested = ActiveImplementation;
    if (tested == Implementation::Portable)
        GTEST_SKIP() << "the portable loops are the reference";
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        // randomText changes its argument, so it gets a copy and the loop counter stays what the
        // failure message names.
        unsigned state = seed;
        const std::string text = randomText(state, seed % 300, seed % 2);
        UseImplementation(Implementation::Portable);
        const std::string reference = everything(text);
        UseImplementation(tested);
        ASSERT_EQ(everything(text), reference) << "seed " << seed;
    }
}

TEST(Implementation, ConvertsAsTheKeyboardsDataSays) {
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        unsigned state = seed;
        // Valid text only: byTheKeys reads through decode, which would drop everything from the
        // first bad sequence on.
        const std::string text = randomText(state, seed % 200, true);
        for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
            std::string layout, pairs;
            ConvertText(text, WholeLayout(to), layout);
            ASSERT_EQ(layout, byTheKeys(text, LayoutKeys, to)) << "seed " << seed;
            ConvertText(text, to == LayoutDirection::ToArabic ? EnglishToArabic : ArabicToEnglish,
                        pairs);
            ASSERT_EQ(pairs, byTheKeys(text, PairKeys, to)) << "seed " << seed;
        }
    }
}

TEST(Implementation, FindsTheFirstBadByteWhereIconvDoes) {
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        unsigned state = seed;
        // A third of the texts are valid, and for those both sides must answer npos.
        const std::string text = randomText(state, seed % 200, seed % 3 == 0);
        const std::size_t bad = decode(text).bad;
        ASSERT_EQ(FirstInvalidUtf8(text), bad) << "seed " << seed;
        // The conversions find it on their way, whichever way they go.
        for (const KeyMap* map :
             {&WholeLayout(LayoutDirection::ToArabic), &WholeLayout(LayoutDirection::ToEnglish),
              &EnglishToArabic, &ArabicToEnglish}) {
            // The output can be longer than the input, since a one-byte English key may become two
            // bytes of Arabic. This form writes to a bare pointer, so the room must be there
            // beforehand.
            std::string out(ConvertedBound(text.size()), '\0');
            // Reset for each map, because a place already in it would be kept.
            std::size_t found = std::string_view::npos;
            ConvertText(text, *map, out.data(), &found);
            ASSERT_EQ(found, bad) << "seed " << seed;
        }
    }
    // A place found before is kept.
    std::string out(ConvertedBound(1), '\0');
    // The FF below is bad at offset 0, yet the 7 from before must survive.
    std::size_t found = 7;
    ConvertText("\xFF", WholeLayout(LayoutDirection::ToEnglish), out.data(), &found);
    EXPECT_EQ(found, 7u);
}

TEST(Implementation, CountsTheLettersOfEachLineAsIconvReadsThem) {
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        unsigned state = seed;
        const std::string text = randomText(state, seed % 300, true);
        std::vector<LineLetters> lines;
        CountLineLetters(text, lines);
        // Starts with one line, as text before any newline already belongs to a line.
        std::vector<LetterCount> expected(1);
        for (char32_t code : decode(text).codes) {
            if (code == '\n') {
                expected.emplace_back();
                continue;
            }
            // Setting bit 20 folds Z (5A) onto z (7A). It cannot bring in anything else: @ becomes
            // 60, just under a, [ becomes 7B, just over z, and a code above 7F stays above it.
            const char32_t small = code | 0x20;
            expected.back().english += small >= 'a' && small <= 'z';
            expected.back().arabic += language::IsLetter(code);
        }
        if (text.empty() || text.back() == '\n')
            expected.pop_back(); // no line after the last newline
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the size
        // of one.
        ASSERT_EQ(lines.size(), expected.size()) << "seed " << seed;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].letters.english, expected[k].english) << "seed " << seed;
            EXPECT_EQ(lines[k].letters.arabic, expected[k].arabic) << "seed " << seed;
        }
    }
}

TEST(Implementation, IsChosenByNameOrNotAtAll) {
    const Implementation before = ActiveImplementation;
    EXPECT_EQ(ChooseImplementation("portable"), std::nullopt);
    EXPECT_EQ(ActiveImplementation, Implementation::Portable);
    const std::optional<std::string> unknown = ChooseImplementation("sse9");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, "'sse9': no such implementation (there are portable, ssse3, avx, avx512)");
    EXPECT_EQ(ActiveImplementation, Implementation::Portable) << "an unknown name changes nothing";
    for (Implementation implementation :
         {Implementation::Ssse3, Implementation::Avx, Implementation::Avx512}) {
        const std::string name = NameOf(implementation);
        // A null reason means the implementation can run here, and choosing it must then succeed;
        // otherwise the refusal must carry the same reason after the name.
        if (const char* why = WhyNotHere(implementation))
            EXPECT_EQ(ChooseImplementation(name), name + ": " + why);
        else
            EXPECT_EQ(ChooseImplementation(name), std::nullopt);
    }
    // The loop leaves the last implementation that could be chosen active, so the one in use at
    // the start is put back for the tests that follow.
    UseImplementation(before);
}
