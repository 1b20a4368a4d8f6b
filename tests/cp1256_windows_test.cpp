// The UTF-16 form gives, for every Windows-1256 byte, what the byte form gives (Windows' own
// code page tables, so this holds whatever the system code page is).
#include "keymap.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {
constexpr UINT Arabic = 1256;
}

TEST(Cp1256, EveryByteConvertsAlikeAsByteAndAsCodePoint) {
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t unit = 0;
            ASSERT_EQ(MultiByteToWideChar(Arabic, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1), 1)
                << b;
            const std::wstring converted = ConvertKeys(std::wstring(1, unit), *map);
            char back = 0;
            BOOL lossy = FALSE;
            ASSERT_EQ(WideCharToMultiByte(Arabic, WC_NO_BEST_FIT_CHARS, converted.data(), 1, &back,
                                          1, nullptr, &lossy),
                      1)
                << b;
            EXPECT_FALSE(lossy) << b;
            EXPECT_EQ(back, ConvertKeys(AnsiString(1, byte), *map)[0]) << "byte " << b;
        }
    }
}
