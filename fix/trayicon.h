// An icon in the notification area, owned with its image: shown while the object lives.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

class TrayIcon {
  public:
    // Clicks on the icon come to `owner` as `message`, the mouse message in the low word of
    // lParam. The image is `instance`'s icon `name`, at the size the notification area shows on
    // this screen.
    TrayIcon(HWND owner, HINSTANCE instance, const wchar_t* name, UINT message,
             const std::wstring& tip);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Again, after Explorer restarted and forgot it.
    void Show();
    // A balloon by the icon: it takes no focus.
    void Notify(const std::wstring& title, const std::wstring& text);

  private:
    NOTIFYICONDATAW data_{};
};
