// KolvixFix: the clipboard kept and given back, the text fixed, and the program from outside
// with Notepad, as a person would use it.
#include "fixtext.h"
#include "keptclipboard.h"
#include "passwordfocus.h"
#include "systemlayouts.h"
#include "typingwatch.h"
#include "win/remote.h"
#include "win/testing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds the clipboard open for a scope. Only one window or task can have it open at a time, so
// code that opens the clipboard by itself has to run outside that scope.
class OpenedClipboard {
  public:
    OpenedClipboard() {
        // Another program may have the clipboard open for a moment, so opening is tried again
        // every 10 ms and given up after about a second. When the constructor throws, the
        // destructor does not run, so a clipboard that was not opened is not closed.
        for (int tries = 0; !OpenClipboard(nullptr); ++tries) {
            if (tries > 100)
                throw std::runtime_error("the clipboard stays busy");
            Sleep(10);
        }
    }
    ~OpenedClipboard() { CloseClipboard(); }
};

// SetClipboardData wants movable memory and, once it succeeds, the system owns it; the callers
// therefore do not free what they pass on.
HGLOBAL memoryWith(const std::string& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

// The clipboard must be open when this is called. The returned string is a copy, which stays valid
// after the clipboard is closed, while the handle belongs to the clipboard and is not freed here.
// A missing format gives "(none)", so that it differs from empty data.
std::string bytesOf(UINT format) {
    const HANDLE data = GetClipboardData(format);
    if (!data)
        return "(none)";
    const auto* from = static_cast<const char*>(GlobalLock(data));
    // GlobalSize may be larger than the size asked for, so the string can carry extra bytes at its
    // end.
    std::string bytes(from, GlobalSize(data));
    GlobalUnlock(data);
    return bytes;
}

// Registering the same name gives the same number throughout the session, in other programs too.
const UINT ownFormat = RegisterClipboardFormatW(L"Kolvix test format");

// Text, a format of a program's own, a picture as a DIB and an enhanced metafile.
void fillClipboard() {
    OpenedClipboard opened;
    EmptyClipboard();
    // The length is given because the text contains zeros: four letters and the ending zero, two
    // bytes each, are 10 bytes.
    SetClipboardData(CF_UNICODETEXT, memoryWith(std::string("k\0e\0p\0t\0\0\0", 10)));
    // A zero and a 0xFF among the bytes would be lost or changed by a copy that treats the data as
    // text.
    SetClipboardData(ownFormat, memoryWith(std::string("\x01\x00\xFFmine", 7)));
    // A picture of 2 by 2 pixels at 32 bits: 4 pixels of 4 bytes are the 16 given as the image
    // size, after a header of 40 bytes.
    BITMAPINFOHEADER header{sizeof header, 2, 2, 1, 32, BI_RGB, 16, 0, 0, 0, 0};
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    dib += std::string("\x10\x20\x30\x00\x40\x50\x60\x00\x70\x80\x90\x00\xA0\xB0\xC0\x00", 16);
    SetClipboardData(CF_DIB, memoryWith(dib));
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    // Closing the recorder turns it into a metafile handle, which the clipboard then owns.
    SetClipboardData(CF_ENHMETAFILE, CloseEnhMetaFile(recorder));
}

// What is compared before and after. The metafile is not a block of global memory, so its number
// of records stands for it.
struct Seen {
    std::string text, own, dib;
    UINT metafileRecords = 0;
};

Seen seeClipboard() {
    // Everything is read under one opening, so no other program can change the contents between
    // two formats.
    OpenedClipboard opened;
    Seen seen{bytesOf(CF_UNICODETEXT), bytesOf(ownFormat), bytesOf(CF_DIB)};
    if (const auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE))) {
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(metafile, sizeof header, &header);
        seen.metafileRecords = header.nRecords;
    }
    return seen;
}

} // namespace

TEST(KeptClipboard, EveryFormatComesBackAsItWas) {
    fillClipboard();
    const Seen before = seeClipboard();
    ASSERT_NE(before.own, "(none)");
    ASSERT_GT(before.metafileRecords, 0u);
    // The clipboard is open only inside the lambda. It has to be closed again before
    // SetClipboardText puts other contents there.
    KeptClipboard kept = [] {
        OpenedClipboard opened;
        return KeptClipboard::Take(64u << 20);
    }();
    // At least four, not exactly: Windows offers further formats made from those that were set,
    // such as CF_TEXT from CF_UNICODETEXT.
    EXPECT_GE(kept.Formats(), 4u);
    SetClipboardText(L"something else");
    {
        OpenedClipboard opened;
        EXPECT_TRUE(kept.PutBack());
    }
    const Seen after = seeClipboard();
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.own, before.own);
    // The first 56 bytes are the header of 40 and the 16 bytes of pixels; what may follow is only
    // the rounding of the memory block.
    EXPECT_EQ(after.dib.substr(0, 56), before.dib.substr(0, 56));
    EXPECT_EQ(after.metafileRecords, before.metafileRecords);
    // Kept copies stay the keeper's: it can give them back again.
    EmptyClipboardNow();
    {
        OpenedClipboard opened;
        EXPECT_TRUE(kept.PutBack());
    }
    EXPECT_EQ(seeClipboard().own, before.own);
}

TEST(FixText, OnlyWhatWasTypedOnTheWrongLayoutChanges) {
    // The direction is expected to be false where nothing changes. In the last case h and g become
    // U+0627 and U+0644, while the lone surrogate, the space and the pair that forms U+1F600 stay
    // where they are.
    const struct {
        const wchar_t* why;
        std::wstring text, fixed;
        bool changed, towardsArabic;
    } cases[] = {
        {L"a line typed on the English layout", L"hgsghl", L"\u0627\u0644\u0633\u0644\u0627\u0645",
         true, true},
        {L"and on the Arabic one", L"\u0627\u062B\u0645\u0645\u062E", L"hello", true, false},
        {L"nothing to change", L"123 -", L"123 -", false, false},
        {L"an unpaired surrogate and a character beyond the first plane stay",
         std::wstring(L"hg\xD800 \U0001F600"), std::wstring(L"\u0627\u0644\xD800 \U0001F600"), true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const FixedText fixed = FixText(c.text, nullptr);
        EXPECT_EQ(fixed.text, c.fixed);
        EXPECT_EQ(fixed.changed, c.changed);
        EXPECT_EQ(fixed.towardsArabic, c.towardsArabic);
    }
}

namespace {

// Characters as a keyboard gives them, whatever the layout.
void type(const std::wstring& text) {
    std::vector<INPUT> inputs = UnicodeKeys(text);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Asks every 20 ms until done() is true or the patience in milliseconds is used up. The condition
// is asked before the clock, so one that already holds returns at once. The unsigned subtraction
// survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 it gives 32.
template <typename Done> bool eventually(Done done, DWORD patience = 10000) {
    for (const DWORD start = GetTickCount(); !done(); Sleep(20))
        if (GetTickCount() - start > patience)
            return false;
    return true;
}

// The tests follow the running program through its window's title, where it puts its messages. At
// most 511 characters are returned.
std::wstring titleOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Removes the stored choice of key, so the next start begins with Pause. A value that is not there
// is no error here, since the result is ignored.
void forgetSettings() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Kolvix", L"FixKey");
}

// KolvixFix running, and Notepad in front with a line typed into it.
class WithNotepad : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before the start: the program takes up the stored key when it starts.
        forgetSettings();
        fix = std::make_unique<KolvixProcess>(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
        ASSERT_TRUE(
            eventually([this] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        notepad = std::make_unique<KolvixProcess>(std::wstring(system) + L"\\notepad.exe");
        ASSERT_TRUE(eventually([this] {
            // The assignment is intended: each try stores the handle found, and the window counts
            // only once it is visible too.
            return (window = FindProcessWindow(notepad->Id(), L"Notepad")) &&
                   IsWindowVisible(window);
        }));
        edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
        ASSERT_NE(edit, nullptr);
        SetForegroundWindow(window);
        // Simulated keys go to whichever window is in front, so no test may type before Notepad is
        // there.
        ASSERT_TRUE(eventually([this] { return GetForegroundWindow() == window; }));
    }
    void TearDown() override {
        // Posted, not sent, so this test does not hang in a program that is slow to answer; the
        // wait below then checks that it ended with 0.
        PostMessageW(fixWindow, WM_COMMAND, 104, 0); // Exit
        EXPECT_EQ(fix->WaitForExit(), 0u);
    }
    // Typed keys arrive some time after SendInput returns, so this waits until they are in the
    // edit control. It compares the whole contents, so the control must be empty before the call.
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void typeLine(const std::wstring& text) {
        type(text);
        ASSERT_TRUE(eventually([&] { return MemoText(edit) == text; })) << MemoText(edit).size();
    }
    std::unique_ptr<KolvixProcess> fix, notepad;
    HWND fixWindow = nullptr, window = nullptr, edit = nullptr;
};

} // namespace

TEST_F(WithNotepad, PauseFixesTheSelectionAndGivesTheClipboardBack) {
    // In the second line U+0644 U+0627 stands for two things: at the start of its second word the
    // pair is the single key b, and in the third word it is g followed by h. Converting letter by
    // letter would give "ghigger", so the words as a whole have to decide.
    const struct {
        std::wstring typed, meant;
    } lines[] = {
        {L"hgsghl ugd;l", L"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"},
        {L"\u0641\u0627\u062B \u0644\u0627\u0647\u0644\u0644\u062B\u0642 "
         L"\u0642\u0647\u0644\u0627\u0641",
         L"the bigger right"},
    };
    for (const auto& line : lines) {
        SetWindowTextW(edit, L"");
        fillClipboard();
        const Seen before = seeClipboard();
        typeLine(line.typed);
        PressKeys({VK_CONTROL, 'A'});
        // Cleared so that "Fixed." left by the line before cannot satisfy the wait below.
        SetWindowTextW(fixWindow, L"");
        PressKeys({VK_PAUSE});
        EXPECT_TRUE(eventually([&] { return MemoText(edit) == line.meant; })) << MemoText(edit);
        // The clipboard is looked at only after this message, because the fix itself uses the
        // clipboard and the old contents have to be back first.
        EXPECT_TRUE(eventually([&] { return titleOf(fixWindow) == L"Fixed."; }))
            << titleOf(fixWindow);
        const Seen after = seeClipboard();
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.own, before.own);
        EXPECT_EQ(after.dib.substr(0, 56), before.dib.substr(0, 56));
        // Notepad's own undo takes the fix back in one step.
        PressKeys({VK_CONTROL, 'Z'});
        EXPECT_TRUE(eventually([&] { return MemoText(edit) == line.typed; })) << MemoText(edit);
    }
}

TEST_F(WithNotepad, NothingSelectedChangesNothingAndSaysWhy) {
    fillClipboard();
    const Seen before = seeClipboard();
    typeLine(L"hgsghl");
    // Moves the caret to the end of the line without selecting, so the fix key finds no selection.
    PressKeys({VK_END});
    PressKeys({VK_PAUSE});
    EXPECT_TRUE(eventually([&] {
        return titleOf(fixWindow).find(L"nothing is selected") != std::wstring::npos;
    })) << titleOf(fixWindow);
    EXPECT_EQ(MemoText(edit), L"hgsghl");
    // The test's own format stands for the rest of the contents: its bytes would be missing if the
    // old clipboard had not been given back.
    EXPECT_EQ(seeClipboard().own, before.own);
}

TEST_F(WithNotepad, TextThatNeedsNoChangeIsLeftAsItIs) {
    fillClipboard();
    const Seen before = seeClipboard();
    typeLine(L"1234");
    PressKeys({VK_CONTROL, 'A'});
    PressKeys({VK_PAUSE});
    EXPECT_TRUE(eventually([&] { return titleOf(fixWindow) == L"The selection needs no change."; }))
        << titleOf(fixWindow);
    EXPECT_EQ(MemoText(edit), L"1234");
    EXPECT_EQ(seeClipboard().own, before.own);
}

TEST(KolvixFix, ASecondStartSaysOneIsRunningAndEnds) {
    forgetSettings();
    KolvixProcess first(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    // The first must have its window before the second starts; otherwise the two could race over
    // which of them is the one already running.
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    KolvixProcess second(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    // A box that says so, titled as the program is.
    HWND box = nullptr;
    ASSERT_TRUE(eventually([&] {
        // #32770 is the class of dialogs in general, so the title and the process id both have to
        // match before the box is taken for the second program's.
        box = FindWindowW(L"#32770", L"Kolvix Fix");
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        return box && process == second.Id();
    }));
    // The second program waits in its box. OK lets it end, with 1 to tell this from an ordinary
    // end.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.WaitForExit(), 1u);
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}

TEST(KolvixFix, AKeyHeldByAnotherProgramIsNamed) {
    forgetSettings();
    // Taken before the program starts, so its own registration of Pause fails. With a null window
    // the key belongs to this thread, which also has to release it below.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_PAUSE));
    KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    EXPECT_TRUE(eventually([&] {
        // rfind with position 0 asks whether the title begins with this sentence; what follows it
        // is left open.
        return titleOf(fixWindow).rfind(L"The key Pause is held by another program.", 0) == 0;
    })) << titleOf(fixWindow);
    UnregisterHotKey(nullptr, 1);
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(fix.WaitForExit(), 0u);
}

TEST_F(WithNotepad, AnotherKeyCanBeChosenAndIsKept) {
    PostMessageW(fixWindow, WM_COMMAND, 201, 0); // Scroll Lock, the second key
    // The command is only posted, so the registry is watched until the choice is there. The stored
    // number counts from 0, which makes the second key 1.
    ASSERT_TRUE(eventually([] {
        DWORD key = 0, size = sizeof key;
        return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Kolvix", L"FixKey", RRF_RT_REG_DWORD,
                            nullptr, &key, &size) == ERROR_SUCCESS &&
               key == 1;
    }));
    // Brought forward again, since handling the command may have changed which window is in front.
    SetForegroundWindow(window);
    typeLine(L"hgsghl");
    PressKeys({VK_CONTROL, 'A'});
    PressKeys({VK_SCROLL});
    EXPECT_TRUE(eventually([&] {
        return MemoText(edit) == L"\u0627\u0644\u0633\u0644\u0627\u0645";
    })) << MemoText(edit);
    forgetSettings();
}

TEST_F(WithNotepad, AnyKeyChosenInTheKeyWindowWorksAtOnceAndAfterARestart) {
    PostMessageW(fixWindow, WM_COMMAND, 106, 0); // the menu's "Other key..."
    HWND keys = nullptr;
    // Waits for the window to be in front, not merely visible, because the keys pressed below
    // would otherwise land in Notepad.
    ASSERT_TRUE(eventually([&] {
        keys = FindWindowW(L"#32770", L"Kolvix Fix: the key");
        return keys && IsWindowVisible(keys) && GetForegroundWindow() == keys;
    }));
    const HWND box = FindWindowExW(keys, nullptr, L"msctls_hotkey32", nullptr);
    ASSERT_NE(box, nullptr);
    // Pause, the key in use, reaches the box: it is let go while the window is open.
    PressKeys({VK_PAUSE});
    // The hot key control answers with the virtual key in the low byte and the modifiers in the
    // next one, so the low byte alone tells whether Pause arrived.
    EXPECT_TRUE(
        eventually([&] { return LOBYTE(SendMessageW(box, HKM_GETHOTKEY, 0, 0)) == VK_PAUSE; }));
    PressKeys({VK_CONTROL, VK_MENU, 'K'});
    // K is 0x4B and Control with Alt is 2 + 4, so the expected word is 0x064B. The text after the
    // macro is evaluated only on failure: it tries to register the same combination to tell
    // whether another program holds it.
    ASSERT_TRUE(eventually([&] {
        return LOWORD(SendMessageW(box, HKM_GETHOTKEY, 0, 0)) ==
               MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT);
    })) << "the box holds "
        << std::hex << SendMessageW(box, HKM_GETHOTKEY, 0, 0)
        << (RegisterHotKey(nullptr, 99, MOD_CONTROL | MOD_ALT, 'K') ? "" : "; the key is held");
    PressKeys({VK_RETURN});
    // A window that was hidden and one that was destroyed both count as closed here.
    ASSERT_TRUE(eventually([&] { return !IsWindowVisible(keys); }));

    const std::wstring meant = L"\u0627\u0644\u0633\u0644\u0627\u0645";
    // Types the line afresh, selects it and presses the given key. The outcome is returned rather
    // than checked, because one caller expects the fix to fail. That caller waits out the full
    // time, hence 3 seconds instead of the usual 10.
    const auto fixWith = [&](std::initializer_list<WORD> key) {
        SetForegroundWindow(window);
        EXPECT_TRUE(eventually([&] { return GetForegroundWindow() == window; }));
        SetWindowTextW(edit, L"");
        typeLine(L"hgsghl");
        PressKeys({VK_CONTROL, 'A'});
        PressKeys(key);
        return eventually([&] { return MemoText(edit) == meant; }, 3000);
    };
    // Pause was released for good when the new key was chosen, so the text has to stay as typed.
    EXPECT_FALSE(fixWith({VK_PAUSE})) << "the key before still fixes";
    EXPECT_TRUE(fixWith({VK_CONTROL, VK_MENU, 'K'})) << titleOf(fixWindow);

    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(fix->WaitForExit(), 0u);
    // The new process is started while fix still holds the old one, which is why the old one must
    // have ended first: two running at once would make this the second start that gives up.
    // Teardown then closes this new run through the replaced fix and fixWindow.
    fix = std::make_unique<KolvixProcess>(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    EXPECT_TRUE(fixWith({VK_CONTROL, VK_MENU, 'K'})) << titleOf(fixWindow);
    forgetSettings();
}

TEST_F(WithNotepad, AClipboardHeldByAnotherProgramChangesNothing) {
    typeLine(L"hgsghl");
    PressKeys({VK_CONTROL, 'A'});
    {
        // Held by the test itself. The wait for the message stays inside this block, as letting go
        // sooner would give the fix the clipboard after all.
        OpenedClipboard held;
        PressKeys({VK_PAUSE});
        EXPECT_TRUE(eventually([&] {
            return titleOf(fixWindow) ==
                   L"Nothing was changed: another program is holding the clipboard.";
        })) << titleOf(fixWindow);
    }
    EXPECT_EQ(MemoText(edit), L"hgsghl");
}

TEST(KolvixFix, StartWithWindowsIsTheUsersRunKey) {
    forgetSettings();
    // The command used below switches between on and off, so the test must begin without the
    // value; otherwise the first command would remove it.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                       L"Kolvix Fix");
    KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    // Reads the value as it is now. A missing value, or one that is not a string, gives an empty
    // string, which the waits below take as off.
    auto run = [] {
        wchar_t value[MAX_PATH * 2] = {};
        DWORD size = sizeof value;
        return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                            L"Kolvix Fix", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS
                   ? std::wstring(value)
                   : std::wstring();
    };
    PostMessageW(fixWindow, WM_COMMAND, 102, 0);
    ASSERT_TRUE(eventually([&] { return !run().empty(); }));
    // The path has to be in quotation marks, or a folder name with a space would split the command
    // that Windows runs; the next check looks for the closing mark right after the file name.
    EXPECT_EQ(run().front(), L'"');
    EXPECT_NE(run().find(L"KolvixFix.exe\""), std::wstring::npos) << run();
    PostMessageW(fixWindow, WM_COMMAND, 102, 0);
    EXPECT_TRUE(eventually([&] { return run().empty(); }));
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(fix.WaitForExit(), 0u);
}

TEST(KolvixFix, OpenKolvixSaysSoWhenTheWindowIsNotBesideIt) {
    forgetSettings();
    KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    PostMessageW(fixWindow, WM_COMMAND, 103, 0); // Open Kolvix: the build keeps it in app\ only
    EXPECT_TRUE(eventually([&] {
        return titleOf(fixWindow).rfind(L"Kolvix.exe could not be started from ", 0) == 0;
    })) << titleOf(fixWindow);
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(fix.WaitForExit(), 0u);
}

namespace {

// A program of its own kind, with no edit control: Ctrl+C copies its whole text at once, and
// Ctrl+V pastes three seconds later, as a busy program does.
class LatePaster {
  public:
    explicit LatePaster(std::wstring text) : text_(std::move(text)) {
        // A window's messages are delivered to the thread that created it, so the window is
        // created and served on this one, while the test's thread is free to wait.
        thread_ = std::thread([this] { Run(); });
        // Returns only when the window exists, so Window() has a handle to give from the start.
        while (!ready_)
            Sleep(10);
    }
    // WM_CLOSE makes DefWindowProcW destroy the window, WM_DESTROY posts the quit message,
    // GetMessageW then returns 0 and Run ends, which lets join return. Without the join the thread
    // would go on using members that are gone.
    ~LatePaster() {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    LatePaster(const LatePaster&) = delete;
    LatePaster& operator=(const LatePaster&) = delete;
    HWND Window() const { return window_; }
    // Returns a copy made under the lock, because the window's thread may replace the text at the
    // same time.
    std::wstring Text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        // Null for the messages that arrive while the window is still being created, before Run
        // stores the pointer; hence the tests of self below.
        auto* self = reinterpret_cast<LatePaster*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The high bit of the key state says that Control is down at the time of this message.
        if (message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && self) {
            if (w == 'C')
                SetClipboardText(self->Text());
            if (w == 'V')
                SetTimer(window, 1, 3000, nullptr);
            return 0;
        }
        if (message == WM_TIMER && self) {
            // A timer repeats until it is stopped; one paste must read the clipboard once.
            KillTimer(window, 1);
            // Read now, not when Ctrl+V came, so the paste gets what the clipboard holds three
            // seconds later. It is read before the lock is taken, so a busy clipboard does not
            // block Text().
            const std::wstring pasted = ClipboardText();
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->text_ = pasted;
            return 0;
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, w, l);
    }
    void Run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KolvixLatePaster";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"KolvixLatePaster", L"Late paster", WS_OVERLAPPEDWINDOW, 300,
                                  300, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(window_, SW_SHOW);
        // Set last: the waiting constructor takes it as the sign that window_ and the window's
        // pointer to this object are in place.
        ready_ = true;
        MSG message;
        // 0 is the quit message and -1 an error; both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::wstring text_;
    HWND window_ = nullptr;
    std::atomic<bool> ready_{false};
};

// Windows can refuse or delay the change of the front window, so the result is read back instead
// of being taken for granted.
bool inFront(HWND window) {
    SetForegroundWindow(window);
    return eventually([window] { return GetForegroundWindow() == window; });
}

// True only when all four marker formats are on the clipboard. Their presence is what is tested,
// not the data in them.
bool markedPassing() {
    for (const wchar_t* marker :
         {L"Clipboard Viewer Ignore", L"ExcludeClipboardContentFromMonitorProcessing",
          L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"})
        if (!IsClipboardFormatAvailable(RegisterClipboardFormatW(marker)))
            return false;
    return true;
}

// What "hgsghl" means key by key: h is U+0627, g U+0644, s U+0633, g U+0644 again, h U+0627 again
// and l U+0645.
const std::wstring Salam = L"\u0627\u0644\u0633\u0644\u0627\u0645";

} // namespace

TEST(ProgramInFront, APasteThatComesLateFindsTheFixedTextNeverTheOldContents) {
    forgetSettings();
    KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    SetClipboardText(L"old contents");
    LatePaster paster(L"hgsghl");
    ASSERT_TRUE(inFront(paster.Window()));
    PressKeys({VK_PAUSE});
    EXPECT_TRUE(eventually([&] {
        return titleOf(fixWindow) == L"The fixed text is on the clipboard: paste it with Ctrl+V.";
    })) << titleOf(fixWindow);
    // What a paste finds, now and later: the fixed text, marked as passing.
    EXPECT_EQ(ClipboardText(), Salam);
    EXPECT_TRUE(markedPassing());
    // Eight seconds leave room for the window's own delay of three.
    EXPECT_TRUE(eventually([&] { return paster.Text() != L"hgsghl"; }, 8000));
    EXPECT_EQ(paster.Text(), Salam);
    // At exit, what the clipboard held before comes back, marked as passing too.
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    // The old contents are checked after the process has ended, since they come back only on its
    // way out.
    EXPECT_EQ(fix.WaitForExit(), 0u);
    EXPECT_EQ(ClipboardText(), L"old contents");
    EXPECT_TRUE(markedPassing());
}

TEST(ProgramInFront, NoKeyReachesAConsole) {
    forgetSettings();
    KolvixProcess fix(BuiltProgram(L"..\\fix\\KolvixFix.exe"));
    HWND fixWindow = nullptr;
    ASSERT_TRUE(eventually([&] { return (fixWindow = FindWindowW(L"KolvixFix", nullptr)); }));
    // A prompt in a console of its own: Ctrl+C there would end cmd.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION cmd{};
    std::wstring line = L"cmd.exe /k";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &cmd));
    HWND console = nullptr;
    // The checks from here on are EXPECT, not ASSERT: leaving the test early would leave cmd and
    // its console running.
    EXPECT_TRUE(eventually([&] {
        console = FindWindowW(L"WineConsoleClass", nullptr);
        return console && IsWindowVisible(console);
    }));
    EXPECT_TRUE(inFront(console));
    PressKeys({VK_PAUSE});
    EXPECT_TRUE(eventually([&] {
        return titleOf(fixWindow) == L"Nothing was changed: Kolvix Fix sends no keys to "
                                     L"terminals, where Ctrl+C would stop what runs there.";
    })) << titleOf(fixWindow);
    // A timeout is the wanted result: cmd is still running a second later, so nothing ended it.
    EXPECT_EQ(WaitForSingleObject(cmd.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(cmd.hProcess, 0);
    WaitForSingleObject(cmd.hProcess, 5000);
    CloseHandle(cmd.hThread);
    CloseHandle(cmd.hProcess);
    PostMessageW(fixWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(fix.WaitForExit(), 0u);
}

TEST(KolvixFix, RunsAsTheUserAndSharpOnEveryScreen) {
    const HMODULE program =
        LoadLibraryExW(BuiltProgram(L"..\\fix\\KolvixFix.exe").c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    const HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                           SizeofResource(program, manifest));
    // The manifest names both forms of the screen scaling setting: dpiAwareness for systems that
    // know PerMonitorV2, dpiAware for older ones that read only that.
    for (const char* part :
         {R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
          R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)", // 10 and 11
          ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true/pm</dpiAware>",
          R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    FreeLibrary(program);
}

TEST_F(WithNotepad, TheMenusFixTakesTheWindowThatWasInFront) {
    typeLine(L"hgsghl");
    PressKeys({VK_CONTROL, 'A'});
    // The menu is opened by a message, which overtakes the keys still queued for Notepad.
    ASSERT_TRUE(eventually([&] {
        DWORD start = 0, end = 0;
        // The system carries the two pointers of this standard message across the process
        // boundary. A selection from 0 to 6 covers the six letters typed.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return start == 0 && end == 6;
    }));
    // As the notification area tells of a click on the icon; Wine says nothing of the window in
    // front changing.
    PostMessageW(fixWindow, WM_APP + 1, 1, WM_RBUTTONUP);
    // The menu open, its owner in front to take the keys.
    ASSERT_TRUE(eventually([&] {
        // #32768 is the window class of menus.
        const HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu) && GetForegroundWindow() == fixWindow;
    }));
    // The menu opens with no item chosen; Down moves to the first and Return takes it.
    PressKeys({VK_DOWN});
    PressKeys({VK_RETURN}); // "Fix the selection", the first item
    EXPECT_TRUE(eventually([&] { return MemoText(edit) == Salam; })) << titleOf(fixWindow);
}

// Wine has one layout per locale (run under 1256 and 1252), and its keys type what the X keyboard
// types, the US one here: an English layout is read from the system, an Arabic one cannot be.
TEST(SystemLayouts, TheSystemsOwnWhereItsKeysTypeItsLanguageElseTheBuiltInTables) {
    SystemLayouts layouts;
    layouts.Read();
    HKL installed[64];
    const int count = GetKeyboardLayoutList(64, installed);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const auto id = reinterpret_cast<std::uintptr_t>(installed[i]);
        // The low word of a layout handle is its language. Taking the primary part drops the
        // country, so 0x0401 and the other Arabic variants count alike.
        const bool arabic = PRIMARYLANGID(LOWORD(id)) == LANG_ARABIC;
        SCOPED_TRACE(id);
        EXPECT_EQ(layouts.Reads(id), !arabic);
        // Shift and Caps Lock as the layout has them; the Arabic side by the built-in table.
        EXPECT_TRUE(layouts.Typed(fix::TypedKey{U'@', arabic, false, id}, false) == U"@");
        EXPECT_TRUE(layouts.Typed(fix::TypedKey{U'h', arabic, true, id}, false) == U"H");
        // With the last argument true the same key gives its Arabic side, whichever layout it was
        // typed on. The key b shows that one key can give two characters.
        EXPECT_TRUE(layouts.Typed(fix::TypedKey{U'h', arabic, false, id}, true) == U"\u0627");
        EXPECT_TRUE(layouts.Typed(fix::TypedKey{U'b', arabic, false, id}, true) == U"\u0644\u0627");
    }
}

TEST(PasswordFocus, AFieldThatAccessibilityCallsProtectedIsKnownWhileItHasTheFocus) {
    PasswordFocus password;
    ASSERT_TRUE(password.Start());
    {
        // A field of a program's own, no edit control, as a browser's password field.
        KolvixProcess box(BuiltProgram(L"kolvixctl.exe"), SW_SHOWNORMAL, L"protected-box");
        EXPECT_TRUE(eventually([&] { return password.Now(); }));
    }
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    KolvixProcess notepad(std::wstring(system) + L"\\notepad.exe");
    // The password field no longer has the focus once Notepad starts. The news of that comes with
    // a delay, so the answer is awaited.
    EXPECT_TRUE(eventually([&] { return !password.Now(); }));
    password.Stop();
    EXPECT_FALSE(password.Now());
}

TEST(TypingWatch, TheFixKeyIsNotTypingButTheSameKeyWithoutItsModifiersIs) {
    TypingWatch watch;
    watch.SetFixKey(VK_SPACE, MOD_CONTROL | MOD_ALT);
    // Hands the watch an event shaped like those of a low-level keyboard hook. No key is really
    // pressed, so the test does not depend on which window is in front.
    const auto key = [&watch](DWORD code, DWORD scanCode, bool down = true) {
        KBDLLHOOKSTRUCT event{};
        event.vkCode = code;
        event.scanCode = scanCode;
        watch.Typed(event, down);
    };
    key('H', 0x23);
    key(VK_SPACE, 0x39); // a space typed
    key('G', 0x22);
    // H, the space and G. The space counts because Control and Alt, which the fix key needs, are
    // not down.
    EXPECT_EQ(watch.Run().Size(), 3u);
    key(VK_LCONTROL, 0x1D);
    key(VK_LMENU, 0x38);
    key(VK_SPACE, 0x39); // Ctrl+Alt+Space: the fix
    // Still three: neither the two modifiers nor the fix key adds to the run or ends it, so the
    // fix can still use what was typed before it.
    EXPECT_EQ(watch.Run().Size(), 3u);
    key('H', 0x23); // a shortcut ends the run
    EXPECT_EQ(watch.Run().Size(), 0u);
    // With both modifiers released, the next H is typing again and starts a new run of one.
    key(VK_LMENU, 0x38, false);
    key(VK_LCONTROL, 0x1D, false);
    key('H', 0x23);
    EXPECT_EQ(watch.Run().Size(), 1u);
}
