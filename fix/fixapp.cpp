// The window that owns the icon, the key and what a fix puts on the clipboard.
#include "fixapp.h"

#include "files.h"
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
    ExitCommand,
    FixWhatWasTyped,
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
constexpr unsigned KeyCount = sizeof Keys / sizeof Keys[0];

// The dictionaries take some 40 MiB: let go of them when no fix came for a while.
constexpr UINT ForgetTimer = 1;
constexpr DWORD ForgetAfter = 10 * 60 * 1000;

// What the US layout types on each key, by scan code, without and with Shift: a key of a run is
// named by it, whatever layout was on.
struct UsKey {
    DWORD scanCode;
    char normal, shifted;
};
constexpr UsKey UsKeys[] = {
    {0x29, '`', '~'},  {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('},
    {0x0B, '0', ')'},  {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'},
    {0x12, 'e', 'E'},  {0x13, 'r', 'R'},  {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},
    {0x17, 'i', 'I'},  {0x18, 'o', 'O'},  {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x2B, '\\', '|'}, {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},
    {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '}};

bool held(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// A focused edit that hides what is typed: nothing of it is kept.
bool typingAPassword(HWND window) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread || !GetGUIThreadInfo(thread, &gui) || !gui.hwndFocus)
        return false;
    return (GetWindowLongPtrW(gui.hwndFocus, GWL_STYLE) & ES_PASSWORD) != 0;
}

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
        *system_, [this](const std::wstring& text) { return FixText(text, Dictionaries()); });
    ShowIcon();
    hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                            ForegroundChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    const unsigned chosen = settings::Read(L"FixKey", 0);
    // The first start says what to press and where to change it; a key that cannot be had says
    // so after it.
    if (!settings::Read(L"Introduced", 0) && settings::Write(L"Introduced", 1))
        Say(std::wstring(L"Kolvix Fix is running: press ") +
            Keys[chosen < KeyCount ? chosen : 0].name +
            L" to fix what you just typed, or a selection. Change the key in the menu of its "
            L"icon.");
    RegisterKey(chosen < KeyCount ? chosen : 0);
    WatchTyping(settings::Read(L"FixWhatWasTyped", 1) != 0);
}

void FixApp::WatchTyping(bool on) {
    if (on && !keyboardHook_) {
        keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance_, 0);
        mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, instance_, 0);
        if (!keyboardHook_ || !mouseHook_) {
            WatchTyping(false);
            Say(L"Kolvix Fix cannot watch typing here: the key fixes a selection only.");
        }
    } else if (!on) {
        if (keyboardHook_)
            UnhookWindowsHookEx(keyboardHook_);
        if (mouseHook_)
            UnhookWindowsHookEx(mouseHook_);
        keyboardHook_ = mouseHook_ = nullptr;
        run_.End();
    }
}

LRESULT CALLBACK FixApp::KeyboardHook(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && running_ && (w == WM_KEYDOWN || w == WM_SYSKEYDOWN))
        running_->Typed(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(l));
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK FixApp::MouseHook(int code, WPARAM w, LPARAM l) {
    // A click may move the caret or select: what the run did is no longer known.
    if (code == HC_ACTION && running_ &&
        (w == WM_LBUTTONDOWN || w == WM_RBUTTONDOWN || w == WM_MBUTTONDOWN))
        running_->run_.End();
    return CallNextHookEx(nullptr, code, w, l);
}

void FixApp::Typed(const KBDLLHOOKSTRUCT& key) noexcept {
    if (key.flags & LLKHF_INJECTED) {
        // Our own retyping is not the user's; another program's keys change the text unseen.
        if (key.dwExtraInfo != KolvixInputTag)
            run_.End();
        return;
    }
    if (keyId_ && key.vkCode == Keys[key_].key)
        return; // the fix's own key
    switch (key.vkCode) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CAPITAL:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
        return; // what they do shows with the next key
    default:
        break;
    }
    const HWND window = GetForegroundWindow();
    const auto id = reinterpret_cast<std::uintptr_t>(window);
    if (held(VK_CONTROL) || held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN)) {
        run_.End(); // a shortcut
        return;
    }
    if (key.vkCode == VK_BACK) {
        run_.Backspace(id);
        return;
    }
    const UsKey* us = nullptr;
    if (!(key.flags & LLKHF_EXTENDED))
        for (const UsKey& candidate : UsKeys)
            if (candidate.scanCode == key.scanCode)
                us = &candidate;
    if (!us) {
        run_.End(); // Enter, Tab, Delete, the arrows and the other keys that do not type
        return;
    }
    if ((run_.Size() == 0 || run_.Window() != id) && typingAPassword(window)) {
        run_.End();
        return;
    }
    const bool letter = us->normal >= 'a' && us->normal <= 'z';
    const bool shifted = held(VK_SHIFT) != (letter && (GetKeyState(VK_CAPITAL) & 1));
    const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(window, nullptr));
    const bool onArabic = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout))) == LANG_ARABIC;
    run_.Key(id,
             fix::TypedKey{static_cast<char32_t>(shifted ? us->shifted : us->normal), onArabic});
}

FixApp::~FixApp() {
    WatchTyping(false);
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

bool FixApp::RegisterKey(unsigned choice) {
    const Key& key = Keys[choice];
    const int id = keyId_ == 1 ? 2 : 1;
    const bool registered = RegisterHotKey(window_, id, key.modifiers | MOD_NOREPEAT, key.key) ||
                            RegisterHotKey(window_, id, key.modifiers, key.key);
    if (!registered) {
        Say(std::wstring(L"The key ") + key.name +
            L" is held by another program. Choose another key in the menu of the Kolvix Fix "
            L"icon; its \"Fix the selection\" still works.");
        return false;
    }
    if (keyId_)
        UnregisterHotKey(window_, keyId_);
    keyId_ = id;
    key_ = choice;
    return true;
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
    for (unsigned i = 0; i < KeyCount; ++i)
        AppendMenuW(keys, MF_STRING | (i == key_ && keyId_ ? MF_CHECKED : 0), FirstKey + i,
                    Keys[i].name);
    HMENU menu = CreatePopupMenu();
    const std::wstring fix = std::wstring(L"&Fix the selection\t") + Keys[key_].name;
    AppendMenuW(menu, MF_STRING, FixSelection, fix.c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(keys), L"&Key");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (keyboardHook_ ? MF_CHECKED : 0), FixWhatWasTyped,
                L"Fix what I just &typed");
    AppendMenuW(menu, MF_STRING | (settings::Read(L"SwitchLayout", 1) ? MF_CHECKED : 0),
                SwitchLayout, L"&Switch the keyboard layout too");
    AppendMenuW(menu, MF_STRING | (settings::StartsWithWindows() ? MF_CHECKED : 0),
                StartWithWindows, L"Start with &Windows");
    AppendMenuW(menu, MF_STRING, OpenKolvix, L"&Open Kolvix");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, ExitCommand, L"E&xit");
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
        if (RegisterKey(command - FirstKey) && !settings::Write(L"FixKey", key_))
            Say(L"The key works, but it could not be kept for the next start: the registry "
                L"refused it.");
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
    case FixWhatWasTyped:
        WatchTyping(!keyboardHook_);
        if (!settings::Write(L"FixWhatWasTyped", keyboardHook_ ? 1 : 0))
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
    case ExitCommand:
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
    const fix::Outcome outcome = fixer_->Fix(target, settings::Read(L"SwitchLayout", 1) != 0,
                                             keyboardHook_ ? &run_ : nullptr);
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
