// The 33 key pairs, and the tables of a conversion made from a keyboard.
#include "keymap.h"

#include "implementation.h"
#include "language.h"
#include "shuffle.h"

#include <bit>
#include <cstring>
#include <span>

constexpr std::array<KeyPair, 33> KeyPairs{{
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

namespace {
constexpr std::array<LayoutKey, 33> pairKeys() {
    std::array<LayoutKey, 33> keys{};
    for (std::size_t i = 0; i < KeyPairs.size(); ++i)
        keys[i] = {KeyPairs[i].english, {KeyPairs[i].unicode, 0}, 0};
    return keys;
}

constexpr bool bytesAreTheCodePages() {
    for (const KeyPair& key : KeyPairs)
        if (language::CodePageByte(key.unicode) != key.arabic)
            return false;
    return true;
}
static_assert(bytesAreTheCodePages(), "each pair's byte is its letter in Windows-1256");

constexpr char32_t ArabicBlockStart = language::BlockStart;

// Sixteen 16-bit lookups stored as two 16-byte vectors, where the compiler has 16-byte registers
// for its generic vectors (no processor's instructions named). The loads and stores are the table
// loops' bound, not the arithmetic: the input is read four bytes a load, and both vectors are
// built before either is stored (together a fifth faster than a load per lookup and a store per
// vector as it is built). Elsewhere (32-bit x86 without SSE2) the vectors would go through the
// stack a byte at a time, so each lookup is stored on its own.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool SixteenByteStores = true;
#else
constexpr bool SixteenByteStores = false;
#endif
using Units8 = std::uint16_t __attribute__((vector_size(16)));

template <typename Lookup> void storeSixteen(Lookup at, void* to) {
    if constexpr (SixteenByteStores) {
        const Units8 first = {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
        const Units8 second = {at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15)};
        std::memcpy(to, &first, sizeof first);
        std::memcpy(static_cast<char*>(to) + sizeof first, &second, sizeof second);
    } else {
        for (unsigned k = 0; k < 16; ++k) {
            const std::uint16_t one = at(k);
            std::memcpy(static_cast<char*>(to) + 2 * k, &one, 2);
        }
    }
}

// The input's k-th 16-bit word, loaded with its neighbour.
inline std::uint16_t wordAt(const void* from, unsigned k) {
    std::uint32_t four;
    std::memcpy(&four, static_cast<const char*>(from) + 4 * (k / 2), 4);
    return static_cast<std::uint16_t>(k % 2 ? four >> 16 : four);
}

// The shuffles' instruction set the active implementation runs: AVX's for AVX-512 too.
Shuffle shuffleSet() {
    return ActiveImplementation == Implementation::Ssse3 ? Shuffle::Ssse3 : Shuffle::Avx;
}
} // namespace

constexpr std::array<LayoutKey, 33> PairKeys = pairKeys();

const KeyMap EnglishToArabic(PairKeys, LayoutDirection::ToArabic);
const KeyMap ArabicToEnglish(PairKeys, LayoutDirection::ToEnglish);

// The pair table is indexed by two bytes read as one little-endian word.
static_assert(std::endian::native == std::endian::little);

KeyMap::KeyMap(Keyboard keys, LayoutDirection to) : keys_(keys), to_(to) {
    for (unsigned i = 0; i < bytes_.size(); ++i)
        bytes_[i] = static_cast<unsigned char>(i);
    for (unsigned i = 0; i < ascii_.size(); ++i)
        ascii_[i] = static_cast<char16_t>(i);
    for (unsigned i = 0; i < arabicBlock_.size(); ++i)
        arabicBlock_[i] = static_cast<char16_t>(ArabicBlockStart + i);

    // A character at a time: keys that type one character of ASCII or the Arabic block.
    for (const LayoutKey& key : keys) {
        const char32_t arabic = key.arabic[0];
        if (key.arabic[1] || key.english >= 0x80)
            continue;
        const char32_t from = to == LayoutDirection::ToArabic ? key.english : arabic;
        const char32_t into = to == LayoutDirection::ToArabic ? arabic : key.english;
        if (const unsigned char byte = language::CodePageByte(from),
            intoByte = language::CodePageByte(into);
            byte && intoByte)
            bytes_[byte] = intoByte;
        if (into > 0xFFFF)
            continue;
        if (from < ascii_.size())
            ascii_[from] = static_cast<char16_t>(into);
        else if (from - ArabicBlockStart < arabicBlock_.size())
            arabicBlock_[from - ArabicBlockStart] = static_cast<char16_t>(into);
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

std::size_t KeyMap::applyFast(const char16_t* text, std::size_t n, char16_t* to) const {
    // AVX-512 has no routine of its own for units; its processors have AVX's.
    if (ShuffleInThisBuild && ActiveImplementation != Implementation::Portable)
        return ShuffleUnitByUnit(shuffleSet(), text, n, ascii_.data(), arabicBlock_.data(),
                                 static_cast<char16_t>(ArabicBlockStart), to);
    // One load a unit and no branch: 128 KiB, which take about as long to fill as 64K units
    // take to convert one at a time.
    constexpr std::size_t UnitTableFrom = 0x10000;
    if (n < UnitTableFrom)
        return 0;
    std::call_once(unitsBuilt_, [this] {
        units_ = std::make_unique<char16_t[]>(0x10000);
        for (unsigned unit = 0; unit < 0x10000; ++unit)
            units_[unit] = apply(static_cast<char16_t>(unit));
    });
    const char16_t* units = units_.get();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        storeSixteen([units, at = text + i](unsigned k) { return units[wordAt(at, k)]; }, to + i);
    return i;
}

void ConvertKeys(std::string_view text, const KeyMap& direction, char* out) {
    if (Avx512InThisBuild && ActiveImplementation == Implementation::Avx512) {
        Avx512ByteByByte(text, direction.byteTable(), out);
        return;
    }
    if (ShuffleInThisBuild &&
        (ActiveImplementation == Implementation::Ssse3 ||
         ActiveImplementation == Implementation::Avx) &&
        ShuffleByteByByte(shuffleSet(), text, direction.byteTable(), out))
        return;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* to = reinterpret_cast<unsigned char*>(out);
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (n >= 64) {
        // Two bytes per lookup.
        const std::uint16_t* pairs = direction.pairTable();
        for (; i + 32 <= n; i += 32)
            storeSixteen([pairs, at = in + i](unsigned k) { return pairs[wordAt(at, k)]; }, to + i);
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
    std::size_t done = 0;
    if constexpr (sizeof(typename String::value_type) == sizeof(char16_t)) {
        // Windows' wchar_t holds UTF-16 units too; the routine reads and writes them as bytes.
        auto* units = reinterpret_cast<char16_t*>(text.data());
        done = direction.applyFast(units, text.size(), units);
    }
    for (auto& unit : std::span(text).subspan(done)) {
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

std::u16string ConvertKeys(std::u16string&& text, const KeyMap& direction) {
    convertUnits(text, direction);
    return std::move(text);
}
