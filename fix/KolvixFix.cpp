// KolvixFix: an icon in the notification area and one key that fixes the selection in the
// program in front, in place, through the clipboard, which it gives back as it was.
#include "fixapp.h"
#include "paths.h"
#include "settings.h"
#include "userpath.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace {

constexpr wchar_t Title[] = L"Kolvix Fix";

// The running one ends as its menu's Exit ends it, giving the clipboard back; waits for it, up
// to a limit.
int exitRunning() {
    const HWND running = FindWindowW(L"KolvixFix", nullptr);
    if (!running)
        return 0;
    DWORD id = 0;
    GetWindowThreadProcessId(running, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    PostMessageW(running, WM_COMMAND, FixApp::ExitCommand, 0);
    const bool ended = !process || WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    return ended ? 0 : 1;
}

// What the installer asks, without a window: 0 when done.
std::optional<int> installerCommand(std::wstring_view command) {
    if (command == L"/exit") // before an upgrade replaces the files
        return exitRunning();
    if (command == L"/start-with-windows")
        return settings::SetStartWithWindows(true) ? 0 : 1;
    // kolvix-convert.exe on the user's PATH; remembered, for an upgrade to keep it so.
    if (command == L"/add-to-path")
        return userpath::Add(Wide(ProgramFolder())) && settings::Write(L"OnPath", 1) ? 0 : 1;
    if (command == L"/uninstall" || command == L"/uninstall /forget-settings") {
        const int ended = exitRunning();
        if (settings::StartsWithWindows() && !settings::SetStartWithWindows(false))
            return 1;
        if (settings::Read(L"OnPath", 0) &&
            (!userpath::Remove(Wide(ProgramFolder())) || !settings::Write(L"OnPath", 0)))
            return 1;
        if (command != L"/uninstall" && !settings::Forget())
            return 1;
        return ended;
    }
    return std::nullopt;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    if (const std::optional<int> done = installerCommand(commandLine))
        return *done;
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
