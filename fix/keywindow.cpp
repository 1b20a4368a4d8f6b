// The key window: a dialog from KolvixFix's resources, without a modal loop of its own, so that
// the icon, the key and fixes go on while it is open.
#include "keywindow.h"

#include "keywindowids.h"

#include <commctrl.h>

namespace {

// The hot key control speaks its own flags.
UINT modifiersOf(BYTE flags) {
    return (flags & HOTKEYF_SHIFT ? MOD_SHIFT : 0) | (flags & HOTKEYF_CONTROL ? MOD_CONTROL : 0) |
           (flags & HOTKEYF_ALT ? MOD_ALT : 0);
}

BYTE flagsOf(UINT modifiers) {
    return static_cast<BYTE>((modifiers & MOD_SHIFT ? HOTKEYF_SHIFT : 0) |
                             (modifiers & MOD_CONTROL ? HOTKEYF_CONTROL : 0) |
                             (modifiers & MOD_ALT ? HOTKEYF_ALT : 0));
}

} // namespace

std::wstring KeyName(FixKey key) {
    std::wstring name;
    if (key.modifiers & MOD_CONTROL)
        name += L"Ctrl+";
    if (key.modifiers & MOD_ALT)
        name += L"Alt+";
    if (key.modifiers & MOD_SHIFT)
        name += L"Shift+";
    if (key.modifiers & MOD_WIN)
        name += L"Win+";
    if ((key.key >= '0' && key.key <= '9') || (key.key >= 'A' && key.key <= 'Z'))
        return name + static_cast<wchar_t>(key.key);
    if (key.key >= VK_F1 && key.key <= VK_F24)
        return name + L"F" + std::to_wstring(key.key - VK_F1 + 1);
    // The names the system gives these differ between keyboards and versions.
    switch (key.key) {
    case VK_PAUSE:
        return name + L"Pause";
    case VK_SCROLL:
        return name + L"Scroll Lock";
    case VK_SPACE:
        return name + L"Space";
    default:
        break;
    }
    LONG code = static_cast<LONG>(MapVirtualKeyW(key.key, MAPVK_VK_TO_VSC)) << 16;
    switch (key.key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_APPS:
        code |= 1 << 24; // the extended keys, not their twins on the number pad
        break;
    default:
        break;
    }
    wchar_t text[64] = {};
    if (GetKeyNameTextW(code, text, 64) > 0)
        return name + text;
    return name + L"key " + std::to_wstring(key.key);
}

KeyWindow::KeyWindow(HINSTANCE instance, HWND owner, FixKey current, Choose choose,
                     UINT closedMessage)
    : owner_(owner), current_(current), choose_(std::move(choose)), closedMessage_(closedMessage) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&classes);
    window_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(KeyDialog), owner, Procedure,
                                 reinterpret_cast<LPARAM>(this));
}

KeyWindow::~KeyWindow() {
    if (window_)
        DestroyWindow(window_);
}

void KeyWindow::Show() {
    if (!window_)
        return;
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
}

INT_PTR CALLBACK KeyWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, l);
        reinterpret_cast<KeyWindow*>(l)->window_ = window;
    }
    auto* keys = reinterpret_cast<KeyWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    // Nothing may leave a dialog procedure either.
    try {
        return keys ? keys->Handle(message, w) : FALSE;
    } catch (...) {
        return FALSE;
    }
}

INT_PTR KeyWindow::Handle(UINT message, WPARAM w) {
    const HWND box = GetDlgItem(window_, KeyBox);
    switch (message) {
    case WM_INITDIALOG:
        // A letter alone, or with Shift only, would be taken from typing: Ctrl+Alt is added.
        SendMessageW(box, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                     MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
        SendMessageW(box, HKM_SETHOTKEY, MAKEWORD(current_.key, flagsOf(current_.modifiers)), 0);
        SetFocus(box);
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(w) == IDOK) {
            const WORD chosen = LOWORD(SendMessageW(box, HKM_GETHOTKEY, 0, 0));
            const FixKey key{LOBYTE(chosen), modifiersOf(HIBYTE(chosen))};
            const std::wstring why =
                key.key ? choose_(key) : L"Press the key, with Ctrl, Alt or Shift if you like.";
            if (why.empty()) {
                Close();
            } else {
                SetDlgItemTextW(window_, KeyProblem, why.c_str());
                SetFocus(box);
            }
            return TRUE;
        }
        if (LOWORD(w) == IDCANCEL) {
            Close();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        Close();
        return TRUE;
    default:
        return FALSE;
    }
}

void KeyWindow::Close() {
    ShowWindow(window_, SW_HIDE);
    PostMessageW(owner_, closedMessage_, 0, 0);
}
