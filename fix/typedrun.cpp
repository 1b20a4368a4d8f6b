// The run's keys, and the run fixed from the word on which it went wrong.
#include "typedrun.h"

#include "layoutkeys.h"

#include <vector>

namespace fix {

void TypedRun::Key(std::uintptr_t window, TypedKey key) {
    ++events_;
    // Another window, or a run longer than is kept: what came before is not known.
    if (window != window_ || size_ == Most)
        Wipe();
    window_ = window;
    keys_[size_++] = key;
}

void TypedRun::Backspace(std::uintptr_t window) {
    ++events_;
    if (window != window_ || size_ == 0) {
        Wipe();
        return;
    }
    keys_[--size_] = TypedKey{};
}

void TypedRun::End() {
    ++events_;
    Wipe();
}

void TypedRun::Wipe() {
    // Written through a volatile pointer, so that the compiler keeps the stores.
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(keys_.data());
    for (std::size_t i = 0; i < sizeof keys_; ++i)
        bytes[i] = 0;
    size_ = 0;
    window_ = 0;
}

std::u32string TypedBy(const TypedKey& key, bool onArabic) {
    // Caps Lock shifts the US letters, and the Arabic ones on their keys.
    char32_t english = key.english;
    if (key.capsLock && english >= U'a' && english <= U'z')
        english -= U'a' - U'A';
    else if (key.capsLock && english >= U'A' && english <= U'Z')
        english += U'a' - U'A';
    if (onArabic)
        for (const LayoutKey& layout : LayoutKeys)
            if (layout.english == english)
                return layout.arabic[1] ? std::u32string{layout.arabic[0], layout.arabic[1]}
                                        : std::u32string{layout.arabic[0]};
    // Keys that type the same on both layouts are not in the table.
    return std::u32string{english};
}

std::optional<RunFix> FixRun(const TypedRun& run,
                             const std::function<FixedText(const std::wstring&)>& convert,
                             const KeyReading& read) {
    if (run.Size() == 0)
        return std::nullopt;
    // The text as typed, and where each key's characters start in it.
    std::u32string typed;
    std::vector<std::size_t> starts;
    for (const TypedKey& key : run) {
        starts.push_back(typed.size());
        typed += read(key, key.onArabic);
    }
    const FixedText fixed = convert(std::wstring(typed.begin(), typed.end()));
    if (!fixed.changed)
        return std::nullopt;
    std::size_t same = 0;
    while (same < typed.size() && same < fixed.text.size() &&
           static_cast<char32_t>(fixed.text[same]) == typed[same])
        ++same;
    // The key where the change starts, then back to the start of its word: "I said " stays.
    std::size_t first = 0;
    while (first + 1 < starts.size() && starts[first + 1] <= same)
        ++first;
    const TypedKey* keys = run.begin();
    while (first > 0 && keys[first - 1].english != U' ')
        --first;
    RunFix fix;
    fix.typed = typed.substr(starts[first]);
    for (std::size_t i = first; i < run.Size(); ++i)
        fix.text += read(keys[i], !keys[i].onArabic);
    fix.toArabic = !keys[run.Size() - 1].onArabic;
    return fix;
}

} // namespace fix
