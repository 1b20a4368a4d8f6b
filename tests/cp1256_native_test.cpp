// The UTF-16 form gives, for every Windows-1256 byte, what the byte form gives (glibc iconv).
#include "keymap.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// Owns one iconv handle for one direction of conversion. Copying is deleted because the destructor
// closes the handle, and a second owner would close it again.
class Codec {
  public:
    Codec(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Codec() {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // One character in, its bytes out; empty when it has no mapping.
    std::string convert(std::string in) {
        // Room for one character's result. iconv counts outLeft down as it writes, so a two-byte
        // result leaves 6 of the 8, and the resize below cuts the string to 2.
        std::string out(8, '\0');
        char* inPtr = in.data();
        char* outPtr = out.data();
        size_t inLeft = in.size(), outLeft = out.size();
        // With null buffers iconv only puts the handle back into its initial state, so nothing of
        // an earlier, perhaps failed, call carries over.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return {};
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t handle_;
};

char16_t decodeUtf16le(const std::string& utf16) {
    EXPECT_EQ(utf16.size(), 2u);
    // Low byte first: 0x27 0x06 gives 0x0627. Without the casts to unsigned char a byte of 0x80 or
    // more could be negative and its sign bits would overwrite the high half.
    return static_cast<char16_t>(static_cast<unsigned char>(utf16[0]) |
                                 static_cast<unsigned char>(utf16[1]) << 8);
}

std::string encodeUtf16le(char16_t unit) {
    return {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
}

} // namespace

TEST(Cp1256, EveryByteConvertsAlikeAsByteAndAsCodePoint) {
    Codec decode("UTF-16LE", "CP1256");
    Codec encode("CP1256", "UTF-16LE");
    ASSERT_TRUE(decode.ok() && encode.ok()) << "glibc iconv lacks CP1256";
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        for (int b = 0; b < 256; ++b) {
            const AnsiString byte(1, static_cast<char>(b));
            const std::string utf16 = decode.convert(byte);
            ASSERT_FALSE(utf16.empty()) << "byte " << b << " has no meaning in CP1256";
            const char16_t converted =
                ConvertKeys(std::u16string(1, decodeUtf16le(utf16)), *map)[0];
            // The converted character goes back to a byte before the comparison, so both forms are
            // judged in CP1256.
            EXPECT_EQ(encode.convert(encodeUtf16le(converted)), ConvertKeys(byte, *map))
                << "byte " << b;
        }
    }
}

TEST(Cp1256, TheTableCodePointsAreTheArabicBytesMeanings) {
    Codec decode("UTF-16LE", "CP1256");
    ASSERT_TRUE(decode.ok());
    for (const KeyPair& key : KeyPairs)
        EXPECT_EQ(decodeUtf16le(decode.convert(AnsiString(1, static_cast<char>(key.arabic)))),
                  key.unicode)
            << "Arabic byte " << int(key.arabic);
}
