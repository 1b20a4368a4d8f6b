// Fuzzes ConvertKeys: lengths, the inverse on one-sided text, and bytes against code points.
#include "implementations.h"
#include "keymap.h"

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Filled once by LLVMFuzzerInitialize before the first input and only read after that; decode
// indexes it by byte value.
std::array<char16_t, 256> cp1256;

void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

std::u16string decode(const AnsiString& text) {
    std::u16string units(text.size(), u'\0');
    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char
    // is signed.
    for (std::size_t i = 0; i < text.size(); ++i)
        units[i] = cp1256[static_cast<unsigned char>(text[i])];
    return units;
}

bool hasEntryIn(const AnsiString& text, const KeyMap& map) {
    for (char c : text)
        if (map.entry(static_cast<unsigned char>(c)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SayWhichImplementations("keymap_fuzz");
    // Windows-1256 as glibc knows it, one byte at a time.
    iconv_t codec = iconv_open("UTF-16LE", "CP1256");
    if (codec == reinterpret_cast<iconv_t>(-1))
        fail("no CP1256 in iconv");
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[4];
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // One UTF-16 unit takes 2 of the 4 bytes in out, so exactly 2 must remain; a surrogate
        // pair would leave 0.
        if (iconv(codec, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            outLeft != 2)
            fail("a CP1256 byte without one code point");
        // UTF-16LE puts the low byte first: 0xC7 comes out as 27 06 and is stored as 0x0627.
        cp1256[b] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                          static_cast<unsigned char>(out[1]) << 8);
    }
    iconv_close(codec);
    return 0;
}

namespace {
int testOne(const std::uint8_t* data, std::size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        const AnsiString bytes = ConvertKeys(text, *map);
        if (bytes.size() != text.size())
            fail("length changed");
        // Converting then decoding must equal decoding then converting, which ties the byte
        // overload to the UTF-16 one for the same map.
        if (ConvertKeys(decode(text), *map) != decode(bytes))
            fail("bytes and code points disagree");
    }
    // The way back acts on whatever has an entry in its own map, including bytes the first
    // conversion left alone, so the round trip is demanded only of text with no such byte.
    if (!hasEntryIn(text, ArabicToEnglish) &&
        ConvertKeys(ConvertKeys(text, EnglishToArabic), ArabicToEnglish) != text)
        fail("English-only text did not come back");
    if (!hasEntryIn(text, EnglishToArabic) &&
        ConvertKeys(ConvertKeys(text, ArabicToEnglish), EnglishToArabic) != text)
        fail("Arabic-only text did not come back");

    // The same bytes read as UTF-16 units: never a change of length, never a unit outside the keys.
    std::u16string units(size / 2, u'\0');
    // Copying avoids reading data through a char16_t pointer it may not be aligned for. An odd
    // last byte is dropped: 5 bytes make 2 units.
    std::memcpy(units.data(), data, units.size() * 2);
    for (const KeyMap* map : {&EnglishToArabic, &ArabicToEnglish}) {
        const std::u16string converted = ConvertKeys(units, *map);
        if (converted.size() != units.size())
            fail("UTF-16 length changed");
        for (std::size_t i = 0; i < units.size(); ++i)
            if (converted[i] != units[i] && map->apply(units[i]) != converted[i])
                fail("a UTF-16 unit changed other than by its key");
    }
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InEachImplementation([&](Implementation) { testOne(data, size); });
    return 0;
}
