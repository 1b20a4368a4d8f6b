// Helpers for tests that look at real windows: window text and geometry, and message boxes.
#pragma once

#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

std::wstring WindowText(HWND window);
// Presses the keys in order and lets them go in reverse, as one input: {VK_CONTROL, 'A'}.
void PressKeys(std::initializer_list<WORD> keys);
// Characters as a keyboard gives them, whatever the layout: each one's key down and up.
std::vector<INPUT> UnicodeKeys(const std::wstring& text);
std::wstring ClassNameOf(HWND window);
// A child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
};

// Watches for message boxes of one process, notes what they say and presses OK on each.
class BoxCloser {
  public:
    explicit BoxCloser(DWORD processId = GetCurrentProcessId());
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    std::vector<MessageBoxSeen> Boxes() const;

  private:
    void Watch();
    DWORD processId_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<MessageBoxSeen> boxes_;
    std::vector<HWND> closed_;
    std::thread thread_;
};

// Calls `done` until it is true or the time is up; returns its last answer.
template <typename Done> bool WaitFor(Done done, DWORD milliseconds = 10000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds)
            return done();
        Sleep(10);
    }
    return true;
}
