// Shell_NotifyIconW, with its fixed-size text fields filled safely.
#include "trayicon.h"

#include <algorithm>

namespace {

// Into a fixed field of the structure, cut to fit.
template <std::size_t N> void copyInto(wchar_t (&field)[N], const std::wstring& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    text.copy(field, length);
    field[length] = L'\0';
}

} // namespace

TrayIcon::TrayIcon(HWND owner, HICON icon, UINT message, const std::wstring& tip) {
    data_.cbSize = sizeof data_;
    data_.hWnd = owner;
    data_.uID = 1;
    data_.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data_.uCallbackMessage = message;
    data_.hIcon = icon;
    copyInto(data_.szTip, tip);
    Show();
}

TrayIcon::~TrayIcon() {
    Shell_NotifyIconW(NIM_DELETE, &data_);
}

void TrayIcon::Show() {
    Shell_NotifyIconW(NIM_ADD, &data_);
}

void TrayIcon::Notify(const std::wstring& title, const std::wstring& text) {
    NOTIFYICONDATAW note = data_;
    note.uFlags = NIF_INFO;
    note.dwInfoFlags = NIIF_INFO;
    copyInto(note.szInfoTitle, title);
    copyInto(note.szInfo, text);
    Shell_NotifyIconW(NIM_MODIFY, &note);
}
