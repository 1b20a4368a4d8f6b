// The steps of one fix, in an order that never harms the program in front: nothing old pasted,
// no key sent blind, every refusal named by its cause.
#pragma once

#include "fixsystem.h"
#include "fixtext.h"
#include "typedrun.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fix {

struct Outcome {
    std::wstring said;
    bool pasted = false; // the fixed text is in the program in front
};

// How long a fix waits, in milliseconds.
struct Patience {
    std::uint32_t modifiers = 1000; // for the hot key's modifiers to be let go
    std::uint32_t selection = 300;  // for keys queued before ours to make a selection
    std::uint32_t copy = 1000;
    std::uint32_t paste = 1500;
    std::uint32_t clipboard = 500; // for a reader to close the clipboard
};

class Fixer {
  public:
    using Convert = std::function<FixedText(const std::wstring&)>;
    // `read` tells what a key of a run types on each layout of the pair.
    Fixer(System& system, Convert convert, Patience patience = {}, KeyReading read = TypedBy)
        : system_(system), convert_(std::move(convert)), patience_(patience),
          read_(std::move(read)) {}

    // With `switchLayout`, a fix that pasted asks the program in front for the layout of the
    // language it fixed towards, so that the next key types right. With a `run` of keys just
    // typed into the window in front, nothing can be selected there: the run is fixed instead,
    // and a second fix right after puts it back as it was typed.
    Outcome Fix(const Target& target, bool switchLayout = true, TypedRun* run = nullptr);
    bool Fixing() const { return fixing_; }
    // The program or the session ends: the kept contents go back now, where the clipboard still
    // holds what a fix left on it, and a fix under way stops at its next step.
    void Finish();

  private:
    Outcome Run(const Target& target, bool switchLayout, TypedRun* run);
    // Takes back `standing`, the characters before the caret, and types `text` in their place;
    // says why not, or nothing.
    std::wstring Retype(const Target& target, const std::u32string& standing,
                        const std::u32string& text);
    Outcome FixTyped(const Target& target, bool switchLayout, TypedRun& run);
    // Nothing has happened in `run` since a run fixed there: a second press puts it back.
    bool JustFixed(const Target& target, const TypedRun& run) const;
    bool WaitFor(const std::function<bool()>& done, std::uint32_t patience);
    // Lets go of modifiers still held after a bounded wait; false when the system did not take
    // our keys.
    bool ReleaseModifiers();
    bool SendChord(std::uint16_t letter);
    // Whether the paste was sent: the edit answered.
    bool PasteIntoEdit(const Target& target, const Selection& selection);
    std::wstring HolderSaid();
    bool PasteProved(const Target& target, std::size_t selectionStart, std::size_t length,
                     std::optional<std::uint64_t> caretBefore);
    // Gives back what was kept where the clipboard is as the fix left it, else lets it go.
    // False when the clipboard could not be given back (it stays kept for a later try).
    bool Return();

    System& system_;
    Convert convert_;
    Patience patience_;
    KeyReading read_;
    bool fixing_ = false;
    bool finished_ = false;

    // What the fix left on the clipboard, over the contents kept.
    enum class Left { Nothing, Unchanged, Copy, Offer };
    Left left_ = Left::Nothing;
    std::uint32_t sequence_ = 0; // the clipboard's, when it was kept, or after the copy

    // The last run fixed, while nothing has happened since, for a second press to undo.
    std::optional<RunFix> lastRun_;
    Window lastRunWindow_ = 0;
    std::uint64_t lastRunEvents_ = 0;
};

} // namespace fix
