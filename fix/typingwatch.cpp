// The hooks see every key and click; the run keeps only what typed into the window in front.
#include "typingwatch.h"

#include "windowssystem.h"

namespace {

// What the US layout types on each key, by scan code, without and with Shift: a key of a run is
// named by it, whatever layout was on.
struct UsKey {
    DWORD scanCode;
    char normal, shifted;
};
constexpr UsKey UsKeys[] = {
    {0x29, '`', '~'},  {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('},
    {0x0B, '0', ')'},  {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'},
    {0x12, 'e', 'E'},  {0x13, 'r', 'R'},  {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},
    {0x17, 'i', 'I'},  {0x18, 'o', 'O'},  {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x2B, '\\', '|'}, {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},
    {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '}};

bool held(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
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
    run_.End();
    if (watching_ == this)
        watching_ = nullptr;
}

LRESULT CALLBACK TypingWatch::KeyboardHook(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && watching_ && (w == WM_KEYDOWN || w == WM_SYSKEYDOWN))
        watching_->Typed(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(l));
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK TypingWatch::MouseHook(int code, WPARAM w, LPARAM l) {
    // A click may move the caret or select: what the run did is no longer known.
    if (code == HC_ACTION && watching_ &&
        (w == WM_LBUTTONDOWN || w == WM_RBUTTONDOWN || w == WM_MBUTTONDOWN))
        watching_->run_.End();
    return CallNextHookEx(nullptr, code, w, l);
}

void TypingWatch::Typed(const KBDLLHOOKSTRUCT& key) noexcept {
    if (key.flags & LLKHF_INJECTED) {
        // Our own retyping is not the user's; another program's keys change the text unseen.
        if (key.dwExtraInfo != KolvixInputTag)
            run_.End();
        return;
    }
    if (key.vkCode == fixKey_)
        return; // the fix's own key
    switch (key.vkCode) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CAPITAL:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
        return; // what they do shows with the next key
    default:
        break;
    }
    const HWND window = GetForegroundWindow();
    const auto id = reinterpret_cast<std::uintptr_t>(window);
    if (held(VK_CONTROL) || held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN)) {
        run_.End(); // a shortcut
        return;
    }
    if (key.vkCode == VK_BACK) {
        run_.Backspace(id);
        return;
    }
    const UsKey* us = nullptr;
    if (!(key.flags & LLKHF_EXTENDED))
        for (const UsKey& candidate : UsKeys)
            if (candidate.scanCode == key.scanCode)
                us = &candidate;
    if (!us) {
        run_.End(); // Enter, Tab, Delete, the arrows and the other keys that do not type
        return;
    }
    if ((run_.Size() == 0 || run_.Window() != id) && typingAPassword(window)) {
        run_.End();
        return;
    }
    const bool letter = us->normal >= 'a' && us->normal <= 'z';
    const bool shifted = held(VK_SHIFT) != (letter && (GetKeyState(VK_CAPITAL) & 1));
    const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(window, nullptr));
    const bool onArabic = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout))) == LANG_ARABIC;
    run_.Key(id,
             fix::TypedKey{static_cast<char32_t>(shifted ? us->shifted : us->normal), onArabic});
}
