// The small window in which any combination can be chosen as the fix key, with the system's own
// hot key control.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct FixKey {
    UINT key = 0;
    UINT modifiers = 0; // MOD_SHIFT, MOD_CONTROL, MOD_ALT, MOD_WIN
    bool operator==(const FixKey&) const = default;
};

// As people write it: "Ctrl+Alt+K", "Pause".
std::wstring KeyName(FixKey key);

class KeyWindow {
  public:
    // `choose` takes the key and says why it cannot be had, or nothing when it works; `closed`
    // is told once the window is gone, never from inside it.
    using Choose = std::function<std::wstring(FixKey)>;
    KeyWindow(HINSTANCE instance, HWND owner, FixKey current, Choose choose, UINT closedMessage);
    ~KeyWindow();
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    HWND Window() const { return window_; }
    void Show();

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    INT_PTR Handle(UINT message, WPARAM w);
    void Close();

    HWND window_ = nullptr;
    HWND owner_;
    FixKey current_;
    Choose choose_;
    UINT closedMessage_;
};
