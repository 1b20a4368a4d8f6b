// A short memory of the keys just typed into one window, kept only while what they did to the
// text is known, and how such a run is fixed: the keys read on the other layout of the pair.
// Held in memory only, wiped when the run ends.
#pragma once

#include "fixtext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fix {

// A key that typed a character: the key and its Shift level, named by what the US layout types
// there; whether Caps Lock was on, and which layout was active: the Arabic one or not, and the
// system's own, where it is known (0 where not).
struct TypedKey {
    char32_t english = 0;
    bool onArabic = false;
    bool capsLock = false;
    std::uintptr_t layout = 0;
};

class TypedRun {
  public:
    static constexpr std::size_t Most = 256;

    TypedRun() = default;
    ~TypedRun() { Wipe(); }
    TypedRun(const TypedRun&) = delete;
    TypedRun& operator=(const TypedRun&) = delete;

    // A key typed into `window`; a key into another window starts a new run. Past Most keys the
    // run's start is no longer known: the run ends.
    void Key(std::uintptr_t window, TypedKey key);
    // Takes the last key off; with none left, what it took is not known, and the run ends.
    void Backspace(std::uintptr_t window);
    // Anything whose effect on the text is not known: a click, a navigation key, Enter, a
    // shortcut, another window or control, keys of another program.
    void End();
    // Our own fix retyped the run: it ends, but what the user did since is unchanged.
    void Clear() { Wipe(); }

    std::uintptr_t Window() const { return window_; }
    std::size_t Size() const { return size_; }
    const TypedKey* begin() const { return keys_.data(); }
    const TypedKey* end() const { return keys_.data() + size_; }
    // Counts what the user did; our own retyping does not count.
    std::uint64_t Events() const { return events_; }

  private:
    void Wipe();

    std::array<TypedKey, Most> keys_{};
    std::size_t size_ = 0;
    std::uintptr_t window_ = 0;
    std::uint64_t events_ = 0;
};

// The characters a key types on one layout of the pair, by the built-in US and Arabic tables.
std::u32string TypedBy(const TypedKey& key, bool onArabic);
// The same read by the layouts at hand: the system's where it has them.
using KeyReading = std::function<std::u32string(const TypedKey& key, bool onArabic)>;

struct RunFix {
    std::u32string typed;  // the characters as they stand, to take back and to put back
    std::u32string text;   // typed in their place
    bool toArabic = false; // the layout the run was meant for
};

// From the first word that the engine changes on: its keys read on the other layout. Nothing
// when the run reads right as it stands.
std::optional<RunFix> FixRun(const TypedRun& run,
                             const std::function<FixedText(const std::wstring&)>& convert,
                             const KeyReading& read = TypedBy);

} // namespace fix
