// The 33 key pairs and everything derived from them.
#include "keymap.h"

#include <bit>
#include <cstring>

const std::array<KeyPair, 33> KeyPairs{{
    {'\'', 0xD8, u'\u0637'}, // TAH
    {',', 0xE6, u'\u0648'},  // WAW
    {'.', 0xD2, u'\u0632'},  // ZAIN
    {'/', 0xD9, u'\u0638'},  // ZAH
    {';', 0xDF, u'\u0643'},  // KAF
    {'[', 0xCC, u'\u062C'},  // JEEM
    {'\\', 0xD0, u'\u0630'}, // THAL (on the backslash key, not the grave accent)
    {']', 0xCF, u'\u062F'},  // DAL
    {'a', 0xD4, u'\u0634'},  // SHEEN
    {'c', 0xC4, u'\u0624'},  // WAW WITH HAMZA ABOVE
    {'d', 0xED, u'\u064A'},  // YEH
    {'e', 0xCB, u'\u062B'},  // THEH
    {'f', 0xC8, u'\u0628'},  // BEH
    {'g', 0xE1, u'\u0644'},  // LAM
    {'h', 0xC7, u'\u0627'},  // ALEF
    {'i', 0xE5, u'\u0647'},  // HEH
    {'j', 0xCA, u'\u062A'},  // TEH
    {'k', 0xE4, u'\u0646'},  // NOON
    {'l', 0xE3, u'\u0645'},  // MEEM
    {'m', 0xC9, u'\u0629'},  // TEH MARBUTA
    {'n', 0xEC, u'\u0649'},  // ALEF MAKSURA
    {'o', 0xCE, u'\u062E'},  // KHAH
    {'p', 0xCD, u'\u062D'},  // HAH
    {'q', 0xD6, u'\u0636'},  // DAD
    {'r', 0xDE, u'\u0642'},  // QAF
    {'s', 0xD3, u'\u0633'},  // SEEN
    {'t', 0xDD, u'\u0641'},  // FEH
    {'u', 0xDA, u'\u0639'},  // AIN
    {'v', 0xD1, u'\u0631'},  // REH
    {'w', 0xD5, u'\u0635'},  // SAD
    {'x', 0xC1, u'\u0621'},  // HAMZA
    {'y', 0xDB, u'\u063A'},  // GHAIN
    {'z', 0xC6, u'\u0626'},  // YEH WITH HAMZA ABOVE
}};

const KeyMap EnglishToArabic(KeyMap::Side::English);
const KeyMap ArabicToEnglish(KeyMap::Side::Arabic);

namespace {
constexpr char16_t ArabicBlockStart = 0x0600;
}

// The pair table is indexed by two bytes read as one little-endian word.
static_assert(std::endian::native == std::endian::little);

KeyMap::KeyMap(Side from) {
    for (unsigned i = 0; i < bytes_.size(); ++i)
        bytes_[i] = static_cast<unsigned char>(i);
    for (unsigned i = 0; i < ascii_.size(); ++i)
        ascii_[i] = static_cast<char16_t>(i);
    for (unsigned i = 0; i < arabicBlock_.size(); ++i)
        arabicBlock_[i] = static_cast<char16_t>(ArabicBlockStart + i);

    for (const KeyPair& key : KeyPairs) {
        if (from == Side::English) {
            bytes_[key.english] = key.arabic;
            ascii_[key.english] = key.unicode;
        } else {
            bytes_[key.arabic] = key.english;
            arabicBlock_[key.unicode - ArabicBlockStart] = key.english;
        }
    }
}

std::optional<unsigned char> KeyMap::entry(unsigned char byte) const {
    // The two sides are disjoint, so an entry never maps a byte to itself.
    if (bytes_[byte] == byte)
        return std::nullopt;
    return bytes_[byte];
}

char16_t KeyMap::apply(char16_t unit) const {
    if (unit < ascii_.size())
        return ascii_[unit];
    if (unit >= ArabicBlockStart && unit < ArabicBlockStart + arabicBlock_.size())
        return arabicBlock_[unit - ArabicBlockStart];
    return unit;
}

const std::uint16_t* KeyMap::pairTable() const {
    // 128 KiB: built only by the byte form, which the window never uses.
    std::call_once(pairsBuilt_, [this] {
        pairs_ = std::make_unique<std::uint16_t[]>(0x10000);
        for (unsigned pair = 0; pair < 0x10000; ++pair)
            pairs_[pair] = static_cast<std::uint16_t>(bytes_[pair & 0xFF] | bytes_[pair >> 8] << 8);
    });
    return pairs_.get();
}

void ConvertKeys(std::string_view text, const KeyMap& direction, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* to = reinterpret_cast<unsigned char*>(out);
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (n >= 64) {
        // Two bytes per lookup, four lookups per step; memcpy keeps the loads and stores
        // alignment- and aliasing-safe and compiles to plain moves.
        const std::uint16_t* pairs = direction.pairTable();
        for (; i + 8 <= n; i += 8) {
            std::uint16_t word[4];
            std::memcpy(word, in + i, 8);
            for (std::uint16_t& w : word)
                w = pairs[w];
            std::memcpy(to + i, word, 8);
        }
    }
    for (; i < n; ++i)
        to[i] = direction.apply(in[i]);
}

AnsiString ConvertKeys(const AnsiString& text, const KeyMap& direction) {
    AnsiString result(text.size(), '\0');
    ConvertKeys(text, direction, result.data());
    return result;
}

namespace {
template <typename String> void convertUnits(String& text, const KeyMap& direction) {
    for (auto& unit : text) {
        // A unit outside 16 bits (wchar_t on Linux) is never a key character.
        if (static_cast<std::uint32_t>(unit) <= 0xFFFF)
            unit = static_cast<typename String::value_type>(
                direction.apply(static_cast<char16_t>(unit)));
    }
}
} // namespace

std::u16string ConvertKeys(const std::u16string& text, const KeyMap& direction) {
    std::u16string result = text;
    convertUnits(result, direction);
    return result;
}

std::wstring ConvertKeys(const std::wstring& text, const KeyMap& direction) {
    std::wstring result = text;
    convertUnits(result, direction);
    return result;
}

std::wstring ConvertKeys(std::wstring&& text, const KeyMap& direction) {
    convertUnits(text, direction);
    return std::move(text);
}
