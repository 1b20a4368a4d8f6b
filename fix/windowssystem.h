// The fix's system on Win32: keys by SendInput, the clipboard through a window of ours, other
// programs' controls through messages that give up on a hung program.
#pragma once

#include "fixsystem.h"
#include "keptclipboard.h"

#include <windows.h>

#include <memory>

// Our key events carry this, so that they can be told from the user's.
constexpr ULONG_PTR KolvixInputTag = 0x4B6F6C76; // "Kolv"

class WindowsSystem : public fix::System {
  public:
    // `owner` owns what we put on the clipboard and is asked to render it.
    explicit WindowsSystem(HWND owner) : owner_(owner) {}

    // The program in front, seen from its window.
    static fix::Target InFront(HWND window);
    // WM_RENDERFORMAT and WM_RENDERALLFORMATS, handed over by the owner's window procedure.
    void Render(UINT format);
    void RenderAll();

    std::uint32_t Now() override;
    void Pump(std::uint32_t milliseconds) override;
    unsigned HeldModifiers() override;
    std::size_t Send(const std::vector<fix::KeyEvent>& events) override;
    std::uint32_t ClipboardSequence() override;
    std::wstring ClipboardHolder() override;
    fix::Keeping Keep() override;
    std::optional<std::wstring> ClipboardText() override;
    bool CopiedWholeLine() override;
    bool Offer(const std::wstring& text, std::uint32_t reader) override;
    fix::Reads ReadsOfOffer() override;
    bool StillOffered() override;
    bool Settle() override;
    bool ClipboardFree() override;
    bool GiveBack() override;
    void Forget() override;
    std::optional<fix::Selection> EditSelection(fix::Window edit) override;
    bool EditCopy(fix::Window edit) override;
    bool EditPaste(fix::Window edit) override;
    std::optional<std::uint64_t> Caret(const fix::Target& target) override;
    std::optional<bool> TypeIntoConsole(const fix::Target& target, std::size_t erase,
                                        const std::u16string& units) override;
    Replaced ReplaceInEdit(const fix::Target& target, const std::u16string& standing,
                           const std::u16string& text) override;
    void SwitchLayout(const fix::Target& target, bool toArabic) override;

  private:
    bool Open();
    // Puts the offered text itself on the clipboard, which must be open.
    bool PutOffered();
    void NoteReader();

    HWND owner_;
    bool quitting_ = false;
    std::unique_ptr<KeptClipboard> kept_;
    std::wstring offered_;
    bool promised_ = false; // the offered text is promised, not yet rendered
    DWORD reader_ = 0;
    fix::Reads reads_;
};
