// KolvixFix's icon in the notification area, its menu and its key; each fix is the Fixer's.
#pragma once

#include "dictionaries.h"
#include "fixer.h"
#include "keywindow.h"
#include "systemlayouts.h"
#include "trayicon.h"
#include "typingwatch.h"
#include "windowssystem.h"

#include <windows.h>

#include <memory>
#include <string>

class FixApp {
  public:
    // The menu's Exit, as a WM_COMMAND; tests and "KolvixFix.exe /exit" send it too.
    static constexpr UINT ExitCommand = 104;

    explicit FixApp(HINSTANCE instance);
    // The key window's keys (Tab, Enter, Esc) are its own.
    bool TakesMessage(MSG& message) const {
        return keyWindow_ && IsDialogMessageW(keyWindow_->Window(), &message);
    }
    ~FixApp();
    FixApp(const FixApp&) = delete;
    FixApp& operator=(const FixApp&) = delete;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static void CALLBACK ForegroundChanged(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD,
                                           DWORD);
    // The hooks that keep the run, while "Fix what I just typed" is on.
    void WatchTyping(bool on);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);

    void ShowIcon();
    void ShowMenu();
    void Choose(UINT command);
    // Takes the key; the one before stays until the new one is known to work. TryKey does it
    // quietly, RegisterKey says why it could not.
    bool RegisterKey(FixKey key);
    bool TryKey(FixKey key);
    void ShowKeyWindow();
    // What a fix says: in a notification, and as the title of its window, where tests read it.
    void Say(const std::wstring& text);
    void Fix(HWND inFront);
    void Exit();
    Lexicon* Dictionaries();

    static FixApp* running_;
    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    TypingWatch typing_;
    SystemLayouts layouts_;
    HWND lastInFront_ = nullptr; // the window in front before the icon's menu took it
    std::unique_ptr<TrayIcon> icon_;
    std::unique_ptr<WindowsSystem> system_;
    std::unique_ptr<KeyWindow> keyWindow_;
    std::unique_ptr<fix::Fixer> fixer_;
    FixKey key_;
    int keyId_ = 0; // the hot key's id while one is registered
    bool exitAfterFix_ = false;
    std::unique_ptr<::Dictionaries> dictionaries_;
    bool dictionariesLoaded_ = false;
    bool dictionariesMissingSaid_ = false;
};
