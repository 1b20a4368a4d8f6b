// The hooks see every key and click; the run keeps only what typed into the window in front.
#include "typingwatch.h"

#include "keypositions.h"
#include "language.h"
#include "windowssystem.h"

namespace {

// Shift's bits first, then one for each other modifier key, left and right apart; 0 for a key
// that is no modifier.
constexpr DWORD ModifierKeys[] = {VK_LSHIFT, VK_RSHIFT,  VK_LCONTROL, VK_RCONTROL,
                                  VK_LMENU,  VK_RMENU,   VK_LWIN,     VK_RWIN,
                                  VK_SHIFT,  VK_CONTROL, VK_MENU};
constexpr unsigned ShiftHeld = 1 << 0 | 1 << 1, ControlHeld = 1 << 2 | 1 << 3 | 1 << 9,
                   AltHeld = 1 << 4 | 1 << 5 | 1 << 10;
unsigned modifierBit(DWORD key) {
    for (unsigned i = 0; i < sizeof ModifierKeys / sizeof ModifierKeys[0]; ++i)
        if (ModifierKeys[i] == key)
            return key == VK_SHIFT ? 1u : 1u << i;
    return 0;
}

// A focused edit that hides what is typed: nothing of it is kept.
bool typingAPassword(HWND window) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread || !GetGUIThreadInfo(thread, &gui) || !gui.hwndFocus)
        return false;
    return (GetWindowLongPtrW(gui.hwndFocus, GWL_STYLE) & ES_PASSWORD) != 0;
}

} // namespace

TypingWatch* TypingWatch::watching_ = nullptr;

bool TypingWatch::Start(HINSTANCE instance) {
    if (On())
        return true;
    watching_ = this;
    held_ = 0;
    for (const int key :
         {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN})
        if (GetAsyncKeyState(key) & 0x8000)
            held_ |= modifierBit(static_cast<DWORD>(key));
    capsLock_ = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // Where accessibility cannot be asked, a password edit control is still known by its style.
    password_.Start();
    keyboard_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
    mouse_ = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, instance, 0);
    if (keyboard_ && mouse_)
        return true;
    Stop();
    return false;
}

void TypingWatch::Stop() {
    if (keyboard_)
        UnhookWindowsHookEx(keyboard_);
    if (mouse_)
        UnhookWindowsHookEx(mouse_);
    keyboard_ = mouse_ = nullptr;
    password_.Stop();
    run_.End();
    if (watching_ == this)
        watching_ = nullptr;
}

LRESULT CALLBACK TypingWatch::KeyboardHook(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && watching_)
        watching_->Typed(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(l),
                         w == WM_KEYDOWN || w == WM_SYSKEYDOWN);
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK TypingWatch::MouseHook(int code, WPARAM w, LPARAM l) {
    // A click may move the caret or select: what the run did is no longer known.
    if (code == HC_ACTION && watching_ &&
        (w == WM_LBUTTONDOWN || w == WM_RBUTTONDOWN || w == WM_MBUTTONDOWN))
        watching_->run_.End();
    return CallNextHookEx(nullptr, code, w, l);
}

void TypingWatch::Typed(const KBDLLHOOKSTRUCT& key, bool down) noexcept {
    // The modifiers as the keys go, without asking the system at every key.
    const unsigned modifier = modifierBit(key.vkCode);
    if (modifier) {
        held_ = down ? held_ | modifier : held_ & ~modifier;
        return; // what they do shows with the next key
    }
    if (!down)
        return;
    if (key.vkCode == VK_CAPITAL) {
        capsLock_ = !capsLock_;
        return;
    }
    if (key.flags & LLKHF_INJECTED) {
        // Our own retyping is not the user's; another program's keys change the text unseen.
        if (key.dwExtraInfo != KolvixInputTag)
            run_.End();
        return;
    }
    if (key.vkCode == fixKey_ && (!(fixModifiers_ & MOD_SHIFT) || (held_ & ShiftHeld)) &&
        (!(fixModifiers_ & MOD_CONTROL) || (held_ & ControlHeld)) &&
        (!(fixModifiers_ & MOD_ALT) || (held_ & AltHeld)))
        return; // the fix's own key
    const HWND window = GetForegroundWindow();
    const auto id = reinterpret_cast<std::uintptr_t>(window);
    if (held_ & ~ShiftHeld) {
        run_.End(); // a shortcut
        return;
    }
    if (key.vkCode == VK_BACK) {
        run_.Backspace(id);
        return;
    }
    const KeyPosition* us = nullptr;
    if (!(key.flags & LLKHF_EXTENDED))
        for (const KeyPosition& candidate : KeyPositions)
            if (candidate.scanCode == key.scanCode)
                us = &candidate;
    if (!us) {
        run_.End(); // Enter, Tab, Delete, the arrows and the other keys that do not type
        return;
    }
    if (password_.Now() || ((run_.Size() == 0 || run_.Window() != id) && typingAPassword(window))) {
        run_.End();
        return;
    }
    const bool shift = (held_ & ShiftHeld) != 0;
    if (window != threadOf_) {
        threadOf_ = window;
        thread_ = GetWindowThreadProcessId(window, nullptr);
    }
    const HKL layout = GetKeyboardLayout(thread_);
    const bool onArabic = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout))) ==
                          language::SecondWindowsLanguage;
    run_.Key(id, fix::TypedKey{static_cast<char32_t>(shift ? us->shifted : us->normal), onArabic,
                               capsLock_, reinterpret_cast<std::uintptr_t>(layout)});
}
