// A key map's UTF-8 tables, in a file of their own: the window, which converts no UTF-8, links
// none of this.
#include "keymap.h"

#include "language.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>
#include <string>

// Builds once, however many threads ask; the others wait in call_once. The order matters: keys
// fill the tables, empty block entries become Kept, LAM's key is saved before its entry is marked,
// and the wide and pair tables are copied from the results.
const KeyMap::Utf8& KeyMap::buildUtf8() const {
    std::call_once(utf8Built_, [this] {
        auto t = std::make_unique<Utf8>();
        for (unsigned c = 0; c < 128; ++c)
            t->ascii[c] = {{static_cast<char>(c)}, 1};
        using language::BlockIndex;
        using language::InBlock;
        for (const LayoutKey& key : keys_) {
            const char english = static_cast<char>(key.english);
            if (to_ == LayoutDirection::ToArabic) {
                std::string arabic;
                for (char32_t code : key.arabic)
                    if (code)
                        AppendUtf8(code, arabic);
                // Both characters of a pair share one entry: "b" becomes D9 84 D8 A7, length 4.
                // `bytes` must have room for the whole key.
                Utf8::Replacement& r = t->ascii[key.english];
                r.length = static_cast<unsigned char>(arabic.size());
                std::memcpy(r.bytes, arabic.data(), arabic.size());
            } else if (key.arabic[1]) {
                // A second character marks a key that types LAM and an alef, so the pair is
                // recorded both by its alef and by its ligature character.
                t->lamAlefs.emplace_back(key.arabic[1], english);
                t->ligatureAlefs.emplace_back(key.arabicForm, key.arabic[1]);
                t->others.emplace_back(key.arabicForm, english);
            } else if (key.arabic[0] < 0x80) {
                t->ascii[key.arabic[0]] = {{english}, 1};
            } else if (InBlock(key.arabic[0])) {
                t->block[BlockIndex(key.arabic[0])] = english;
            } else {
                t->others.emplace_back(key.arabic[0], english);
            }
        }
        // LAM goes the long way when an alef that may follow it is elsewhere.
        bool alefsAtLead = true;
        for (const auto& [alef, key] : t->lamAlefs) {
            if (InBlock(alef) && language::LeadOf(alef) == language::BlockLead)
                t->lamAlefAfterLead[language::SecondOf(alef)] = key;
            else
                alefsAtLead = false;
        }
        // Kept tells a character no key types from 0, which sends the character the long way.
        // Towards Arabic no key filled the block, so all of it becomes Kept.
        for (char32_t code = language::BlockStart; code < language::BlockEnd; ++code)
            if (!t->block[BlockIndex(code)])
                t->block[BlockIndex(code)] = Utf8::Kept;
        // Saved first, because the next step may replace LAM's entry with a mark or 0; key() then
        // answers from `lam`.
        t->lam = t->block[BlockIndex(language::Lam)];
        if (!t->lamAlefs.empty())
            t->block[BlockIndex(language::Lam)] =
                alefsAtLead && t->lam > Utf8::Kept ? Utf8::LamMark : 0;

        bool fits = alefsAtLead;
        for (unsigned c = 0; c < 128; ++c) {
            const Utf8::Replacement& r = t->ascii[c];
            // The wide tables hold four bytes for a character towards Arabic and one towards
            // English; a longer entry turns `avx512` off.
            fits = fits && r.length <= 4 && (to_ == LayoutDirection::ToArabic || r.length == 1);
            t->avx512ToArabic.lengths[c] = r.length;
            for (unsigned k = 0; k < 4; ++k)
                t->avx512ToArabic.bytes[k][c] = static_cast<unsigned char>(r.bytes[k]);
            t->avx512ToEnglish.ascii[c] = static_cast<unsigned char>(r.bytes[0]);
        }
        // There a character no key types is 0.
        for (unsigned code = 0; code < 0x100; ++code) {
            const char key = t->block[BlockIndex(language::BlockStart + code)];
            t->avx512ToEnglish.pair[code] = static_cast<unsigned char>(key == Utf8::Kept ? 0 : key);
            // After the Kept pass only LAM can still be 0, so this turns `avx512` off when LAM
            // must go the long way.
            fits = fits && key != 0;
        }
        t->avx512ToEnglish.lamAlefs = !t->lamAlefs.empty();
        for (unsigned x = 0; x < 64; ++x)
            t->avx512ToEnglish.lamAlef[x] =
                static_cast<unsigned char>(t->lamAlefAfterLead[0x80 | x]);
        t->avx512ToEnglish.lam = static_cast<unsigned char>(t->lam);
        t->avx512 = fits;

        // One eight-byte entry for every two ASCII characters, at first | second << 7: "ab" is at
        // 97 + 98 * 128 = 12641.
        t->asciiPairs.resize(128 * 128);
        t->asciiPairLengths.resize(128 * 128);
        for (unsigned first = 0; first < 128; ++first)
            for (unsigned second = 0; second < 128; ++second) {
                const Utf8::Replacement &a = t->ascii[first], &b = t->ascii[second];
                char both[8] = {};
                std::memcpy(both, a.bytes, a.length);
                std::memcpy(both + a.length, b.bytes,
                            std::min<std::size_t>(b.length, 8 - a.length));
                std::memcpy(&t->asciiPairs[first | second << 7], both, 8);
                t->asciiPairLengths[first | second << 7] =
                    static_cast<unsigned char>(a.length + b.length);
            }
        utf8_ = std::move(t);
        // Stored last, with release order, so a thread that reads the pointer with acquire order
        // sees finished tables.
        utf8Ready_.store(utf8_.get(), std::memory_order_release);
    });
    return *utf8_;
}

// Returns 0 when no key types `code`. ASCII characters are not found here, since their keys are
// kept in `ascii`; a block entry of Kept or below is no key, and the search goes on.
char KeyMap::Utf8::key(char32_t code) const {
    if (language::InBlock(code)) {
        const char k = block[language::BlockIndex(code)];
        if (k > Kept)
            return k;
        if (code == language::Lam && lam > Kept)
            return lam;
    }
    for (const auto& [other, k] : others)
        if (other == code)
            return k;
    return 0;
}

// Returns 0 for an alef that forms no pair, and for every alef towards Arabic, where the list
// stays empty.
char KeyMap::Utf8::lamAlefKey(char32_t alef) const {
    for (const auto& [known, k] : lamAlefs)
        if (known == alef)
            return k;
    return 0;
}

// The alef returned can be given to lamAlefKey() for the key that types the pair.
char32_t KeyMap::Utf8::ligatureAlef(char32_t form) const {
    for (const auto& [known, alef] : ligatureAlefs)
        if (known == form)
            return alef;
    return 0;
}
