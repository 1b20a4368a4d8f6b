// Kolvix.exe driven from outside, as a person would: its process, its window and its controls.
#pragma once

#include <windows.h>

#include <string>

// The program next to this test program's build folder: ..\app\Kolvix.exe, or another file there.
std::wstring BuiltProgram(const std::wstring& relativePath);

class KolvixProcess {
  public:
    // Starts the program with the given show command in its start-up information.
    explicit KolvixProcess(const std::wstring& path, int showCommand = SW_SHOWNORMAL,
                           const std::wstring& arguments = L"");
    ~KolvixProcess();
    KolvixProcess(const KolvixProcess&) = delete;
    KolvixProcess& operator=(const KolvixProcess&) = delete;

    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    // The main window once it is visible, or nullptr after the time limit.
    HWND WaitForWindow(DWORD milliseconds = 20000);
    // Waits for the process to end; its exit code, or STILL_ACTIVE after the time limit.
    DWORD WaitForExit(DWORD milliseconds = 20000);
    // Asks the window to close and returns the exit code.
    DWORD Close();

  private:
    PROCESS_INFORMATION info_{};
    HWND window_ = nullptr;
};

// The controls of a Kolvix window, found by class and caption.
struct KolvixControls {
    explicit KolvixControls(HWND window);
    HWND window, box1, box2, box3;
    HWND paste, copy, toArabic, toEnglish; // ">", "<", "Eng 2 Ara", "Ara 2 Eng"
    HWND input, output;                    // Edit1, Edit2
};

HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* caption);
// A top-level window of the process with the given class, or nullptr.
HWND FindProcessWindow(DWORD processId, const wchar_t* className);

std::wstring MemoText(HWND edit);
void SetClipboardText(const std::wstring& text);
void EmptyClipboardNow();
// A clipboard that holds a picture and no text.
void SetClipboardBitmap();
// Text promised by `owner`, to be rendered when asked for (delayed rendering).
void PromiseClipboardText(HWND owner);
// The clipboard's Unicode text; `present` says whether there was any.
std::wstring ClipboardText(bool* present = nullptr);
void Click(HWND button);
