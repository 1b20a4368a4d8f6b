// Shell_NotifyIconW, with its fixed-size text fields filled safely.
#include "trayicon.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Into a fixed field of the structure, cut to fit.
template <std::size_t N> void copyInto(wchar_t (&field)[N], const std::wstring& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    text.copy(field, length);
    field[length] = L'\0';
}

} // namespace

TrayIcon::TrayIcon(HWND owner, HINSTANCE instance, const wchar_t* name, UINT message,
                   const std::wstring& tip) {
    data_.cbSize = sizeof data_;
    data_.hWnd = owner;
    data_.uID = 1;
    data_.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data_.uCallbackMessage = message;
    // The image drawn for the small size, not the large one scaled down.
    if (FAILED(LoadIconMetric(instance, name, LIM_SMALL, &data_.hIcon)))
        data_.hIcon =
            static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), 0));
    copyInto(data_.szTip, tip);
    Show();
}

TrayIcon::~TrayIcon() {
    Shell_NotifyIconW(NIM_DELETE, &data_);
    if (data_.hIcon)
        DestroyIcon(data_.hIcon);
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
