// Works a running Kolvix window from outside, for scripts that show or photograph it:
//   kolvixctl wait          until the window is visible
//   kolvixctl demo TEXT     puts TEXT on the clipboard, presses ">" and then "Eng 2 Ara"
//   kolvixctl close         closes the window
//   kolvixctl fix-menu      opens the menu of KolvixFix's icon, at the mouse pointer
//   kolvixctl fix-key-window opens the window in which KolvixFix's key is chosen
//   kolvixctl fix-said      prints what KolvixFix said last (the title of its window)
//   kolvixctl fix-unsay     clears that, so that the next thing said can be told apart
//   kolvixctl notepad-text  prints the text in Notepad; fails when there is no Notepad
//   kolvixctl notepad-click clicks into the middle of Notepad's text
//   kolvixctl console-line  prints the line of cmd.exe's console where its cursor is
//   kolvixctl password-box  shows a window with a password field, focused, until it is closed
//   kolvixctl protected-box  the same with a field of its own, no edit control, that tells
//                            accessibility it is protected, as a browser's password field does;
//                            its title counts the characters and Backspaces it took
//   kolvixctl password-length  prints that number, or how many characters the password field holds
//   kolvixctl shortcut-target LNK  prints the program a shortcut (.lnk file) starts
#include "remote.h"
#include "testing.h"

#include <oleacc.h>
#include <shlobj.h>

#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {
void printUtf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

DWORD processNamed(const wchar_t* name) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

// The line of a console where its cursor stands, read from the console's own buffer.
bool printConsoleLine(DWORD process) {
    FreeConsole();
    if (!process || !AttachConsole(process))
        return false;
    const HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info))
        return false;
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, line.data(), static_cast<DWORD>(line.size()),
                                COORD{0, info.dwCursorPosition.Y}, &read);
    line.resize(read);
    line.erase(line.find_last_not_of(L' ') + 1);
    CloseHandle(out);
    FreeConsole();
    printUtf8(line);
    return true;
}

// Its title says how many characters its password field holds: only it may read them.
LRESULT CALLBACK passwordBox(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && HIWORD(w) == EN_CHANGE)
        SetWindowTextW(window,
                       std::to_wstring(GetWindowTextLengthW(reinterpret_cast<HWND>(l))).c_str());
    return DefWindowProcW(window, message, w, l);
}

// A field that is no edit control and says of itself only that it is a protected text.
class ProtectedField : public IAccessible {
  public:
    explicit ProtectedField(HWND window) : window_(window) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; } // lives with the box
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        *parent = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        *child = nullptr;
        return S_FALSE; // itself, a simple element
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR* name) override {
        *name = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        *value = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
        *text = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT, VARIANT* role) override {
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT* state) override {
        state->vt = VT_I4;
        state->lVal = STATE_SYSTEM_PROTECTED | STATE_SYSTEM_FOCUSABLE |
                      (GetFocus() == window_ ? STATE_SYSTEM_FOCUSED : 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override {
        *action = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG*, LONG*, LONG*, LONG*, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    HWND window_;
    ULONG references_ = 1;
};

unsigned protectedTaken = 0; // characters and Backspaces the protected field took

LRESULT CALLBACK protectedField(HWND window, UINT message, WPARAM w, LPARAM l) {
    static ProtectedField* accessible = nullptr;
    if (message == WM_GETOBJECT && static_cast<LONG>(l) == OBJID_CLIENT) {
        if (!accessible)
            accessible = new ProtectedField(window);
        return LresultFromObject(__uuidof(IAccessible), w, accessible);
    }
    if (message == WM_CHAR && (w >= 0x20 || w == VK_BACK)) {
        SetWindowTextW(GetParent(window), std::to_wstring(++protectedTaken).c_str());
        return 0;
    }
    if (message == WM_LBUTTONDOWN)
        SetFocus(window);
    return DefWindowProcW(window, message, w, l);
}

// A test box in front, its field focused, until it is closed.
int runBox(
    HWND box, HWND field, const std::function<void()>& focused = [] {}) {
    ShowWindow(box, SW_SHOW);
    WaitFor([&] {
        SetForegroundWindow(box);
        return GetForegroundWindow() == box;
    });
    SetFocus(field);
    focused();
    MSG message;
    while (IsWindow(box) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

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
    if (command == L"fix-said") {
        const HWND fix = FindWindowW(L"KolvixFix", nullptr);
        if (fix)
            printUtf8(WindowText(fix));
        return fix ? 0 : 1;
    }
    if (command == L"fix-unsay") {
        const HWND fix = FindWindowW(L"KolvixFix", nullptr);
        if (fix)
            SetWindowTextW(fix, L"");
        return fix ? 0 : 1;
    }
    if (command == L"notepad-text") {
        const HWND notepad = FindWindowW(L"Notepad", nullptr);
        const HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
        if (edit)
            printUtf8(MemoText(edit));
        return edit ? 0 : 1;
    }
    if (command == L"notepad-click") {
        const HWND notepad = FindWindowW(L"Notepad", nullptr);
        const HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
        RECT area{};
        if (!edit || !GetWindowRect(edit, &area))
            return 1;
        SetCursorPos((area.left + area.right) / 2, area.top + 8);
        INPUT clicks[2] = {};
        for (INPUT& click : clicks)
            click.type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        return SendInput(2, clicks, sizeof(INPUT)) == 2 ? 0 : 1;
    }
    if (command == L"password-box") {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = passwordBox;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KolvixPasswordBox";
        RegisterClassW(&windowClass);
        HWND box = CreateWindowExW(0, L"KolvixPasswordBox", L"0", WS_OVERLAPPEDWINDOW, 300, 300,
                                   300, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
        HWND field = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 10,
                                     200, 24, box, nullptr, nullptr, nullptr);
        return runBox(box, field);
    }
    if (command == L"protected-box") {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSW boxClass{}, fieldClass{};
        boxClass.lpfnWndProc = DefWindowProcW;
        boxClass.hInstance = fieldClass.hInstance = GetModuleHandleW(nullptr);
        boxClass.lpszClassName = L"KolvixPasswordBox";
        fieldClass.lpfnWndProc = protectedField;
        fieldClass.lpszClassName = L"KolvixProtectedField";
        RegisterClassW(&boxClass);
        RegisterClassW(&fieldClass);
        HWND box = CreateWindowExW(0, L"KolvixPasswordBox", L"0", WS_OVERLAPPEDWINDOW, 300, 300,
                                   300, 120, nullptr, nullptr, boxClass.hInstance, nullptr);
        HWND field = CreateWindowExW(0, L"KolvixProtectedField", L"", WS_CHILD | WS_VISIBLE, 10, 10,
                                     200, 24, box, nullptr, nullptr, nullptr);
        // As a browser tells of the focus inside its own window.
        return runBox(box, field, [field] {
            NotifyWinEvent(EVENT_OBJECT_FOCUS, field, OBJID_CLIENT, CHILDID_SELF);
        });
    }
    if (command == L"shortcut-target" && argc > 2) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IShellLinkW* link = nullptr;
        IPersistFile* file = nullptr;
        wchar_t target[MAX_PATH] = {};
        const bool read =
            SUCCEEDED(CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER,
                                       __uuidof(IShellLinkW), reinterpret_cast<void**>(&link))) &&
            SUCCEEDED(
                link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file))) &&
            SUCCEEDED(file->Load(argv[2], STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) && target[0];
        if (file)
            file->Release();
        if (link)
            link->Release();
        if (read)
            printUtf8(target);
        return read ? 0 : 1;
    }
    if (command == L"password-length") {
        const HWND box = FindWindowW(L"KolvixPasswordBox", nullptr);
        if (box)
            printUtf8(WindowText(box));
        return box ? 0 : 1;
    }
    if (command == L"console-line")
        return printConsoleLine(processNamed(L"cmd.exe")) ? 0 : 1;
    if (command == L"fix-menu") {
        HWND fix = nullptr;
        WaitFor([&] { return (fix = FindWindowW(L"KolvixFix", nullptr)) != nullptr; });
        // As the notification area tells of a right click on the icon.
        return fix && PostMessageW(fix, WM_APP + 1, 1, WM_RBUTTONUP) ? 0 : 1;
    }
    if (command == L"fix-key-window") {
        HWND fix = nullptr;
        WaitFor([&] { return (fix = FindWindowW(L"KolvixFix", nullptr)) != nullptr; });
        return fix && PostMessageW(fix, WM_COMMAND, 106, 0) ? 0 : 1; // "Other key..."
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
    std::fputs("usage: kolvixctl wait | demo TEXT | close | fix-menu | fix-key-window | fix-said | "
               "fix-unsay | notepad-text | notepad-click | console-line | password-box | "
               "protected-box | password-length | shortcut-target LNK\n",
               stderr);
    return 2;
}
