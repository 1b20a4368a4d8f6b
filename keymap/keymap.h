// A layout pair's conversion in one direction, made from its keys; and the window's 33 key
// pairs (US English keys <-> Arabic letters), converted key by key.
#pragma once

#include "avx512.h"
#include "keyboard.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// The same 33 keys as a keyboard.
extern const std::array<LayoutKey, 33> PairKeys;

// Everything a conversion looks up, made from a keyboard and a direction: a character at a time
// (a Windows-1256 byte, a UTF-16 unit), and UTF-8 text (keymap/text.h).
class KeyMap {
  public:
    KeyMap(Keyboard keys, LayoutDirection to);
    KeyMap(const KeyMap&) = delete;
    KeyMap& operator=(const KeyMap&) = delete;

    LayoutDirection direction() const { return to_; }

    // For every byte either a replacement or no entry: keys whose characters Windows-1256 has.
    std::optional<unsigned char> entry(unsigned char byte) const;
    unsigned char apply(unsigned char byte) const { return bytes_[byte]; }
    const unsigned char* byteTable() const { return bytes_.data(); }
    // Two input bytes (little-endian) at a time; built on first use.
    const std::uint16_t* pairTable() const;
    // The keys' characters of ASCII and the Arabic block, a UTF-16 unit at a time.
    char16_t apply(char16_t unit) const;
    // The units of `text` from the start, many at a time where the implementation in use can,
    // or by a table of every unit where the text is long enough to pay for building it; returns
    // how many it converted.
    std::size_t applyFast(const char16_t* text, std::size_t n, char16_t* to) const;

    // The UTF-8 tables; built on first use, by the programs that convert UTF-8.
    struct Utf8 {
        // What each ASCII character becomes, copied as one word: the length lands after the
        // bytes and is written over by what follows.
        struct Replacement {
            char bytes[7];
            unsigned char length;
        };
        std::array<Replacement, 128> ascii{};
        // The same for two ASCII characters at once, by the first and the second times 128: the
        // bytes (at most eight) and their length.
        std::vector<std::uint64_t> asciiPairs;
        std::vector<unsigned char> asciiPairLengths;
        // The key of each character of the Arabic block by its lead byte's two low bits and the
        // byte after it; Kept where no key types it, 0 for anything else and where the character
        // is looked up the long way. LAM is marked where an alef may follow it: each alef is the
        // block's first lead byte and a byte, and lamAlefAfterLead has the key for that byte.
        static constexpr char LamMark = 1, Kept = 2;
        std::array<char, 4 * 256> block{};
        std::array<char, 256> lamAlefAfterLead{};
        char lam = 0;
        // The rest, looked up the long way: characters beyond ASCII and the block, LAM and the
        // alef after it that one key types, and the ligature characters of those pairs.
        std::vector<std::pair<char32_t, char>> others;
        std::vector<std::pair<char32_t, char>> lamAlefs;
        std::vector<std::pair<char32_t, char32_t>> ligatureAlefs;
        // The same for the AVX-512 implementation, where every replacement fits it.
        Avx512ToArabicTable avx512ToArabic{};
        Avx512ToEnglishTable avx512ToEnglish{};
        bool avx512 = false;

        char key(char32_t code) const;        // towards English: the key typing `code`, or 0
        char lamAlefKey(char32_t alef) const; // the key typing LAM and `alef`, or 0
        char32_t ligatureAlef(char32_t form) const;
    };
    const Utf8& utf8() const {
        if (const Utf8* built = utf8Ready_.load(std::memory_order_acquire))
            return *built;
        return buildUtf8();
    }

  private:
    const Utf8& buildUtf8() const;

    Keyboard keys_;
    LayoutDirection to_;
    std::array<unsigned char, 256> bytes_;    // identity where there is no entry
    std::array<char16_t, 0x80> ascii_;        // U+0000..U+007F
    std::array<char16_t, 0x100> arabicBlock_; // U+0600..U+06FF
    mutable std::once_flag pairsBuilt_;
    mutable std::unique_ptr<std::uint16_t[]> pairs_;
    mutable std::once_flag unitsBuilt_;
    mutable std::unique_ptr<char16_t[]> units_; // every UTF-16 unit's replacement
    mutable std::once_flag utf8Built_;
    mutable std::unique_ptr<Utf8> utf8_;
    mutable std::atomic<const Utf8*> utf8Ready_{nullptr};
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
std::u16string ConvertKeys(std::u16string&& text, const KeyMap& direction);
