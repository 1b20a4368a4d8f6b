// What a fix asks of the system: the program in front, keys, the clipboard and time. Behind one
// small interface, so that the fix's steps, their timing and their failures are tested without a
// desktop. Nothing here includes windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fix {

using Window = std::uintptr_t;

// The program in front, as much of it as a fix needs to know.
struct Target {
    Window window = 0;            // the top-level window in front
    Window focus = 0;             // its focused control, where the system tells it
    std::uint32_t process = 0;    // the process that pastes: a packaged app's own, not its frame's
    bool standardEdit = false;    // the focus is an edit or rich edit control: it takes WM_PASTE
    bool terminal = false;        // Ctrl+C there stops what runs
    bool higherIntegrity = false; // runs as administrator while we do not: our keys are dropped
};

// Keys that may still be held when a fix starts (the hot key's own, mostly), left and right apart.
enum Modifier : unsigned {
    LeftShift = 1 << 0,
    RightShift = 1 << 1,
    LeftControl = 1 << 2,
    RightControl = 1 << 3,
    LeftAlt = 1 << 4,
    RightAlt = 1 << 5,
    LeftWin = 1 << 6,
    RightWin = 1 << 7,
};

// A key event, by virtual key code, or with no key a character as a keyboard of its own types
// it.
struct KeyEvent {
    std::uint16_t key;
    bool up;
    char16_t unit = 0;
    bool operator==(const KeyEvent&) const = default;
};

enum class Keeping { Kept, Busy, TooLarge };

// An edit control's selection; its places are not known beyond what its messages can say.
struct Selection {
    std::size_t start = 0, end = 0;
    bool known = true;
    bool Empty() const { return known && start == end; }
};

// Who read the fixed text since it was offered.
struct Reads {
    bool byTarget = false; // the program in front (or a reader that did not say who it is)
    bool byOthers = false; // a clipboard manager or history
};

class System {
  public:
    virtual ~System() = default;

    // Milliseconds from any fixed start.
    virtual std::uint32_t Now() = 0;
    // Handles this thread's messages (the clipboard's among them) for up to `milliseconds`.
    virtual void Pump(std::uint32_t milliseconds) = 0;

    virtual unsigned HeldModifiers() = 0;
    // Sends the events as one input, tagged as ours; how many the system took.
    virtual std::size_t Send(const std::vector<KeyEvent>& events) = 0;

    virtual std::uint32_t ClipboardSequence() = 0;
    // The program holding the clipboard open, by its file name, or "" where the system does not
    // tell.
    virtual std::wstring ClipboardHolder() = 0;
    // Keeps a copy of what the clipboard holds, to give back.
    virtual Keeping Keep() = 0;
    // The clipboard's text ("" for none), or nothing when it could not be opened.
    virtual std::optional<std::wstring> ClipboardText() = 0;
    // Whether the copy says that it took the whole line for want of a selection, as code editors
    // do (their own clipboard formats tell it).
    virtual bool CopiedWholeLine() = 0;
    // Promises `text` on the clipboard, marked as passing; false when it could not be opened.
    // A read by `reader` is the paste of the program in front.
    virtual bool Offer(const std::wstring& text, std::uint32_t reader) = 0;
    virtual Reads ReadsOfOffer() = 0;
    // Whether the clipboard still holds our offer: nobody has put anything newer.
    virtual bool StillOffered() = 0;
    // Renders the offered text so that it stays on the clipboard after us; false when it could not.
    virtual bool Settle() = 0;
    // Whether the clipboard can be opened now (the paste that had it is done).
    virtual bool ClipboardFree() = 0;
    // Puts what was kept back, marked as passing; false when the clipboard could not be opened or
    // a format could not be put back. The kept copy stays until Forget.
    virtual bool GiveBack() = 0;
    virtual void Forget() = 0;

    // A standard edit control, through messages that give up on a hung program: its selection
    // (nothing when it does not answer), whether it copied, whether it pasted.
    virtual std::optional<Selection> EditSelection(Window edit) = 0;
    virtual bool EditCopy(Window edit) = 0;
    virtual bool EditPaste(Window edit) = 0;
    // Where the caret of the program in front is, as one number that changes when it moves.
    virtual std::optional<std::uint64_t> Caret(const Target& target) = 0;
    // Takes back `erase` characters and types `units` (UTF-16) straight into the input of a console
    // window's console, which takes no typed characters from other programs' keys everywhere;
    // nothing when the window in front is no console.
    virtual std::optional<bool> TypeIntoConsole(const Target& target, std::size_t erase,
                                                const std::u16string& units) = 0;
    // Replaces `standing`, the text right before the caret of a plain edit control in front, by
    // `text` through the control's own messages, as one step of its undo: no key at all.
    enum class Replaced { NotAnEdit, Done, NotAsTyped, NoAnswer };
    virtual Replaced ReplaceInEdit(const Target& target, const std::u16string& standing,
                                   const std::u16string& text) = 0;
    // Asks the program in front to switch to the system's layout of Arabic or of English, where
    // the system has one.
    virtual void SwitchLayout(const Target& target, bool toArabic) = 0;
};

} // namespace fix
