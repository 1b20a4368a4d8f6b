// Works a running Kolvix window from outside, for scripts that show or photograph it:
//   kolvixctl wait          until the window is visible
//   kolvixctl demo TEXT     puts TEXT on the clipboard, presses ">" and then "Eng 2 Ara"
//   kolvixctl close         closes the window
//   kolvixctl fix-menu      opens the menu of KolvixFix's icon, at the mouse pointer
#include "remote.h"
#include "testing.h"

#include <cstdio>
#include <string>

namespace {
HWND findKolvix() {
    HWND window = nullptr;
    WaitFor([&] {
        window = FindWindowW(L"KolvixForm", L"Kolvix");
        return window && IsWindowVisible(window);
    });
    return window;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"fix-menu") {
        HWND fix = nullptr;
        WaitFor([&] { return (fix = FindWindowW(L"KolvixFix", nullptr)) != nullptr; });
        // As the notification area tells of a right click on the icon.
        return fix && PostMessageW(fix, WM_APP + 1, 1, WM_RBUTTONUP) ? 0 : 1;
    }
    const HWND window = findKolvix();
    if (!window) {
        std::fputs("kolvixctl: no Kolvix window\n", stderr);
        return 1;
    }
    if (command == L"wait") {
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return 0;
    }
    if (command == L"demo" && argc == 3) {
        const KolvixControls controls(window);
        SetClipboardText(argv[2]);
        Click(controls.paste);
        Click(controls.toArabic);
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return 0;
    }
    if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    std::fputs("usage: kolvixctl wait | demo TEXT | close | fix-menu\n", stderr);
    return 2;
}
