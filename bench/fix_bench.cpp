// KolvixFix in Wine's Notepad, measured from outside: the time from the key to the fixed text in
// place, against the floor of a bare Ctrl+C and Ctrl+V round trip in the same Notepad; its private
// bytes idle and after a fix, and its wake-ups while idle, against a bare window program's. And
// the keyboard hook's work for one key, in this process, Notepad in front.
#include "clock.h"
#include "figure.h"
#include "typingwatch.h"
#include "win/remote.h"
#include "win/testing.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Wine says nothing of a process's private bytes: its Linux process's private pages stand for
// them, and its threads' context switches for its wake-ups. The Linux process is found by the
// program file it runs.
class LinuxProcess {
  public:
    explicit LinuxProcess(const std::string& program) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
            std::ifstream cmdline(folder + "\\cmdline", std::ios::binary);
            std::string first;
            std::getline(cmdline, first, '\0');
            const std::size_t at = first.size() - std::min(first.size(), program.size() + 1);
            if (first.size() > program.size() && first.substr(at + 1) == program &&
                (first[at] == '/' || first[at] == '\\'))
                folder_ = folder;
        } while (folder_.empty() && FindNextFileA(search, &found));
        FindClose(search);
    }
    double PrivateMiB() const {
        std::ifstream rollup(folder_ + "\\smaps_rollup");
        double kib = 0;
        for (std::string line; std::getline(rollup, line);)
            if (line.rfind("Private_", 0) == 0)
                kib += std::stod(line.substr(line.find(':') + 1));
        return kib / 1024;
    }
    // Context switches of all its threads so far.
    long Switches() const {
        long switches = 0;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder_ + "\\task\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do {
            std::ifstream status(folder_ + "\\task\\" + found.cFileName + "\\status");
            for (std::string line; std::getline(status, line);)
                if (line.find("ctxt_switches:") != std::string::npos)
                    switches += std::stol(line.substr(line.find(':') + 1));
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return switches;
    }
    explicit operator bool() const { return !folder_.empty(); }

  private:
    std::string folder_;
};

struct Notepad {
    HWND window, edit;
};

// The typed text in Notepad, all of it selected, Notepad in front.
void prepare(const Notepad& notepad, const std::wstring& typed) {
    SetForegroundWindow(notepad.window);
    WaitFor([&] { return GetForegroundWindow() == notepad.window; });
    SetWindowTextW(notepad.edit, typed.c_str());
    SendMessageW(notepad.edit, EM_SETSEL, 0, -1);
    Sleep(50); // a user's key does not come on the heels of the last one
}

// From the key to the meant text in Notepad.
template <typename Press>
double timed(const Notepad& notepad, const std::wstring& meant, Press press) {
    const double start = Seconds();
    press();
    if (!WaitFor([&] { return MemoText(notepad.edit) == meant; }, 20000))
        throw std::runtime_error("the text did not arrive");
    return Seconds() - start;
}

// A bare round trip: Ctrl+C, the copied text replaced on the clipboard, Ctrl+V.
double roundTrip(const Notepad& notepad, const std::wstring& meant) {
    return timed(notepad, meant, [&] {
        const DWORD before = GetClipboardSequenceNumber();
        PressKeys({VK_CONTROL, 'C'});
        WaitFor([&] { return GetClipboardSequenceNumber() != before; });
        ClipboardText();
        SetClipboardText(meant);
        PressKeys({VK_CONTROL, 'V'});
    });
}

} // namespace

int main() {
    try {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Kolvix", L"FixKey");
        KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
        HWND fixWindow = nullptr;
        WaitFor([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); });
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        KolvixProcess notepadProcess(std::wstring(system) + L"\\notepad.exe");
        Notepad notepad{};
        WaitFor([&] {
            return (notepad.window = FindProcessWindow(notepadProcess.Id(), L"Notepad")) &&
                   IsWindowVisible(notepad.window);
        });
        notepad.edit = FindWindowExW(notepad.window, nullptr, L"Edit", nullptr);
        KolvixProcess bare(BuiltProgram(L"bare_window.exe"));
        WaitFor([&] { return FindProcessWindow(bare.Id(), L"BareWindow"); });
        const LinuxProcess fixLinux("KolvixFix.exe"), bareLinux("bare_window.exe");
        if (!fixWindow || !notepad.edit || !fixLinux || !bareLinux)
            throw std::runtime_error("KolvixFix, Notepad or the bare window did not start");
        // Idle: both started, nothing asked of them for a while.
        Sleep(2000);
        const double idle = fixLinux.PrivateMiB(), bareIdle = bareLinux.PrivateMiB();
        const long fixSwitches = fixLinux.Switches(), bareSwitches = bareLinux.Switches();
        const int idleSeconds = 30;
        Sleep(idleSeconds * 1000);
        const double fixWakeUps = (fixLinux.Switches() - fixSwitches) * 60.0 / idleSeconds,
                     bareWakeUps = (bareLinux.Switches() - bareSwitches) * 60.0 / idleSeconds;

        const std::wstring typed = L"hgsghl ugd;l ";
        const std::wstring meant =
            L"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ";
        std::wstring longTyped, longMeant;
        while (longTyped.size() + typed.size() <= 5000) {
            longTyped += typed;
            longMeant += meant;
        }
        const struct {
            const char* name;
            const std::wstring &typed, &meant;
            const char* goal;
        } sizes[] = {{"one line", typed, meant, "<= 1.5"},
                     {"5,000 characters", longTyped, longMeant, "<= 2"}};
        // The first fix loads the dictionaries: a user's first, not every one.
        prepare(notepad, typed);
        timed(notepad, meant, [] { PressKeys({VK_PAUSE}); });
        const double afterFix = fixLinux.PrivateMiB();
        const int runs = 15;
        for (const auto& size : sizes) {
            std::vector<double> fixes, floors;
            for (int i = 0; i < runs; ++i) {
                prepare(notepad, size.typed);
                fixes.push_back(timed(notepad, size.meant, [] { PressKeys({VK_PAUSE}); }));
                prepare(notepad, size.typed);
                floors.push_back(roundTrip(notepad, size.meant));
            }
            const double f = Median(fixes), b = Median(floors);
            std::printf("fix: %s fixed in %.1f ms, a bare Ctrl+C/Ctrl+V round trip %.1f ms: "
                        "%.2fx (medians of %d in turns)\n",
                        size.name, f * 1000, b * 1000, f / b, runs);
            const std::string figure = std::string("KolvixFix, ") + size.name + ", key to text";
            PrintFigure(figure.c_str(), "Ctrl+C/Ctrl+V round trip", f / b, size.goal);
        }
        const double own = idle - bareIdle;
        std::printf("fix: KolvixFix's private bytes idle %.2f MiB under Wine, a bare window "
                    "program's %.2f MiB: %.2f MiB its own; %.2f MiB after a fix (the "
                    "dictionaries, let go after ten minutes without a fix)\n",
                    idle, bareIdle, own, afterFix);
        PrintFigure("KolvixFix, own private bytes idle", "4 MiB", own / 4, "<= 1");
        std::printf("fix: wake-ups while idle, %.0f a minute; a bare window program's %.0f\n",
                    fixWakeUps, bareWakeUps);
        PrintFigure("KolvixFix, wake-ups a minute idle beyond a bare window's", "none",
                    std::max(0.0, fixWakeUps - bareWakeUps), "<= 1");
        // What the keyboard hook does for a key typed into Notepad: letters, a space, a
        // Backspace now and then, as the hook is called for them.
        SetForegroundWindow(notepad.window);
        TypingWatch watch;
        std::vector<double> calls;
        const DWORD keys[] = {0x23, 0x22, 0x1F, 0x22, 0x23, 0x26, 0x39, 0x0E};
        for (int i = 0; i < 10000; ++i) {
            KBDLLHOOKSTRUCT key{};
            key.scanCode = keys[i % 8];
            key.vkCode = key.scanCode == 0x0E ? VK_BACK : 'A';
            const double start = Seconds();
            watch.Typed(key, true);
            calls.push_back(Seconds() - start);
        }
        std::sort(calls.begin(), calls.end());
        const double p99 = calls[calls.size() * 99 / 100] * 1e6;
        std::printf("fix: the keyboard hook's work for a key, median %.2f us, 99th percentile "
                    "%.2f us (10,000 keys)\n",
                    Median(calls) * 1e6, p99);
        PrintFigure("KolvixFix, keyboard hook, 99th percentile of a key", "50 microseconds",
                    p99 / 50, "<= 1");
        PostMessageW(fixWindow, WM_COMMAND, 104, 0);
        fix.WaitForExit();
        notepadProcess.Close();
        PostMessageW(FindProcessWindow(bare.Id(), L"BareWindow"), WM_CLOSE, 0, 0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fix_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
