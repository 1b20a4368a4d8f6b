// The two keyboard-layout maps (US English keys <-> Arabic letters) and the key-by-key conversion.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Text as Windows-1256 bytes; any byte value may occur, line breaks are "\r\n".
using AnsiString = std::string;

// One key: the character the US layout gives, the Windows-1256 byte of the Arabic letter on the
// same key, and that letter's code point.
struct KeyPair {
    unsigned char english;
    unsigned char arabic;
    char16_t unicode;
};

extern const std::array<KeyPair, 33> KeyPairs;

// For every byte value either a replacement or no entry; also the same map on UTF-16 units.
class KeyMap {
  public:
    enum class Side { English, Arabic };
    explicit KeyMap(Side from);
    KeyMap(const KeyMap&) = delete;
    KeyMap& operator=(const KeyMap&) = delete;

    std::optional<unsigned char> entry(unsigned char byte) const;
    unsigned char apply(unsigned char byte) const { return bytes_[byte]; }
    char16_t apply(char16_t unit) const;

    // Two input bytes (little-endian) at a time; built on first use.
    const std::uint16_t* pairTable() const;

  private:
    std::array<unsigned char, 256> bytes_;    // identity where there is no entry
    std::array<char16_t, 0x80> ascii_;        // U+0000..U+007F
    std::array<char16_t, 0x100> arabicBlock_; // U+0600..U+06FF
    mutable std::once_flag pairsBuilt_;
    mutable std::unique_ptr<std::uint16_t[]> pairs_;
};

extern const KeyMap EnglishToArabic;
extern const KeyMap ArabicToEnglish;

// A new text of the same length; each position decided by the input at that position alone.
AnsiString ConvertKeys(const AnsiString& text, const KeyMap& direction);
// The same into a caller's buffer of text.size() bytes (may be text.data() itself).
void ConvertKeys(std::string_view text, const KeyMap& direction, char* out);
std::u16string ConvertKeys(const std::u16string& text, const KeyMap& direction);
std::wstring ConvertKeys(const std::wstring& text, const KeyMap& direction);
// A text nobody else holds is converted where it lies: one copy of a long text fewer.
std::wstring ConvertKeys(std::wstring&& text, const KeyMap& direction);
