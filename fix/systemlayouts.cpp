// Each layout read when the list of them changes: some fifty keys in four states, well under a
// millisecond.
#include "systemlayouts.h"

#include "keypositions.h"
#include "language.h"

#include <windows.h>

namespace {

// Tells ToUnicodeEx to leave the keyboard state alone (Windows 10 1607 and later).
constexpr UINT KeepKeyboardState = 1 << 2;

std::u32string fromUtf16(const wchar_t* units, int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (unit >= 0x20 && unit != 0x7F) // control characters are not typing
            text += unit;
    }
    return text;
}

bool inItsScript(char32_t letter, bool arabic) {
    return arabic ? letter >= 0x0600 && letter <= 0x06FF : letter >= U'a' && letter <= U'z';
}

} // namespace

bool SystemLayouts::ReadLayout(Layout& layout) {
    const HKL id = reinterpret_cast<HKL>(layout.id);
    unsigned letterKeys = 0, ofItsScript = 0;
    for (const KeyPosition& position : KeyPositions) {
        const UINT key = MapVirtualKeyExW(position.scanCode, MAPVK_VSC_TO_VK, id);
        std::array<std::u32string, 4> typed;
        for (unsigned state = 0; state < typed.size(); ++state) {
            BYTE keys[256] = {};
            keys[VK_SHIFT] = state & 1 ? 0x80 : 0;
            keys[VK_CAPITAL] = state & 2 ? 0x01 : 0;
            wchar_t units[8] = {};
            const int count =
                ToUnicodeEx(key, position.scanCode, keys, units, 8, KeepKeyboardState, id);
            if (count > 0) {
                typed[state] = fromUtf16(units, count);
            } else if (count < 0) {
                // A dead key types with the next one: not read here. Once more clears it where
                // the flag above is not known.
                ToUnicodeEx(key, position.scanCode, keys, units, 8, KeepKeyboardState, id);
            }
        }
        if (position.normal >= 'a' && position.normal <= 'z') {
            ++letterKeys;
            ofItsScript += typed[0].size() == 1 && inItsScript(typed[0][0], layout.arabic);
        }
        layout.keys.push_back(std::move(typed));
    }
    // Most letter keys type the language's letters, or the table is not the layout's.
    return ofItsScript * 4 >= letterKeys * 3;
}

void SystemLayouts::Read() {
    HKL installed[64];
    const int count = GetKeyboardLayoutList(64, installed);
    std::vector<std::uintptr_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(reinterpret_cast<std::uintptr_t>(installed[i]));
    if (ids == installed_)
        return;
    installed_ = std::move(ids);
    layouts_.clear();
    for (int i = 0; i < count; ++i) {
        const WORD language = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(installed[i])));
        if (language != language::SecondWindowsLanguage &&
            language != language::FirstWindowsLanguage)
            continue;
        Layout layout;
        layout.id = reinterpret_cast<std::uintptr_t>(installed[i]);
        layout.arabic = language == language::SecondWindowsLanguage;
        if (ReadLayout(layout))
            layouts_.push_back(std::move(layout));
    }
}

std::u32string SystemLayouts::Typed(const fix::TypedKey& key, bool onArabic) const {
    const Layout* reading = nullptr;
    for (const Layout& layout : layouts_)
        if (layout.arabic == onArabic && (layout.id == key.layout || !reading))
            reading = &layout;
    std::size_t position = 0;
    while (position < std::size(KeyPositions) &&
           static_cast<char32_t>(KeyPositions[position].normal) != key.english &&
           static_cast<char32_t>(KeyPositions[position].shifted) != key.english)
        ++position;
    if (!reading || position == std::size(KeyPositions))
        return fix::TypedBy(key, onArabic);
    const KeyPosition& at = KeyPositions[position];
    const bool shift = static_cast<char32_t>(at.shifted) == key.english && at.shifted != at.normal;
    const std::u32string& typed = reading->keys[position][(shift ? 1 : 0) | (key.capsLock ? 2 : 0)];
    // A key the layout types nothing known with (a dead key) is read as the built-in tables say.
    return typed.empty() ? fix::TypedBy(key, onArabic) : typed;
}

bool SystemLayouts::Reads(std::uintptr_t layout) const {
    for (const Layout& known : layouts_)
        if (known.id == layout)
            return true;
    return false;
}
