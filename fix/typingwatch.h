// The keys typed into the window in front, watched by low-level hooks while on: the run of keys
// that a fix with nothing selected retypes.
#pragma once

#include "passwordfocus.h"
#include "typedrun.h"

#include <windows.h>

class TypingWatch {
  public:
    TypingWatch() = default;
    ~TypingWatch() { Stop(); }
    TypingWatch(const TypingWatch&) = delete;
    TypingWatch& operator=(const TypingWatch&) = delete;

    // False when the system refused the hooks.
    bool Start(HINSTANCE instance);
    void Stop();
    bool On() const { return keyboard_ != nullptr; }
    // The key that fixes, with its modifiers (MOD_SHIFT, MOD_CONTROL, MOD_ALT): pressing it is
    // not typing. The same key without them types as any other.
    void SetFixKey(UINT key, UINT modifiers) {
        fixKey_ = key;
        fixModifiers_ = modifiers;
    }
    fix::TypedRun& Run() { return run_; }

    // What one key going down or up does to the run. Returns at once: the system waits for it
    // before any program sees the key.
    void Typed(const KBDLLHOOKSTRUCT& key, bool down) noexcept;

  private:
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM w, LPARAM l);
    static LRESULT CALLBACK MouseHook(int code, WPARAM w, LPARAM l);

    static TypingWatch* watching_;
    HHOOK keyboard_ = nullptr, mouse_ = nullptr;
    PasswordFocus password_;
    UINT fixKey_ = 0, fixModifiers_ = 0;
    fix::TypedRun run_;
    unsigned held_ = 0; // the modifier keys held, a bit each

    bool capsLock_ = false;
    HWND threadOf_ = nullptr; // the window whose thread is thread_
    DWORD thread_ = 0;
};
