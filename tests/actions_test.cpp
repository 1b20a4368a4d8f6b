// The whole working cycle in a real Kolvix window, from outside: paste, convert, copy, link.
#include "addresses.h"
#include "win/remote.h"
#include "win/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// "السلام عليكم" typed with the English layout active, and what it should have been.
const std::wstring greetingKeys = L"hgsghl ugd;l";
// One Arabic letter for each key, so both strings are 12 characters long: h gives U+0627, g
// U+0644, and the semicolon U+0643. The tests rely on equal lengths when they build longer texts.
const std::wstring greeting =
    L"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645";

// Each test gets its own running program, so text and selections left in a window cannot reach the
// next test. The clipboard is shared by them all, so a test sets what it needs there first.
class Actions : public ::testing::Test {
  protected:
    void SetUp() override {
        program = std::make_unique<KolvixProcess>(BuiltProgram(L"..\\app\\Kolvix.exe"));
        const HWND window = program->WaitForWindow();
        // A fatal failure here makes GoogleTest skip the test's body, which would otherwise use a
        // null kolvix; TearDown still runs and closes the program.
        ASSERT_NE(window, nullptr);
        kolvix = std::make_unique<KolvixControls>(window);
    }
    // The exit code is part of every test: a program that passes its checks but ends with anything
    // other than 0 still fails.
    void TearDown() override { EXPECT_EQ(program->Close(), 0u); }

    std::wstring input() const { return MemoText(kolvix->input); }
    std::wstring output() const { return MemoText(kolvix->output); }
    // Replaces the whole text of a memo. The system carries WM_SETTEXT's string into the other
    // process, and SendMessageW returns only when the message has been handled, so the text can be
    // used at once.
    void type(HWND memo, const std::wstring& text) {
        SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    std::unique_ptr<KolvixProcess> program;
    std::unique_ptr<KolvixControls> kolvix;
};

// Reserves the full length first, so the million-character texts are built without growing the
// string again and again. A count of 0 gives an empty string.
std::wstring times(const std::wstring& part, std::size_t count) {
    std::wstring text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

} // namespace

TEST(CodePage, IsTheOneThisRunAskedFor) {
    // Kolvix.exe inherits the locale, and so the code page, of this program.
    const char* asked = std::getenv("KOLVIX_CODEPAGE");
    // Fatal, because atoi below must not be given a null pointer.
    ASSERT_NE(asked, nullptr) << "run under tools/winerun";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(asked)));
}

TEST_F(Actions, BothMemosAreEmptyAtFirstSight) {
    EXPECT_EQ(input(), L"");
    EXPECT_EQ(output(), L"");
}

TEST_F(Actions, AMistypedMultiLineGreetingGoesBothWaysThroughTheClipboard) {
    const std::wstring keys = greetingKeys + L"\r\n\r\n" + greetingKeys + L"\r\n";
    const std::wstring arabic = greeting + L"\r\n\r\n" + greeting + L"\r\n";

    SetClipboardText(keys);
    Click(kolvix->paste);
    EXPECT_EQ(input(), keys);
    Click(kolvix->toArabic);
    EXPECT_EQ(output(), arabic);
    EXPECT_EQ(input(), keys) << "the input is never changed by a conversion";
    Click(kolvix->copy);
    EXPECT_EQ(ClipboardText(), arabic);
    // Starting values that no right answer has: if the message filled in nothing, both checks
    // below would fail. EM_GETSEL is a system message, so its two pointers work across processes.
    DWORD start = 1, end = 0;
    SendMessageW(kolvix->output, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Two greetings of 12, a double line break and a single one: 12 + 4 + 12 + 2 = 30 characters,
    // each CR and LF counted.
    EXPECT_EQ(end, arabic.size()) << "the whole output stays selected";

    Click(kolvix->paste);
    EXPECT_EQ(input(), arabic);
    Click(kolvix->toEnglish);
    EXPECT_EQ(output(), keys);
}

TEST_F(Actions, PastingTwiceLeavesOneCopyAndAnEmptyClipboardLeavesTheInputEmpty) {
    SetClipboardText(L"abc");
    Click(kolvix->paste);
    // The second paste replaces the first: appending would give "abcabc".
    Click(kolvix->paste);
    EXPECT_EQ(input(), L"abc");

    EmptyClipboardNow();
    Click(kolvix->paste);
    EXPECT_EQ(input(), L"");
}

TEST_F(Actions, CopyingAnEmptyOutputLeavesTheClipboardAsItWas) {
    SetClipboardText(L"kept");
    Click(kolvix->copy);
    EXPECT_EQ(ClipboardText(), L"kept");
    EXPECT_EQ(output(), L"");
}

TEST_F(Actions, EachPressStartsAgainFromTheInputAndReplacesTheOutput) {
    type(kolvix->input, L"hello, world");
    // Text put into the output by hand must neither be converted nor survive the next press.
    type(kolvix->output, L"typed by hand");
    Click(kolvix->toArabic);
    EXPECT_EQ(output(), L"\u0627\u062B\u0645\u0645\u062E\u0648 \u0635\u062E\u0642\u0645\u064A");
    Click(kolvix->toEnglish);
    EXPECT_EQ(output(), L"hello, world") << "not the Arabic of the first press turned back";
    type(kolvix->input, L"");
    Click(kolvix->toArabic);
    EXPECT_EQ(output(), L"");
}

TEST_F(Actions, AConversionThatChangesNothingLeavesTheOutputsSelectionAlone) {
    type(kolvix->input, greetingKeys);
    Click(kolvix->toArabic);
    // A selection that a conversion would not leave by itself: after one that writes, the whole
    // output is selected. Finding 2 to 5 again shows that the second press, with the same result,
    // did not touch the output.
    SendMessageW(kolvix->output, EM_SETSEL, 2, 5);
    Click(kolvix->toArabic);
    DWORD start = 0, end = 0;
    SendMessageW(kolvix->output, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
}

TEST_F(Actions, CharactersOutsideWindows1256PassThroughBothWaysUntouched) {
    // An emoji (a surrogate pair), a CJK character, a lone surrogate, Arabic-Indic digits.
    const std::wstring english =
        std::wstring(L"a\U0001F600b\u4E2Dc") + wchar_t(0xD800) + L"d\u0661\u0662";
    const std::wstring arabic =
        std::wstring(L"\u0634\U0001F600b\u4E2D\u0624") + wchar_t(0xD800) + L"\u064A\u0661\u0662";
    type(kolvix->input, english);
    Click(kolvix->toArabic);
    EXPECT_EQ(output(), arabic);
    type(kolvix->input, arabic);
    Click(kolvix->toEnglish);
    EXPECT_EQ(output(), english);
    // A question mark is what a trip through a code page leaves in place of a character it lacks.
    EXPECT_EQ(output().find(L'?'), std::wstring::npos);
}

TEST_F(Actions, AMillionCharacterPasteConvertsAndCopiesWhole) {
    // 12,820 lines of 78 characters each (76 and a line break), 999,960 characters in all.
    const std::wstring line = times(L"hgsghl ugd;l ", 5) + L"hgsghl ugd;" + L"\r\n";
    // The last greeting is cut to 11 letters, as the keys leave out the final l, so both lines
    // have 5 * 13 + 11 + 2 = 78 characters.
    const std::wstring arabicLine = times(greeting + L" ", 5) + greeting.substr(0, 11) + L"\r\n";
    ASSERT_EQ(line.size(), 78u);
    const std::wstring keys = times(line, 12820);
    const std::wstring arabic = times(arabicLine, 12820);
    SetClipboardText(keys);
    Click(kolvix->paste);
    ASSERT_EQ(input().size(), keys.size());
    Click(kolvix->toArabic);
    // Compared as a bool so that a failure does not print two texts of almost a million
    // characters.
    EXPECT_TRUE(output() == arabic);
    Click(kolvix->copy);
    EXPECT_TRUE(ClipboardText() == arabic);
}

TEST_F(Actions, TheLinkOpensTheSecondPageAndTheHomePage) {
    const char* log = std::getenv("KOLVIX_BROWSER_LOG");
    ASSERT_NE(log, nullptr) << "run under tools/winerun";
    // The log's path is a Unix one; Wine shows the Unix root as drive Z, with backslashes.
    std::string path = std::string("Z:") + log;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Lines from an earlier run would otherwise count towards the two that are awaited below.
    DeleteFileA(path.c_str());

    // The label stands at 115,23 in box "3", at least 19 pixels high.
    PostMessageW(kolvix->box3, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(125, 30));
    // The point 125,30 is 10 pixels right of the label's corner and 7 below it, so it falls within
    // the 19 pixels of height.
    PostMessageW(kolvix->box3, WM_LBUTTONUP, 0, MAKELPARAM(125, 30));
    std::vector<std::string> opened;
    WaitFor([&] {
        std::ifstream file(path);
        // The file is read from its start on each try, so what the last try found has to go first.
        opened.clear();
        for (std::string line; std::getline(file, line);)
            opened.push_back(line);
        return opened.size() >= 2;
    });
    // Each address reaches the browser by a process of its own, so they may arrive in either
    // order; the order of the requests is checked in-process.
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected = {SecondaryAddress, std::string(HomePageAddress) + "/"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
}

TEST_F(Actions, ABusyClipboardKeepsTheInputAndTheClipboardAndSaysSoOnceEach) {
    SetClipboardText(L"before");
    type(kolvix->input, L"old input");
    type(kolvix->output, L"converted");
    {
        BoxCloser closer(program->Id());
        const HWND holder =
            CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        // Windows lets one window at a time hold the clipboard open, so while this process has it
        // Kolvix cannot open it, neither to read nor to write.
        ASSERT_TRUE(OpenClipboard(holder));
        Click(kolvix->paste);
        Click(kolvix->copy);
        CloseClipboard();
        DestroyWindow(holder);
        const std::vector<MessageBoxSeen> boxes = closer.Boxes();
        // Fatal, because the two boxes are indexed next. Their order is that of the clicks, paste
        // before copy.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text,
                  L"Nothing was pasted: another program is holding the clipboard open.");
        EXPECT_EQ(boxes[1].text,
                  L"Nothing was copied: another program is holding the clipboard open.");
    }
    EXPECT_EQ(input(), L"old input");
    EXPECT_EQ(ClipboardText(), L"before");
    // Once the clipboard is free again, both work.
    SetClipboardText(L"after");
    Click(kolvix->paste);
    EXPECT_EQ(input(), L"after");
    Click(kolvix->copy);
    EXPECT_EQ(ClipboardText(), L"converted");
}

TEST_F(Actions, APictureOnTheClipboardPastesAsNoTextWithoutAWord) {
    type(kolvix->input, L"old input");
    SetClipboardBitmap();
    BoxCloser closer(program->Id());
    Click(kolvix->paste);
    // A clipboard without text counts as an empty one and clears the input, unlike a clipboard
    // that could not be read, which keeps it.
    EXPECT_EQ(input(), L"");
    EXPECT_TRUE(closer.Boxes().empty());
}

TEST_F(Actions, TextWhoseOwnerFailsToProvideItKeepsTheInputAndSaysSo) {
    // An owner that ignores WM_RENDERFORMAT, as a program that crashed or hangs would.
    const HWND owner =
        CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // The text is only promised: its format is on the clipboard, but the data would have to come
    // from the owner when somebody asks for it.
    PromiseClipboardText(owner);
    type(kolvix->input, L"old input");
    {
        BoxCloser closer(program->Id());
        Click(kolvix->paste);
        ASSERT_EQ(closer.Boxes().size(), 1u);
        EXPECT_EQ(closer.Boxes()[0].text, L"Nothing was pasted: the program that put the text on "
                                          L"the clipboard did not provide it.");
    }
    EXPECT_EQ(input(), L"old input");
    // The promise is withdrawn while its owner still exists; destroying the owner first would ask
    // it to render what it promised.
    EmptyClipboardNow();
    DestroyWindow(owner);
}

TEST_F(Actions, APasteTheInputHasNoRoomForKeepsTheInputAndSaysSo) {
    type(kolvix->input, L"old input");
    SendMessageW(kolvix->input, EM_SETLIMITTEXT, 20, 0);
    SetClipboardText(std::wstring(100, L'h'));
    {
        BoxCloser closer(program->Id());
        Click(kolvix->paste);
        ASSERT_EQ(closer.Boxes().size(), 1u);
        EXPECT_EQ(closer.Boxes()[0].text, L"The text does not fit into the box.");
    }
    EXPECT_EQ(input(), L"old input") << "not the first 20 characters of the clipboard";
}

TEST_F(Actions, APasteLetsGoOfTheClipboardBeforeTheInputFills) {
    // One long line: Wine's edit control takes seconds to wrap it (its time grows with the
    // square of the length; 20,000 characters could be done within the check on a fast machine).
    const std::wstring line(35000, L'h');
    SetClipboardText(line);
    // Posted, not sent: a sent click would return only after the paste, and the test has to look
    // at the clipboard while the input is still filling.
    PostMessageW(kolvix->paste, BM_CLICK, 0, 0);
    // True when the input's thread does not answer an empty message within 100 milliseconds.
    auto busy = [this] {
        DWORD_PTR result = 0;
        return !SendMessageTimeoutW(kolvix->input, WM_NULL, 0, 0, SMTO_BLOCK, 100, &result);
    };
    ASSERT_TRUE(WaitFor(busy, 5000)) << "Kolvix never got busy with the paste";
    const bool opened = WaitFor(
        [] {
            if (!OpenClipboard(nullptr))
                return false;
            CloseClipboard();
            return true;
        },
        1000);
    EXPECT_TRUE(opened) << "the clipboard was held while the input filled";
    // Still busy after the clipboard was opened, which shows that it was free during the filling
    // and not just after it.
    EXPECT_TRUE(busy()) << "the input filled too fast to show anything";
    // The filling has to end before TearDown asks the program to close.
    EXPECT_TRUE(WaitFor([&] { return input().size() == line.size(); }, 300000));
}

TEST_F(Actions, AMessageTooLargeToCarryLeavesTheWindowAndItsTextAlone) {
    // Under Wine, four megabytes of WM_COPYDATA make the receiver's message retrieval fail.
    type(kolvix->input, L"old input");
    BoxCloser closer(program->Id());
    std::vector<char> data(4 * 1024 * 1024, 'x');
    COPYDATASTRUCT copy{1, static_cast<DWORD>(data.size()), data.data()};
    DWORD_PTR result = 0;
    // The result is not looked at, as the message may never be handled; the timeout keeps the test
    // from waiting on it.
    SendMessageTimeoutW(kolvix->window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                        SMTO_NORMAL, 1000, &result);
    // STILL_ACTIVE in place of an exit code means that the program outlived the message.
    EXPECT_EQ(program->WaitForExit(2000), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(input(), L"old input");
    EXPECT_TRUE(closer.Boxes().empty());
}
