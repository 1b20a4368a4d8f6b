// UTF-16 through the converter's UTF-8 and back, losslessly.
#include "fixtext.h"

#include "language.h"
#include "stream.h"
#include "utf16.h"

namespace {

// Writes the text out as UTF-16 bytes, decodes them to UTF-8, runs the converter once over the
// whole of it and rebuilds wide characters from what comes back. Whether anything changed, and
// which way, is found by comparing the two texts.
std::size_t arabicLetters(const std::wstring& text) {
    std::size_t letters = 0;
    for (const wchar_t unit : text)
        letters += language::IsLetter(static_cast<char32_t>(unit));
    return letters;
}

} // namespace

FixedText FixText(const std::wstring& text, Lexicon* lexicon) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Low byte first: U+0628 goes in as 28, 06, and the last loop joins its pairs in that same
        // order.
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((text[i] >> 8) & 0xFF);
    }
    std::string utf8;
    Utf16Decoder decoder(true);
    decoder.Append(bytes, true, utf8);
    StreamConverter converter({Target::Auto, Keys::Layout, Encoding::Utf8}, lexicon);
    const std::string converted(converter.Feed(utf8, true));
    std::string back;
    AppendUtf8AsUtf16(converted, true, back);
    FixedText fixed;
    fixed.text.resize(back.size() / 2);
    for (std::size_t i = 0; i < fixed.text.size(); ++i)
        fixed.text[i] = static_cast<wchar_t>(static_cast<unsigned char>(back[2 * i]) |
                                             static_cast<unsigned char>(back[2 * i + 1]) << 8);
    fixed.changed = fixed.text != text;
    // Strictly more, so equal counts, as in unchanged text, give false.
    fixed.towardsArabic = arabicLetters(fixed.text) > arabicLetters(text);
    return fixed;
}
