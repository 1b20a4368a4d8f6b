// Window inspection and message-box handling for the Windows tests.
#include "testing.h"

#include <algorithm>

// Reads the text, class and position of windows, builds keyboard input, and answers message boxes
// in the background. BoxCloser's constructor starts a thread that searches for boxes about every
// 20 milliseconds, and its destructor sets the stop flag and joins it. The thread notes each new
// box under the mutex and posts OK to it, while Boxes hands out a copy of the notes under the same
// mutex.
std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

RECT RectInParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The header declares thread_ last, so the flag, the mutex and the lists that Watch uses exist
// before the thread starts.
BoxCloser::BoxCloser(DWORD processId) : processId_(processId), thread_([this] { Watch(); }) {}

BoxCloser::~BoxCloser() {
    stop_ = true;
    thread_.join();
}

std::vector<MessageBoxSeen> BoxCloser::Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

namespace {
struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK collectBoxes(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && ClassNameOf(window) == L"#32770" && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK findText(HWND child, LPARAM parameter) {
    auto* text = reinterpret_cast<std::wstring*>(parameter);
    // A message box's icon is a Static too, but without text, so the length test passes over it to
    // the message.
    if (ClassNameOf(child) == L"Static" && GetWindowTextLengthW(child) > 0) {
        *text = WindowText(child);
        return FALSE;
    }
    return TRUE;
}
} // namespace

void BoxCloser::Watch() {
    while (!stop_) {
        {
            std::lock_guard lock(mutex_);
            // Windows may give a destroyed window's handle to a later one. Dropping dead handles
            // lets a new box with an old value be noticed.
            std::erase_if(closed_, [](HWND box) { return !IsWindow(box); });
        }
        Search search{processId_, {}};
        EnumWindows(collectBoxes, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.found) {
            std::lock_guard lock(mutex_);
            // The posted OK takes effect later, so the same box can turn up in the next rounds and
            // must not be noted twice.
            if (std::find(closed_.begin(), closed_.end(), box) != closed_.end())
                continue;
            MessageBoxSeen seen{WindowText(box), L""};
            EnumChildWindows(box, findText, reinterpret_cast<LPARAM>(&seen.text));
            boxes_.push_back(seen);
            closed_.push_back(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(20);
    }
}

std::vector<INPUT> UnicodeKeys(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text)
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // Works per UTF-16 unit, so a character outside the basic plane goes out as two units,
            // four inputs in all.
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    return inputs;
}

void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
