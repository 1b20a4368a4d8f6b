// The main window as built from its layout, in this process: controls, geometry, fonts, order,
// hints and the memos' settings.
#include "addresses.h"
#include "application.h"
#include "latebound.h"
#include "main.h"
#include "win/testing.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// Checks the real main form inside the test process. The fixture creates Form1 once for the whole
// suite and destroys it at the end, so visibility, focus and text carry over from one test to the
// next. Tests reach controls by name through Control or by Form1's members, then mostly question
// the windows themselves with messages and style bits, and compare the answers with the designed
// table or fixed values. The link's test swaps the shell function for a recorder first, so that
// the click's requests can be read back from a list.
class MainWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Application->Initialize();
        Application->CreateForm(Form1);
    }
    static void TearDownTestSuite() {
        Application->DestroyForm(Form1);
        Form1 = nullptr;
    }

    static TControl* Control(const std::string& name) {
        // An unknown name gives nullptr, and so does a component that is no TControl, because the
        // cast fails. Tests that use the result should assert on it first.
        for (const auto& component : Form1->Components())
            if (component->Name == name)
                return dynamic_cast<TControl*>(component.get());
        return nullptr;
    }
};

// One control of the designed window. Left and top count from the parent's client area, so
// Button4's 3, 26 lies inside GroupBox1. A negative fontHeight is meant as in LOGFONT: the height
// of the characters without the internal leading.
struct Expected {
    const char* name;
    const char* parent;
    int left, top, width, height;
    const wchar_t* caption;
    int fontHeight;
    bool bold;
};

// The designed window; Tahoma everywhere, and the screen's "0" is 13 pixels high, so nothing
// is scaled.
const Expected designed[] = {
    {"GroupBox1", "Form1", 8, 0, 426, 129, L"1", -21, true},
    {"Button4", "GroupBox1", 3, 26, 19, 98, L">", -21, true},
    {"Edit1", "GroupBox1", 28, 26, 392, 98, L"", -13, false},
    {"GroupBox3", "Form1", 8, 265, 426, 51, L"3", -21, true},
    {"Button2", "GroupBox3", 345, 15, 75, 32, L"Ara 2 Eng", -13, false},
    {"Button1", "Form1", 36, 280, 75, 32, L"Eng 2 Ara", -11, false},
    {"GroupBox2", "Form1", 8, 135, 426, 129, L"2", -21, true},
    {"Button3", "GroupBox2", 3, 26, 19, 98, L"<", -21, true},
    {"Edit2", "GroupBox2", 28, 26, 392, 98, L"", -13, false},
};

// Asks the window which font it draws with, not the control object. Without a font the expectation
// fails but the function goes on and returns the zeroed structure, so the caller's own comparisons
// fail as well.
LOGFONTW FontOf(HWND window) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    EXPECT_TRUE(handle != nullptr);
    GetObjectW(handle, sizeof font, &font);
    return font;
}

} // namespace

TEST_F(MainWindow, WindowHasItsCaptionClientSizeBorderAndIcon) {
    const HWND window = Form1->Handle();
    EXPECT_EQ(WindowText(window), L"Kolvix");
    RECT client;
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 442);
    EXPECT_EQ(client.bottom, 323);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole value
    // demands both, where a test for nonzero would be content with a border alone.
    for (LONG bit : {WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_CAPTION})
        EXPECT_EQ(style & bit, bit);
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(Application->Title, L"Windowtest");
}

TEST_F(MainWindow, ControlsSitWhereTheyWereDesignedWithTheirCaptionsAndFonts) {
    for (const Expected& e : designed) {
        SCOPED_TRACE(e.name);
        auto* control = dynamic_cast<TWinControl*>(Control(e.name));
        ASSERT_NE(control, nullptr);
        const HWND window = control->Handle();
        ASSERT_TRUE(IsWindow(window));
        // Control searches the form's components and not the form itself, so a parent named Form1
        // is handled apart.
        const HWND parent = std::string(e.parent) == "Form1"
                                ? Form1->Handle()
                                : dynamic_cast<TWinControl*>(Control(e.parent))->Handle();
        EXPECT_EQ(GetParent(window), parent);
        const RECT r = RectInParent(window);
        EXPECT_EQ(r.left, e.left);
        EXPECT_EQ(r.top, e.top);
        EXPECT_EQ(r.right - r.left, e.width);
        EXPECT_EQ(r.bottom - r.top, e.height);
        // The window text of an Edit is its contents and no caption, so the table's empty captions
        // for the two memos are not compared.
        if (ClassNameOf(window) != L"Edit") {
            EXPECT_EQ(WindowText(window), e.caption);
        }
        const LOGFONTW font = FontOf(window);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
        EXPECT_EQ(font.lfHeight, e.fontHeight);
        EXPECT_EQ(font.lfWeight >= FW_BOLD, e.bold);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    }
}

TEST_F(MainWindow, LinkLabelShowsTheHomePageInNavyUnderlinedAndFitsItsText) {
    auto* label = dynamic_cast<TLabel*>(Control("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), Control("GroupBox3"));
    EXPECT_EQ(label->Left, 115);
    EXPECT_EQ(label->Top, 23);
    std::wstring address;
    // Widens the narrow address one char at a time, which is enough for ASCII, to compare it with
    // the wide caption.
    for (const char* c = HomePageAddress; *c; ++c)
        address.push_back(static_cast<wchar_t>(*c));
    EXPECT_EQ(label->Caption, address);
    const TFont& font = label->EffectiveFont();
    EXPECT_EQ(font.Name, L"Tahoma");
    EXPECT_EQ(font.Height, -16);
    EXPECT_TRUE(font.Bold && font.Underline);
    EXPECT_EQ(font.Color, clNavy);
    EXPECT_EQ(label->Cursor, TCursor::crHandPoint);
    // Sized to its caption, not to the stored 218 x 19.
    const SIZE text = TextExtent(font, label->Caption);
    EXPECT_EQ(label->Width, text.cx);
    EXPECT_EQ(label->Height, text.cy);
}

TEST_F(MainWindow, EngToAraIsDrawnAboveBoxThreeAndTheBoxesStackInOneColumn) {
    const HWND button1 = Form1->Button1->Handle();
    const HWND box3 = Form1->GroupBox3->Handle();
    bool boxBelowButton = false;
    // GW_HWNDNEXT steps down the Z order, so meeting box 3 on the way proves that the button lies
    // above it. This matters because they overlap as siblings: the button covers 36 to 111 across
    // and 280 to 312 down, within the box's 8 to 434 and 265 to 316.
    for (HWND w = GetWindow(button1, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        boxBelowButton |= (w == box3);
    EXPECT_TRUE(boxBelowButton);
    EXPECT_TRUE(GetWindowLongW(button1, GWL_STYLE) & WS_CLIPSIBLINGS);
}

TEST_F(MainWindow, MemosAreMultiLineWrappingUnlimitedAndSunken) {
    for (TMemo* memo : {Form1->Edit1, Form1->Edit2}) {
        const HWND edit = memo->Handle();
        const LONG style = GetWindowLongW(edit, GWL_STYLE);
        EXPECT_TRUE(style & ES_MULTILINE);
        EXPECT_TRUE(style & ES_WANTRETURN);
        // One set bit of these is enough to fail. Without ES_AUTOHSCROLL and WS_HSCROLL a
        // multi-line edit control wraps its lines at the edge.
        EXPECT_FALSE(style &
                     (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL | ES_NOHIDESEL | ES_READONLY));
        EXPECT_TRUE(GetWindowLongW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        // The cast to DWORD keeps a limit with the top bit set from counting as negative:
        // 0xFFFFFFFF would be -1 as a signed number and fail the comparison.
        EXPECT_GT(static_cast<DWORD>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
    }
    for (TButton* button : {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4})
        EXPECT_FALSE(GetWindowLongW(button->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
}

TEST_F(MainWindow, HintsPastAndCopyAreTooltipsOfTheTwoNarrowButtons) {
    Form1->Show(SW_SHOWNORMAL);
    const HWND tips = Form1->HintWindow();
    ASSERT_TRUE(IsWindow(tips));
    ASSERT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
    std::map<HWND, std::wstring> hints;
    for (int i = 0; i < 2; ++i) {
        wchar_t text[80] = {};
        TOOLINFOW tool{};
        // The size without the structure's last member, which version 6 of the common controls
        // added. An older version refuses the full size.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = text;
        ASSERT_TRUE(SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)));
        // The tool's id is taken as the button's window handle, so the order of the tools does not
        // matter. A button without a tool gets an empty string from the map below, and its
        // comparison fails.
        hints[reinterpret_cast<HWND>(tool.uId)] = text;
    }
    EXPECT_EQ(hints[Form1->Button4->Handle()], L"Past");
    EXPECT_EQ(hints[Form1->Button3->Handle()], L"Copy");
}

TEST_F(MainWindow, FocusStartsOnPasteAndTabFollowsTheTabOrderAroundTheWindow) {
    ShowWindow(Form1->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Form1->Handle());
    SetActiveWindow(Form1->Handle());
    Application->ProcessMessages();
    // The form lives on this thread and WaitFor merely sleeps between tries, so the condition has
    // to process the messages itself or the focus might never arrive.
    ASSERT_TRUE(WaitFor([] {
        Application->ProcessMessages();
        return GetFocus() == Form1->Button4->Handle();
    }));

    const std::wstring before = Form1->Edit1->Text();
    // Starts after Button4, which has the focus by now, and ends on it again: six tabs go once
    // round the window.
    const TWinControl* expected[] = {Form1->Edit1,   Form1->Button2, Form1->Button1,
                                     Form1->Button3, Form1->Edit2,   Form1->Button4};
    for (const TWinControl* next : expected) {
        // Posted to whichever window has the focus, so that the key passes through the
        // application's message processing, where Tab can move the focus. The low word is a repeat
        // count of 1 and 0x0F is Tab's scan code; the key-up adds the two top bits for a key that
        // was down and is released.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
        PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001));
        Application->ProcessMessages();
        EXPECT_EQ(GetFocus(), next->Handle()) << next->Name;
    }
    // The memo passed the tab on instead of typing it.
    EXPECT_EQ(Form1->Edit1->Text(), before);
    ShowWindow(Form1->Handle(), SW_HIDE);
}

namespace {

// The arguments of one shell call, copied so that they can be compared after the call has
// returned. A null string is stored as an empty one; for the folder only its presence is kept.
struct ShellRequest {
    HWND owner;
    std::string verb, file, parameters;
    bool hasFolder;
    int show;
};
std::vector<ShellRequest> shellRequests;

HINSTANCE WINAPI recordShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                    LPCSTR folder, INT show) {
    shellRequests.push_back({owner, verb ? verb : "", file ? file : "",
                             parameters ? parameters : "", folder != nullptr, show});
    return reinterpret_cast<HINSTANCE>(2); // "file not found": the handler must not care
}

// Points the window's shell function at a recorder for as long as it lives.
class ShellRecorder {
  public:
    ShellRecorder() : saved_(Shell32::ShellExecuteA) {
        // The list is global, so requests left by an earlier recorder must go before counting
        // starts.
        shellRequests.clear();
        Shell32::ShellExecuteA = &recordShellExecute;
    }
    // Also runs when a failed ASSERT leaves the test early, so the replacement never outlasts the
    // recorder.
    ~ShellRecorder() { Shell32::ShellExecuteA = saved_; }

  private:
    decltype(Shell32::ShellExecuteA) saved_;
};

} // namespace

TEST_F(MainWindow, TheLinkAsksTheShellForTheSecondPageThenTheHomePageMaximized) {
    ShellRecorder recorder;
    Form1->Label1->Click();
    // The request has a slash at the end that the label's caption lacks.
    const std::string homePage = std::string(HomePageAddress) + "/";
    // An ASSERT, because the loop below indexes two entries and must not run with fewer.
    ASSERT_EQ(shellRequests.size(), 2u) << "the second request is made although the first failed";
    const std::string expectedFiles[] = {SecondaryAddress, homePage};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shellRequests[i].owner, nullptr);
        EXPECT_EQ(shellRequests[i].verb, "open");
        EXPECT_EQ(shellRequests[i].file, expectedFiles[i]);
        EXPECT_EQ(shellRequests[i].parameters, expectedFiles[i]);
        EXPECT_FALSE(shellRequests[i].hasFolder);
        EXPECT_EQ(shellRequests[i].show, SW_SHOWMAXIMIZED);
    }
}
