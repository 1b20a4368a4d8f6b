// Every call checked: a failure here becomes a refusal that names it, never a blind next step.
#include "windowssystem.h"

#include "language.h"

#include <tlhelp32.h>

#include <cstring>
#include <cwctype>
#include <string_view>

namespace {

// What the clipboard may hold for a fix to keep it.
constexpr std::size_t KeepLimit = 64u << 20;
// How long the clipboard may stay busy before a step gives up, and how long a program in front may
// take to answer a message.
constexpr DWORD ClipboardPatience = 500, AnswerPatience = 2000;

// Terminals, by their window class: Ctrl+C there stops what runs.
constexpr std::wstring_view Terminals[] = {
    L"ConsoleWindowClass",            // the Windows console
    L"CASCADIA_HOSTING_WINDOW_CLASS", // Windows Terminal
    L"mintty",                        // Git Bash, Cygwin, MSYS2
    L"PuTTY",
    L"KiTTY",
    L"VirtualConsoleClass",    // ConEmu, Cmder
    L"org.wezfurlong.wezterm", // WezTerm
    L"WineConsoleClass",       // Wine's console
};

// Edit controls that take WM_COPY and WM_PASTE and say their selection by EM_GETSEL.
constexpr std::wstring_view Edits[] = {L"Edit", L"RichEdit", L"RichEdit20A", L"RichEdit20W",
                                       L"RICHEDIT50W"};

bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

template <std::size_t N> bool among(const std::wstring& name, const std::wstring_view (&names)[N]) {
    for (const std::wstring_view known : names)
        if (sameName(name, known))
            return true;
    return false;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

DWORD processOf(HWND window) {
    DWORD process = 0;
    if (window)
        GetWindowThreadProcessId(window, &process);
    return process;
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// A process's integrity level (its mandatory label's last part), or nothing where it may not be
// read: a process running as administrator does not let a normal one read its token.
std::optional<DWORD> integrityOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return std::nullopt;
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (!size)
        return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size))
        return std::nullopt;
    const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (!count)
        return std::nullopt;
    return *GetSidSubAuthority(sid, count - 1);
}

bool higherThanOurs(DWORD process) {
    const auto ours = integrityOf(GetCurrentProcess());
    const Handle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!opened.get())
        return ours && GetLastError() == ERROR_ACCESS_DENIED;
    const auto theirs = integrityOf(opened.get());
    if (!theirs)
        return ours && GetLastError() == ERROR_ACCESS_DENIED;
    return ours && *theirs > *ours;
}

std::wstring programName(DWORD process) {
    const Handle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!opened.get())
        return L"";
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(opened.get(), 0, path, &size))
        return L"";
    const std::wstring full(path, size);
    return full.substr(full.find_last_of(L"\\/") + 1);
}

// Formats that ask clipboard history, the cloud clipboard and clipboard managers to leave what we
// put alone: it is passing. The clipboard must be open.
bool markPassing() {
    const auto put = [](const wchar_t* format, DWORD value) {
        const UINT id = RegisterClipboardFormatW(format);
        HGLOBAL memory = id ? GlobalAlloc(GMEM_MOVEABLE, sizeof value) : nullptr;
        void* to = memory ? GlobalLock(memory) : nullptr;
        if (!to) {
            if (memory)
                GlobalFree(memory);
            return false;
        }
        std::memcpy(to, &value, sizeof value);
        GlobalUnlock(memory);
        if (SetClipboardData(id, memory))
            return true;
        GlobalFree(memory);
        return false;
    };
    bool all = put(L"Clipboard Viewer Ignore", 0);
    all = put(L"ExcludeClipboardContentFromMonitorProcessing", 0) && all;
    all = put(L"CanIncludeInClipboardHistory", 0) && all;
    return put(L"CanUploadToCloudClipboard", 0) && all;
}

class OpenedClipboard {
  public:
    explicit OpenedClipboard(bool open) : open_(open) {}
    ~OpenedClipboard() {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

  private:
    bool open_;
};

// The keyboard layout of a language this system has, or none.
HKL layoutOf(WORD primaryLanguage) {
    HKL layouts[64];
    const int count = GetKeyboardLayoutList(64, layouts);
    for (int i = 0; i < count; ++i)
        if (PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layouts[i]))) == primaryLanguage)
            return layouts[i];
    return nullptr;
}

} // namespace

fix::Target WindowsSystem::InFront(HWND window) {
    fix::Target target;
    if (!window)
        return target;
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (!thread || process == GetCurrentProcessId())
        return target;
    target.window = reinterpret_cast<fix::Window>(window);
    target.process = process;
    const std::wstring name = classOf(window);
    target.terminal = among(name, Terminals);
    // A packaged app's window is a frame of another process; the app's own window inside it
    // reads the clipboard.
    if (name == L"ApplicationFrameWindow")
        if (HWND inside = FindWindowExW(window, nullptr, L"Windows.UI.Core.CoreWindow", nullptr))
            target.process = processOf(inside);
    target.higherIntegrity = higherThanOurs(process);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND focus = GetGUIThreadInfo(thread, &gui) && gui.hwndFocus ? gui.hwndFocus : window;
    target.focus = reinterpret_cast<fix::Window>(focus);
    target.standardEdit = !target.terminal && among(classOf(focus), Edits);
    return target;
}

std::uint32_t WindowsSystem::Now() {
    return GetTickCount();
}

void WindowsSystem::Pump(std::uint32_t milliseconds) {
    if (quitting_) {
        Sleep(milliseconds);
        return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The end of the program is for the main loop to see.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            quitting_ = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    NoteReader();
}

unsigned WindowsSystem::HeldModifiers() {
    const struct {
        fix::Modifier modifier;
        int key;
    } keys[] = {{fix::LeftShift, VK_LSHIFT},     {fix::RightShift, VK_RSHIFT},
                {fix::LeftControl, VK_LCONTROL}, {fix::RightControl, VK_RCONTROL},
                {fix::LeftAlt, VK_LMENU},        {fix::RightAlt, VK_RMENU},
                {fix::LeftWin, VK_LWIN},         {fix::RightWin, VK_RWIN}};
    unsigned held = 0;
    for (const auto& key : keys)
        if (GetAsyncKeyState(key.key) & 0x8000)
            held |= key.modifier;
    return held;
}

std::size_t WindowsSystem::Send(const std::vector<fix::KeyEvent>& events) {
    std::vector<INPUT> inputs;
    for (const fix::KeyEvent& event : events) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = event.key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(event.key, MAPVK_VK_TO_VSC));
        if (event.unit) {
            input.ki.wScan = event.unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        switch (event.key) {
        case VK_RCONTROL:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
            input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
            break;
        default:
            break;
        }
        if (event.up)
            input.ki.dwFlags |= KEYEVENTF_KEYUP;
        input.ki.dwExtraInfo = KolvixInputTag;
        inputs.push_back(input);
    }
    if (inputs.empty())
        return 0;
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::uint32_t WindowsSystem::ClipboardSequence() {
    return GetClipboardSequenceNumber();
}

std::wstring WindowsSystem::ClipboardHolder() {
    const DWORD process = processOf(GetOpenClipboardWindow());
    return process ? programName(process) : L"";
}

bool WindowsSystem::Open() {
    for (const DWORD start = GetTickCount(); !OpenClipboard(owner_);) {
        if (GetTickCount() - start > ClipboardPatience)
            return false;
        Pump(10);
    }
    return true;
}

fix::Keeping WindowsSystem::Keep() {
    const OpenedClipboard opened(Open());
    if (!opened)
        return fix::Keeping::Busy;
    auto kept = std::make_unique<KeptClipboard>(KeptClipboard::Take(KeepLimit));
    if (kept->TooLarge())
        return fix::Keeping::TooLarge;
    kept_ = std::move(kept);
    return fix::Keeping::Kept;
}

std::optional<std::wstring> WindowsSystem::ClipboardText() {
    const OpenedClipboard opened(Open());
    if (!opened)
        return std::nullopt;
    std::wstring text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    return text;
}

bool WindowsSystem::CopiedWholeLine() {
    // Visual Studio and Scintilla's editors (Notepad++) mark a line copied for want of a
    // selection with formats of their own; VS Code says it in its editor data.
    for (const wchar_t* marker :
         {L"MSDEVLineSelect", L"VisualStudioEditorOperationsLineCutCopyClipboardTag"})
        if (IsClipboardFormatAvailable(RegisterClipboardFormatW(marker)))
            return true;
    const UINT vscode = RegisterClipboardFormatW(L"vscode-editor-data");
    if (!vscode || !IsClipboardFormatAvailable(vscode))
        return false;
    const OpenedClipboard opened(Open());
    const HANDLE data = opened ? GetClipboardData(vscode) : nullptr;
    const auto* bytes = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!bytes)
        return false;
    const std::string_view json(bytes, strnlen(bytes, GlobalSize(data)));
    const bool line = json.find("\"isFromEmptySelection\":true") != std::string_view::npos;
    GlobalUnlock(data);
    return line;
}

bool WindowsSystem::Offer(const std::wstring& text, std::uint32_t reader) {
    const OpenedClipboard opened(Open());
    if (!opened || !EmptyClipboard())
        return false;
    offered_ = text;
    reader_ = reader;
    reads_ = {};
    // Promised, not put: the paste asking for it says that it was taken. Where the promise is
    // refused, the text itself, and the paste is told by what the program in front shows.
    promised_ = true;
    if (!SetClipboardData(CF_UNICODETEXT, nullptr) && !PutOffered())
        return false;
    markPassing();
    return true;
}

bool WindowsSystem::PutOffered() {
    const std::size_t bytes = (offered_.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* to = memory ? GlobalLock(memory) : nullptr;
    if (!to) {
        if (memory)
            GlobalFree(memory);
        return false;
    }
    std::memcpy(to, offered_.c_str(), bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    promised_ = false;
    return true;
}

void WindowsSystem::Render(UINT format) {
    if (format != CF_UNICODETEXT || !promised_)
        return;
    // Who asks: the program in front's paste, or another reader (a clipboard manager or history).
    // A reader that does not say who it is counts as the paste.
    const DWORD asking = processOf(GetOpenClipboardWindow());
    if (PutOffered())
        (!asking || asking == reader_ ? reads_.byTarget : reads_.byOthers) = true;
}

void WindowsSystem::RenderAll() {
    if (!promised_)
        return;
    const OpenedClipboard opened(OpenClipboard(owner_) != FALSE);
    if (opened && GetClipboardOwner() == owner_)
        PutOffered();
}

void WindowsSystem::NoteReader() {
    // A paste that takes a copy rendered earlier for another reader asks nothing: it shows only as
    // the program in front holding the clipboard open.
    if (!offered_.empty() && !reads_.byTarget && reader_ &&
        processOf(GetOpenClipboardWindow()) == reader_)
        reads_.byTarget = true;
}

fix::Reads WindowsSystem::ReadsOfOffer() {
    NoteReader();
    return reads_;
}

bool WindowsSystem::StillOffered() {
    return !offered_.empty() && GetClipboardOwner() == owner_;
}

bool WindowsSystem::Settle() {
    if (!promised_)
        return true;
    const OpenedClipboard opened(Open());
    return opened && PutOffered();
}

bool WindowsSystem::ClipboardFree() {
    const OpenedClipboard opened(OpenClipboard(owner_) != FALSE);
    return static_cast<bool>(opened);
}

bool WindowsSystem::GiveBack() {
    if (!kept_)
        return true;
    const OpenedClipboard opened(Open());
    if (!opened)
        return false;
    promised_ = false;
    const bool all = kept_->PutBack();
    markPassing();
    return all;
}

void WindowsSystem::Forget() {
    kept_.reset();
    offered_.clear();
    promised_ = false;
    reader_ = 0;
    reads_ = {};
}

std::optional<fix::Selection> WindowsSystem::EditSelection(fix::Window edit) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(reinterpret_cast<HWND>(edit), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG,
                             AnswerPatience, &result))
        return std::nullopt;
    // Places past 65535 do not fit the answer: they are said as 0xFFFF.
    const std::size_t start = LOWORD(result), end = HIWORD(result);
    return fix::Selection{start, end, start != 0xFFFF && end != 0xFFFF};
}

bool WindowsSystem::EditCopy(fix::Window edit) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(reinterpret_cast<HWND>(edit), WM_COPY, 0, 0, SMTO_ABORTIFHUNG,
                               AnswerPatience, &result) != 0;
}

bool WindowsSystem::EditPaste(fix::Window edit) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(reinterpret_cast<HWND>(edit), WM_PASTE, 0, 0, SMTO_ABORTIFHUNG,
                               AnswerPatience, &result) != 0;
}

WindowsSystem::Replaced WindowsSystem::ReplaceInEdit(const fix::Target& target,
                                                     const std::u16string& standing,
                                                     const std::u16string& text) {
    // Rich edits count a line's end differently from the text they give: keys for them.
    const HWND edit = reinterpret_cast<HWND>(target.focus);
    if (!target.standardEdit || classOf(edit) != L"Edit")
        return Replaced::NotAnEdit;
    const std::optional<fix::Selection> caret = EditSelection(target.focus);
    if (!caret)
        return Replaced::NoAnswer;
    if (!caret->known) // past what its answer can say: keys then
        return Replaced::NotAnEdit;
    if (caret->start != caret->end || caret->end < standing.size())
        return Replaced::NotAsTyped;
    // The text up to the caret, no further: what stands right before it must be the run.
    std::wstring before(caret->end + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXT, before.size(),
                             reinterpret_cast<LPARAM>(before.data()), SMTO_ABORTIFHUNG,
                             AnswerPatience, &copied))
        return Replaced::NoAnswer;
    if (copied != caret->end ||
        before.compare(caret->end - standing.size(), standing.size(),
                       reinterpret_cast<const wchar_t*>(standing.data()), standing.size()) != 0)
        return Replaced::NotAsTyped;
    const std::wstring replacement(text.begin(), text.end());
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(edit, EM_SETSEL, caret->end - standing.size(), caret->end,
                               SMTO_ABORTIFHUNG, AnswerPatience, &ignored) &&
                   SendMessageTimeoutW(edit, EM_REPLACESEL, TRUE,
                                       reinterpret_cast<LPARAM>(replacement.c_str()),
                                       SMTO_ABORTIFHUNG, AnswerPatience, &ignored)
               ? Replaced::Done
               : Replaced::NoAnswer;
}

std::optional<std::uint64_t> WindowsSystem::Caret(const fix::Target& target) {
    const DWORD thread = GetWindowThreadProcessId(reinterpret_cast<HWND>(target.window), nullptr);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (!thread || !GetGUIThreadInfo(thread, &gui) || !gui.hwndCaret)
        return std::nullopt;
    return (static_cast<std::uint64_t>(reinterpret_cast<UINT_PTR>(gui.hwndCaret)) << 40) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(gui.rcCaret.left)) << 20) ^
           static_cast<std::uint32_t>(gui.rcCaret.top);
}

void WindowsSystem::SwitchLayout(const fix::Target& target, bool toArabic) {
    if (HKL layout =
            layoutOf(toArabic ? language::SecondWindowsLanguage : language::FirstWindowsLanguage))
        PostMessageW(reinterpret_cast<HWND>(target.window), WM_INPUTLANGCHANGEREQUEST, 0,
                     reinterpret_cast<LPARAM>(layout));
}

namespace {

// Attaches to the console of a console window: through its window's process on Windows, where
// that is the console's first client; else through whichever process's console shows in it
// (under Wine the window is the console host's own).
bool attachToConsoleOf(HWND window) {
    const auto attached = [window](DWORD process) {
        if (!AttachConsole(process))
            return false;
        if (GetConsoleWindow() == window)
            return true;
        FreeConsole();
        return false;
    };
    if (attached(processOf(window)))
        return true;
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID != GetCurrentProcessId() && attached(entry.th32ProcessID))
            return true;
    return false;
}

INPUT_RECORD keyRecord(bool down, WORD key, wchar_t unit) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    record.Event.KeyEvent.uChar.UnicodeChar = unit;
    return record;
}

} // namespace

std::optional<bool> WindowsSystem::TypeIntoConsole(const fix::Target& target, std::size_t erase,
                                                   const std::u16string& units) {
    const HWND window = reinterpret_cast<HWND>(target.window);
    const std::wstring name = classOf(window);
    if (name != L"ConsoleWindowClass" && name != L"WineConsoleClass")
        return std::nullopt;
    std::vector<INPUT_RECORD> records;
    for (std::size_t i = 0; i < erase; ++i)
        for (const bool down : {true, false})
            records.push_back(keyRecord(down, VK_BACK, L'\b'));
    for (const char16_t unit : units)
        for (const bool down : {true, false})
            records.push_back(keyRecord(down, 0, static_cast<wchar_t>(unit)));
    if (!attachToConsoleOf(window))
        return false;
    const Handle input(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    DWORD written = 0;
    const bool all = input.get() != INVALID_HANDLE_VALUE &&
                     WriteConsoleInputW(input.get(), records.data(),
                                        static_cast<DWORD>(records.size()), &written) &&
                     written == records.size();
    FreeConsole();
    return all;
}
