// KolvixFix: an icon in the notification area and one key that fixes the selection in the
// program in front, in place, through the clipboard, which it gives back as it was.
#include "dictionaries.h"
#include "files.h"
#include "fixtext.h"
#include "keptclipboard.h"
#include "settings.h"
#include "trayicon.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr wchar_t WindowClass[] = L"KolvixFix";
constexpr wchar_t Title[] = L"Kolvix Fix";

constexpr UINT TrayMessage = WM_APP + 1;
constexpr int HotKeyId = 1;
enum Command : UINT {
    FixSelection = 100,
    SwitchLayout,
    StartWithWindows,
    OpenKolvix,
    Exit,
    FirstKey = 200, // one item per key that can be chosen
};

struct Key {
    const wchar_t* name;
    UINT modifiers;
    UINT key;
};
const Key Keys[] = {{L"Pause", 0, VK_PAUSE},
                    {L"Scroll Lock", 0, VK_SCROLL},
                    {L"Shift+Pause", MOD_SHIFT, VK_PAUSE},
                    {L"Ctrl+Alt+Space", MOD_CONTROL | MOD_ALT, VK_SPACE}};
constexpr DWORD KeyCount = sizeof Keys / sizeof Keys[0];

// How long a fix waits for the program in front: to copy, to paste.
constexpr DWORD CopyPatience = 1000, PastePatience = 1500, ClipboardPatience = 500;
// The dictionaries take some 40 MiB: let go of them when no fix came for a while.
constexpr UINT ForgetTimer = 1;
constexpr DWORD ForgetAfter = 10 * 60 * 1000;

// Waits for `done` while the messages of this thread (the clipboard's among them) are handled.
template <typename Done> bool waitFor(Done done, DWORD patience) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > patience)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The end of the program is for the main loop to see.
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

bool openClipboard(HWND owner) {
    return waitFor([owner] { return OpenClipboard(owner) != FALSE; }, ClipboardPatience);
}

// Ctrl and a letter, as the keyboard would send them.
void sendControlAnd(WORD letter) {
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_CONTROL, letter, letter, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

bool keyDown(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// What a fix puts on the clipboard is passing: clipboard history, cloud clipboard and
// clipboard managers are asked to leave it alone. The clipboard must be open.
void keepOutOfHistory() {
    const auto put = [](const wchar_t* format, DWORD value) {
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof value)) {
            std::memcpy(GlobalLock(memory), &value, sizeof value);
            GlobalUnlock(memory);
            if (!SetClipboardData(RegisterClipboardFormatW(format), memory))
                GlobalFree(memory);
        }
    };
    put(L"ExcludeClipboardContentFromMonitorProcessing", 0);
    put(L"CanIncludeInClipboardHistory", 0);
    put(L"CanUploadToCloudClipboard", 0);
}

// The keyboard layout of a language this system has, or none.
HKL layoutOf(WORD primaryLanguage) {
    HKL layouts[64];
    const int count = GetKeyboardLayoutList(64, layouts);
    for (int i = 0; i < count; ++i)
        if (PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layouts[i]))) == primaryLanguage)
            return layouts[i];
    return nullptr;
}

class FixApp {
  public:
    explicit FixApp(HINSTANCE instance);
    ~FixApp();
    FixApp(const FixApp&) = delete;
    FixApp& operator=(const FixApp&) = delete;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static void CALLBACK ForegroundChanged(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD,
                                           DWORD);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);

    void ShowMenu();
    void Choose(UINT command);
    void RegisterKey();
    // What a fix says: in a notification, and as the title of its window, where tests read it.
    void Say(const std::wstring& text);
    void Fix(HWND target);
    class Loan;
    // Puts the kept contents back, or says they could not be.
    void GiveBack(const KeptClipboard& kept);
    Lexicon* Dictionaries();

    static FixApp* running_;
    HWND window_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    HWND lastInFront_ = nullptr;     // the window in front before the icon's menu took it
    std::unique_ptr<TrayIcon> icon_; // while the window lives
    DWORD key_ = 0;
    bool keyRegistered_ = false;
    bool fixing_ = false;
    bool exitAfterFix_ = false;
    std::wstring rendering_; // the fixed text, given when the paste asks for it
    bool rendered_ = false;  // the program in front asked for it
    DWORD targetProcess_ = 0;
    std::unique_ptr<::Dictionaries> dictionaries_;
    bool dictionariesLoaded_ = false;
    bool dictionariesMissingSaid_ = false;
};

FixApp* FixApp::running_ = nullptr;

FixApp::FixApp(HINSTANCE instance) {
    running_ = this;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WindowClass;
    RegisterClassExW(&windowClass);
    // Not message-only: the taskbar's TaskbarCreated message reaches top-level windows only.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, WindowClass, Title, WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, instance, this);
    icon_ =
        std::make_unique<TrayIcon>(window_, LoadIconW(instance, L"MAINICON"), TrayMessage, Title);
    hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                            ForegroundChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    key_ = settings::Read(L"FixKey", 0);
    if (key_ >= KeyCount)
        key_ = 0;
    RegisterKey();
}

FixApp::~FixApp() {
    if (hook_)
        UnhookWinEvent(hook_);
    if (window_)
        DestroyWindow(window_);
    running_ = nullptr;
}

LRESULT CALLBACK FixApp::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* app = static_cast<FixApp*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        app->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
    }
    auto* app = reinterpret_cast<FixApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Nothing may leave a window procedure: the system would swallow it, or end the program.
    try {
        if (app)
            return app->Handle(message, w, l);
    } catch (const std::exception& error) {
        if (app)
            app->Say(L"Kolvix Fix failed: " + Wide(error.what()));
        return 0;
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

void CALLBACK FixApp::ForegroundChanged(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD,
                                        DWORD) {
    if (!running_ || !window)
        return;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The taskbar takes the front while its icons are used: the window before it is meant.
    if (process != GetCurrentProcessId() && std::wstring(name) != L"Shell_TrayWnd" &&
        std::wstring(name) != L"NotifyIconOverflowWindow")
        running_->lastInFront_ = window;
}

LRESULT FixApp::Handle(UINT message, WPARAM w, LPARAM l) {
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    switch (message) {
    case WM_HOTKEY:
        if (w == HotKeyId)
            Fix(GetForegroundWindow());
        return 0;
    case TrayMessage:
        if (LOWORD(l) == WM_RBUTTONUP || LOWORD(l) == WM_LBUTTONUP || LOWORD(l) == WM_CONTEXTMENU)
            ShowMenu();
        return 0;
    case WM_COMMAND:
        Choose(LOWORD(w));
        return 0;
    case WM_RENDERFORMAT:
        if (w == CF_UNICODETEXT && !rendering_.empty()) {
            const std::size_t bytes = (rendering_.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
                std::memcpy(GlobalLock(memory), rendering_.c_str(), bytes);
                GlobalUnlock(memory);
                if (!SetClipboardData(CF_UNICODETEXT, memory))
                    GlobalFree(memory);
            }
            // Another reader (a clipboard history) may ask first: only the program in front's
            // asking is its paste. A reader that does not say who it is counts.
            const HWND asking = GetOpenClipboardWindow();
            DWORD process = 0;
            if (asking)
                GetWindowThreadProcessId(asking, &process);
            if (!asking || process == targetProcess_)
                rendered_ = true;
        }
        return 0;
    case WM_TIMER:
        if (w == ForgetTimer) {
            KillTimer(window_, ForgetTimer);
            dictionaries_.reset();
            dictionariesLoaded_ = false;
        }
        return 0;
    case WM_RENDERALLFORMATS:
        // Ending while a paste is promised: nothing more to give.
        return 0;
    case WM_DESTROY:
        icon_.reset();
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        if (message == taskbarCreated) // Explorer restarted: the icon again
            if (icon_)
                icon_->Show();
        return DefWindowProcW(window_, message, w, l);
    }
}

void FixApp::RegisterKey() {
    if (keyRegistered_)
        UnregisterHotKey(window_, HotKeyId);
    const Key& key = Keys[key_];
    keyRegistered_ = RegisterHotKey(window_, HotKeyId, key.modifiers | MOD_NOREPEAT, key.key) ||
                     RegisterHotKey(window_, HotKeyId, key.modifiers, key.key);
    if (!keyRegistered_)
        Say(std::wstring(L"The key ") + key.name +
            L" is held by another program. Choose another key in the menu of the Kolvix Fix "
            L"icon; its \"Fix the selection\" still works.");
}

void FixApp::ShowMenu() {
    HMENU keys = CreatePopupMenu();
    for (DWORD i = 0; i < KeyCount; ++i)
        AppendMenuW(keys, MF_STRING | (i == key_ ? MF_CHECKED : 0), FirstKey + i, Keys[i].name);
    HMENU menu = CreatePopupMenu();
    const std::wstring fix = std::wstring(L"&Fix the selection\t") + Keys[key_].name;
    AppendMenuW(menu, MF_STRING, FixSelection, fix.c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(keys), L"&Key");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (settings::Read(L"SwitchLayout", 1) ? MF_CHECKED : 0),
                SwitchLayout, L"&Switch the keyboard layout too");
    AppendMenuW(menu, MF_STRING | (settings::StartsWithWindows() ? MF_CHECKED : 0),
                StartWithWindows, L"Start with &Windows");
    AppendMenuW(menu, MF_STRING, OpenKolvix, L"&Open Kolvix");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, Exit, L"E&xit");
    SetMenuDefaultItem(menu, FixSelection, FALSE);
    POINT at;
    GetCursorPos(&at);
    // The menu closes when it loses the front only if its owner is in front.
    SetForegroundWindow(window_);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    PostMessageW(window_, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

void FixApp::Choose(UINT command) {
    if (command >= FirstKey && command < FirstKey + KeyCount) {
        key_ = command - FirstKey;
        settings::Write(L"FixKey", key_);
        RegisterKey();
        return;
    }
    switch (command) {
    case FixSelection:
        if (lastInFront_ && IsWindow(lastInFront_)) {
            SetForegroundWindow(lastInFront_);
            Fix(lastInFront_);
        } else {
            Say(L"No window to fix: click into the program with the selection first.");
        }
        break;
    case SwitchLayout:
        settings::Write(L"SwitchLayout", settings::Read(L"SwitchLayout", 1) ? 0 : 1);
        break;
    case StartWithWindows:
        settings::SetStartWithWindows(!settings::StartsWithWindows());
        break;
    case OpenKolvix: {
        // The window beside this program, started directly: no shell box if it is not there.
        const std::wstring folder = Wide(ProgramFolder());
        std::wstring line = L"\"" + folder + L"\\Kolvix.exe\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (CreateProcessW((folder + L"\\Kolvix.exe").c_str(), line.data(), nullptr, nullptr, FALSE,
                           0, nullptr, folder.c_str(), &startup, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        } else {
            Say(L"Kolvix.exe could not be started from " + folder + L".");
        }
        break;
    }
    case Exit:
        // A fix under way finishes first: it has the clipboard to give back.
        if (fixing_)
            exitAfterFix_ = true;
        else
            DestroyWindow(window_);
        break;
    default:
        break;
    }
}

void FixApp::Say(const std::wstring& text) {
    SetWindowTextW(window_, text.c_str());
    if (icon_)
        icon_->Notify(Title, text);
}

Lexicon* FixApp::Dictionaries() {
    SetTimer(window_, ForgetTimer, ForgetAfter, nullptr);
    if (!dictionariesLoaded_) {
        dictionariesLoaded_ = true;
        ::Dictionaries::Loaded loaded = ::Dictionaries::Load(std::nullopt);
        dictionaries_ = std::move(loaded.dictionaries);
        // Fixing goes on by lines; that the words cannot be weighed is said once.
        if (!dictionaries_ && !dictionariesMissingSaid_) {
            dictionariesMissingSaid_ = true;
            const std::string& why = loaded.problem;
            Say(L"Fixing line by line: " + Wide(why));
        }
    }
    return dictionaries_.get();
}

void FixApp::GiveBack(const KeptClipboard& kept) {
    if (!openClipboard(window_)) {
        Say(L"The clipboard could not be given back: another program holds it.");
        return;
    }
    const bool all = kept.PutBack();
    CloseClipboard();
    if (!all)
        Say(L"Not all of what the clipboard held could be given back.");
}

// The clipboard lent to a fix: what it held goes back once, however the fix ends, unless it
// never changed (a format that could not be copied is then kept as well).
class FixApp::Loan {
  public:
    Loan(FixApp& app, KeptClipboard kept)
        : app_(app), kept_(std::move(kept)), taken_(GetClipboardSequenceNumber()) {}
    ~Loan() {
        try {
            Return();
        } catch (...) {
        }
    }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    void Return() {
        if (!returned_ && GetClipboardSequenceNumber() != taken_)
            app_.GiveBack(kept_);
        returned_ = true;
    }

  private:
    FixApp& app_;
    KeptClipboard kept_;
    DWORD taken_;
    bool returned_ = false;
};

void FixApp::Fix(HWND target) {
    if (fixing_)
        return;
    fixing_ = true;
    struct Done {
        FixApp& app;
        ~Done() {
            app.fixing_ = false;
            if (app.exitAfterFix_)
                PostMessageW(app.window_, WM_COMMAND, Exit, 0);
        }
    } done{*this};
    if (!target) {
        Say(L"No window to fix.");
        return;
    }
    // The key's modifiers still held would turn Ctrl+C into something else.
    waitFor(
        [] {
            for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
                if (keyDown(key))
                    return false;
            return true;
        },
        2000);

    if (!openClipboard(window_)) {
        Say(L"Nothing was changed: another program is holding the clipboard.");
        return;
    }
    Loan loan(*this, KeptClipboard::Take());
    CloseClipboard();

    const DWORD before = GetClipboardSequenceNumber();
    sendControlAnd('C');
    if (!waitFor([before] { return GetClipboardSequenceNumber() != before; }, CopyPatience)) {
        loan.Return();
        Say(L"Nothing was changed: nothing is selected, or the program in front does not copy "
            L"with Ctrl+C.");
        return;
    }
    std::wstring text;
    if (!openClipboard(window_)) {
        loan.Return();
        Say(L"Nothing was changed: another program is holding the clipboard.");
        return;
    }
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (text.empty()) {
        loan.Return();
        Say(L"Nothing was changed: the selection holds no text.");
        return;
    }

    const FixedText fixed = FixText(text, Dictionaries());
    if (!fixed.changed) {
        loan.Return();
        Say(L"The selection needs no change.");
        return;
    }
    // The fixed text is promised, not put: the paste asking for it says that it was taken.
    if (!openClipboard(window_)) {
        loan.Return();
        Say(L"Nothing was changed: another program is holding the clipboard.");
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    keepOutOfHistory();
    CloseClipboard();
    rendering_ = fixed.text;
    rendered_ = false;
    GetWindowThreadProcessId(target, &targetProcess_);
    sendControlAnd('V');
    const bool pasted = waitFor([this] { return rendered_; }, PastePatience);
    // Let the paste finish (the program back waiting for input, the clipboard closed) before the
    // kept contents go back on it.
    if (const HANDLE process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, targetProcess_)) {
        WaitForInputIdle(process, PastePatience);
        CloseHandle(process);
    }
    waitFor(
        [this] {
            if (!OpenClipboard(window_))
                return false;
            CloseClipboard();
            return true;
        },
        ClipboardPatience);
    rendering_.clear();
    loan.Return();
    if (!pasted) {
        Say(L"Nothing was changed: the program in front did not paste with Ctrl+V.");
        return;
    }
    SetWindowTextW(window_, L"Fixed.");
    if (settings::Read(L"SwitchLayout", 1))
        if (HKL layout = layoutOf(fixed.towardsArabic ? LANG_ARABIC : LANG_ENGLISH))
            PostMessageW(target, WM_INPUTLANGCHANGEREQUEST, 0, reinterpret_cast<LPARAM>(layout));
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // One at a time: a second start says so and ends.
    HANDLE once = CreateMutexW(nullptr, TRUE, L"Local\\KolvixFix");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxW(nullptr,
                    L"Kolvix Fix is already running: its icon is in the notification area.", Title,
                    MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    int status = 0;
    {
        FixApp app(instance);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    }
    CloseHandle(once);
    return status;
}
