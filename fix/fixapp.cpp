// The window that owns the icon, the key and what a fix puts on the clipboard.
#include "fixapp.h"

#include "paths.h"
#include "settings.h"

#include <string_view>

namespace {

constexpr wchar_t WindowClass[] = L"KolvixFix";
constexpr wchar_t Title[] = L"Kolvix Fix";

constexpr UINT TrayMessage = WM_APP + 1;
enum Command : UINT {
    FixSelection = 100,
    SwitchLayout,
    StartWithWindows,
    OpenKolvix,
    ExitItem = FixApp::ExitCommand,
    FixWhatWasTyped,
    ChooseKey,
    FirstKey = 200, // one item per key that can be chosen
};
constexpr UINT KeyWindowClosed = WM_APP + 2;

// The menu's keys; any other is chosen in the key window.
const FixKey Keys[] = {
    {VK_PAUSE, 0}, {VK_SCROLL, 0}, {VK_PAUSE, MOD_SHIFT}, {VK_SPACE, MOD_CONTROL | MOD_ALT}};
constexpr unsigned KeyCount = sizeof Keys / sizeof Keys[0];

// Kept as the number of a menu's key, or as one of these bits with the key and its modifiers.
constexpr DWORD OtherKey = 0x10000;
FixKey keptKey() {
    const DWORD kept = settings::Read(L"FixKey", 0);
    if (kept & OtherKey) {
        const FixKey key{kept & 0xFF, (kept >> 8) & (MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_WIN)};
        if (key.key)
            return key;
    }
    return Keys[kept < KeyCount ? kept : 0];
}
bool keepKey(FixKey key) {
    for (unsigned i = 0; i < KeyCount; ++i)
        if (Keys[i] == key)
            return settings::Write(L"FixKey", i);
    return settings::Write(L"FixKey", OtherKey | key.modifiers << 8 | key.key);
}

// The dictionaries take some 40 MiB: let go of them when no fix came for a while.
constexpr UINT ForgetTimer = 1;
constexpr DWORD ForgetAfter = 10 * 60 * 1000;

// The shell's own windows take the front while its icons are used: the window before is meant.
bool isShell(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    for (const std::wstring_view shell :
         {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"NotifyIconOverflowWindow"})
        if (shell == name)
            return true;
    return false;
}

} // namespace

FixApp* FixApp::running_ = nullptr;

FixApp::FixApp(HINSTANCE instance) : instance_(instance) {
    running_ = this;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WindowClass;
    // Not message-only: the taskbar's TaskbarCreated message reaches top-level windows only.
    if (!RegisterClassExW(&windowClass) ||
        !CreateWindowExW(WS_EX_TOOLWINDOW, WindowClass, Title, WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, instance, this))
        throw std::runtime_error("its window could not be made (error " +
                                 std::to_string(GetLastError()) + ")");
    system_ = std::make_unique<WindowsSystem>(window_);
    fixer_ = std::make_unique<fix::Fixer>(
        *system_, [this](const std::wstring& text) { return FixText(text, Dictionaries()); },
        fix::Patience{},
        [this](const fix::TypedKey& key, bool onArabic) { return layouts_.Typed(key, onArabic); });
    ShowIcon();
    hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                            ForegroundChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    const FixKey chosen = keptKey();
    // The first start says what to press and where to change it; a key that cannot be had says
    // so after it.
    if (!settings::Read(L"Introduced", 0) && settings::Write(L"Introduced", 1))
        Say(L"Kolvix Fix is running: press " + KeyName(chosen) +
            L" to fix what you just typed, or a selection. Change the key in the menu of its "
            L"icon.");
    if (!RegisterKey(chosen))
        key_ = chosen; // named in the menu all the same
    WatchTyping(settings::Read(L"FixWhatWasTyped", 1) != 0);
}

void FixApp::WatchTyping(bool on) {
    if (!on)
        typing_.Stop();
    else if (!typing_.On() && !typing_.Start(instance_))
        Say(L"Kolvix Fix cannot watch typing here: the key fixes a selection only.");
}

FixApp::~FixApp() {
    keyWindow_.reset();
    typing_.Stop();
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
        if (app && app->window_)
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
    if (process != GetCurrentProcessId() && !isShell(window))
        running_->lastInFront_ = window;
}

LRESULT FixApp::Handle(UINT message, WPARAM w, LPARAM l) {
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    switch (message) {
    case WM_HOTKEY:
        if (static_cast<int>(w) == keyId_)
            Fix(GetForegroundWindow());
        return 0;
    case TrayMessage:
        if (LOWORD(l) == WM_RBUTTONUP || LOWORD(l) == WM_LBUTTONUP || LOWORD(l) == WM_CONTEXTMENU)
            ShowMenu();
        return 0;
    case WM_COMMAND:
        Choose(LOWORD(w));
        return 0;
    case KeyWindowClosed:
        keyWindow_.reset();
        // The key was let go while the window was open, for the box to see it.
        if (!keyId_)
            RegisterKey(key_);
        return 0;
    case WM_RENDERFORMAT:
        system_->Render(static_cast<UINT>(w));
        return 0;
    case WM_RENDERALLFORMATS:
        system_->RenderAll();
        return 0;
    case WM_TIMER:
        if (w == ForgetTimer) {
            KillTimer(window_, ForgetTimer);
            dictionaries_.reset();
            dictionariesLoaded_ = false;
        }
        return 0;
    case WM_QUERYENDSESSION:
        // A fix under way gives the clipboard back before the session may end.
        if (fixer_->Fixing())
            fixer_->Finish();
        return TRUE;
    case WM_ENDSESSION:
        if (w)
            fixer_->Finish();
        return 0;
    case WM_DPICHANGED:
        ShowIcon();
        return 0;
    case WM_DESTROY:
        fixer_->Finish();
        icon_.reset();
        if (keyId_)
            UnregisterHotKey(window_, keyId_);
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        if (message == taskbarCreated) // Explorer restarted: the icon again
            ShowIcon();
        return DefWindowProcW(window_, message, w, l);
    }
}

void FixApp::ShowIcon() {
    icon_.reset();
    icon_ = std::make_unique<TrayIcon>(window_, instance_, L"MAINICON", TrayMessage, Title);
}

bool FixApp::RegisterKey(FixKey key) {
    if (!TryKey(key)) {
        Say(L"The key " + KeyName(key) +
            L" is held by another program. Choose another key in the menu of the Kolvix Fix "
            L"icon; its \"Fix the selection\" still works.");
        return false;
    }
    return true;
}

bool FixApp::TryKey(FixKey key) {
    const int id = keyId_ == 1 ? 2 : 1;
    const bool registered = RegisterHotKey(window_, id, key.modifiers | MOD_NOREPEAT, key.key) ||
                            RegisterHotKey(window_, id, key.modifiers, key.key);
    if (!registered)
        return false;
    if (keyId_)
        UnregisterHotKey(window_, keyId_);
    keyId_ = id;
    key_ = key;
    typing_.SetFixKey(key.key, key.modifiers);
    return true;
}

void FixApp::ShowKeyWindow() {
    if (!keyWindow_) {
        keyWindow_ = std::make_unique<KeyWindow>(
            instance_, window_, key_,
            [this](FixKey key) -> std::wstring {
                if (!TryKey(key))
                    return L"Another program holds " + KeyName(key) + L": choose another.";
                if (!keepKey(key))
                    return L"The key works, but it could not be kept for the next start: the "
                           L"registry refused it.";
                return {};
            },
            KeyWindowClosed);
        // Held, the key would never reach the box.
        if (keyId_ && UnregisterHotKey(window_, keyId_))
            keyId_ = 0;
    }
    keyWindow_->Show();
}

void FixApp::ShowMenu() {
    // The foreground event does not come everywhere (Wine sends none): the window in front as
    // the menu opens is the one meant, unless it is the shell's or ours.
    const HWND inFront = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(inFront, &process);
    if (inFront && process != GetCurrentProcessId() && !isShell(inFront))
        lastInFront_ = inFront;

    HMENU keys = CreatePopupMenu();
    bool listed = false;
    for (unsigned i = 0; i < KeyCount; ++i) {
        const bool chosen = Keys[i] == key_;
        listed = listed || chosen;
        AppendMenuW(keys, MF_STRING | (chosen && keyId_ ? MF_CHECKED : 0), FirstKey + i,
                    KeyName(Keys[i]).c_str());
    }
    if (!listed)
        AppendMenuW(keys, MF_STRING | (keyId_ ? MF_CHECKED : 0), ChooseKey, KeyName(key_).c_str());
    AppendMenuW(keys, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(keys, MF_STRING, ChooseKey, L"&Other key...");
    HMENU menu = CreatePopupMenu();
    const std::wstring fix = L"&Fix the selection\t" + KeyName(key_);
    AppendMenuW(menu, MF_STRING, FixSelection, fix.c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(keys), L"&Key");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (typing_.On() ? MF_CHECKED : 0), FixWhatWasTyped,
                L"Fix what I just &typed");
    AppendMenuW(menu, MF_STRING | (settings::Read(L"SwitchLayout", 1) ? MF_CHECKED : 0),
                SwitchLayout, L"&Switch the keyboard layout too");
    AppendMenuW(menu, MF_STRING | (settings::StartsWithWindows() ? MF_CHECKED : 0),
                StartWithWindows, L"Start with &Windows");
    AppendMenuW(menu, MF_STRING, OpenKolvix, L"&Open Kolvix");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, ExitItem, L"E&xit");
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
        // Kept only once it works.
        if (RegisterKey(Keys[command - FirstKey]) && !keepKey(key_))
            Say(L"The key works, but it could not be kept for the next start: the registry "
                L"refused it.");
        return;
    }
    switch (command) {
    case FixSelection:
        if (lastInFront_ && IsWindow(lastInFront_)) {
            // Its focused control is known only once it is in front again.
            SetForegroundWindow(lastInFront_);
            for (const DWORD start = GetTickCount();
                 GetForegroundWindow() != lastInFront_ && GetTickCount() - start < 1000;)
                system_->Pump(10);
            Fix(lastInFront_);
        } else {
            Say(L"No window to fix: click into the program with the selection first.");
        }
        break;
    case ChooseKey:
        ShowKeyWindow();
        break;
    case FixWhatWasTyped:
        WatchTyping(!typing_.On());
        if (!settings::Write(L"FixWhatWasTyped", typing_.On() ? 1 : 0))
            Say(L"The choice could not be kept: the registry refused it.");
        break;
    case SwitchLayout:
        if (!settings::Write(L"SwitchLayout", settings::Read(L"SwitchLayout", 1) ? 0 : 1))
            Say(L"The choice could not be kept: the registry refused it.");
        break;
    case StartWithWindows:
        if (!settings::SetStartWithWindows(!settings::StartsWithWindows()))
            Say(L"Starting with Windows could not be changed: the registry refused it.");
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
    case ExitItem:
        // A fix under way finishes first: it has the clipboard to give back.
        if (fixer_->Fixing())
            exitAfterFix_ = true;
        else
            Exit();
        break;
    default:
        break;
    }
}

void FixApp::Exit() {
    fixer_->Finish();
    DestroyWindow(window_);
}

void FixApp::Say(const std::wstring& text) {
    if (text.empty() || !window_)
        return;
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
            Say(L"Fixing line by line: " + Wide(loaded.problem));
        }
    }
    return dictionaries_.get();
}

void FixApp::Fix(HWND inFront) {
    if (fixer_->Fixing())
        return;
    const fix::Target target = WindowsSystem::InFront(inFront);
    if (typing_.On())
        layouts_.Read();
    const fix::Outcome outcome = fixer_->Fix(target, settings::Read(L"SwitchLayout", 1) != 0,
                                             typing_.On() ? &typing_.Run() : nullptr);
    // Tests read the title; a notification is for what went wrong.
    const bool asAsked = outcome.pasted && (outcome.said == L"Fixed." ||
                                            outcome.said == L"Put back as it was typed.");
    if (asAsked)
        SetWindowTextW(window_, outcome.said.c_str());
    else
        Say(outcome.said);
    if (exitAfterFix_)
        Exit();
}
