// Starting Kolvix.exe and working its window from another process.
#include "remote.h"

#include "testing.h"

#include <cstring>
#include <stdexcept>

// Starts a built program, finds its window and controls from another process, and works them
// through window messages and the clipboard. A KolvixProcess holds the process and thread handles
// until its destructor runs, and remembers the last window it found so that Close can use it.
// KolvixControls looks each control up once, so the window's children must exist by then. The
// clipboard functions open it through openClipboard, which retries while another process has it.
// Program paths are joined to the folder of the running executable, so the current directory does
// not matter.
std::wstring BuiltProgram(const std::wstring& relativePath) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L"\\/") + 1) + relativePath;
}

KolvixProcess::KolvixProcess(const std::wstring& path, int showCommand,
                             const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    // The quotes keep a path with spaces in one piece: C:\a b\x.exe with the argument -t becomes
    // "C:\a b\x.exe" -t. CreateProcessW may write into the command line, hence a string of its own
    // passed through data().
    std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_))
        throw std::runtime_error("cannot start the program");
}

KolvixProcess::~KolvixProcess() {
    // A wait of zero only asks whether the process has ended. TerminateProcess returns before the
    // process is gone, so the second wait gives it up to five seconds.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

namespace {
struct WindowSearch {
    DWORD id;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->id && ClassNameOf(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND KolvixProcess::WaitForWindow(DWORD milliseconds) {
    WaitFor(
        [this] {
            window_ = FindProcessWindow(Id(), L"KolvixForm");
            return window_ && IsWindowVisible(window_);
        },
        milliseconds);
    return window_ && IsWindowVisible(window_) ? window_ : nullptr;
}

DWORD KolvixProcess::WaitForExit(DWORD milliseconds) {
    WaitForSingleObject(info_.hProcess, milliseconds);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

DWORD KolvixProcess::Close() {
    if (!window_)
        window_ = FindProcessWindow(Id(), L"KolvixForm");
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitForExit();
}

HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* caption) {
    // Looks at direct children only. A null caption takes the first child of the class, as for the
    // memos, whose text changes.
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child;
         child = FindWindowExW(parent, child, className, nullptr))
        if (!caption || WindowText(child) == caption)
            return child;
    return nullptr;
}

// Members are initialised in the order the header declares them, not in the order of this list.
// The boxes must stay declared before the controls that are searched for inside them.
KolvixControls::KolvixControls(HWND w)
    : window(w), box1(FindChild(w, L"KolvixGroupBox", L"1")),
      box2(FindChild(w, L"KolvixGroupBox", L"2")), box3(FindChild(w, L"KolvixGroupBox", L"3")),
      paste(FindChild(box1, L"Button", L">")), copy(FindChild(box2, L"Button", L"<")),
      toArabic(FindChild(w, L"Button", L"Eng 2 Ara")),
      toEnglish(FindChild(box3, L"Button", L"Ara 2 Eng")), input(FindChild(box1, L"Edit", nullptr)),
      output(FindChild(box2, L"Edit", nullptr)) {}

std::wstring MemoText(HWND edit) {
    const auto length = static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    // WM_GETTEXT also writes a terminating zero but does not count it: "abc" needs 4 places and
    // returns 3, to which the text is then cut. The message is sent directly because
    // GetWindowTextW cannot read a control's text in another process.
    std::wstring text(length + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

namespace {
// The clipboard may be busy for a moment with another process.
void openClipboard(HWND owner = nullptr) {
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start > 5000)
            throw std::runtime_error("cannot open the clipboard");
        Sleep(1);
    }
}
} // namespace

void SetClipboardText(const std::wstring& text) {
    openClipboard();
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // After this call succeeds the memory belongs to the system, so it must not be freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void EmptyClipboardNow() {
    openClipboard();
    EmptyClipboard();
    CloseClipboard();
}

void SetClipboardBitmap() {
    const HBITMAP picture = CreateBitmap(1, 1, 1, 32, nullptr);
    openClipboard();
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, picture);
    CloseClipboard();
}

void PromiseClipboardText(HWND owner) {
    openClipboard(owner);
    EmptyClipboard();
    // The null handle is the promise: the owner gets WM_RENDERFORMAT once somebody asks for the
    // text. That needs the window given to OpenClipboard, which EmptyClipboard makes the
    // clipboard's owner.
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
}

std::wstring ClipboardText(bool* present) {
    openClipboard();
    std::wstring text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    if (present)
        *present = data != nullptr;
    return text;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}
