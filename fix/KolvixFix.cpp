// KolvixFix: an icon in the notification area and one key that fixes the selection in the
// program in front, in place, through the clipboard, which it gives back as it was.
#include "files.h"
#include "fixapp.h"

#include <windows.h>

namespace {

constexpr wchar_t Title[] = L"Kolvix Fix";

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // One at a time: a second start says so and ends. A first one running as administrator
    // denies us its mutex: that is one running too.
    HANDLE once = CreateMutexW(nullptr, TRUE, L"Local\\KolvixFix");
    const DWORD why = GetLastError();
    if (why == ERROR_ALREADY_EXISTS || (!once && why == ERROR_ACCESS_DENIED)) {
        MessageBoxW(nullptr,
                    L"Kolvix Fix is already running: its icon is in the notification area.", Title,
                    MB_OK | MB_ICONINFORMATION);
        if (once)
            CloseHandle(once);
        return 1;
    }
    int status = 0;
    try {
        FixApp app(instance);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (app.TakesMessage(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, (L"Kolvix Fix could not start: " + Wide(error.what())).c_str(), Title,
                    MB_OK | MB_ICONERROR);
        status = 2;
    }
    if (once)
        CloseHandle(once);
    return status;
}
