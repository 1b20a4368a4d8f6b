// The form library on its own, with a small test window: building from a description, errors
// in it, scaling, clicks on labels, and how exceptions from handlers are reported.
#include "application.h"
#include "stdctrls.h"
#include "win/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The tests change this text by searching for pieces of it, so its wording, indentation and line
// order matter to them. The box has a font of its own, while the button names none and takes the
// form's; the scaling test relies on that difference.
const std::string baseLayout = R"(object TestForm: TTestForm
  Caption = 'Test'
  ClientWidth = 300
  ClientHeight = 200
  Font.Name = 'Tahoma'
  Font.Height = -11
  OnCreate = FormCreate
  object Box: TGroupBox
    Left = 8
    Top = 8
    Width = 280
    Height = 120
    Caption = 'Box'
    Font.Name = 'Tahoma'
    Font.Height = -21
    object Label1: TLabel
      Left = 10
      Top = 40
      Caption = 'link'
      Cursor = crHandPoint
      OnClick = Label1Click
    end
  end
  object Button1: TButton
    Left = 8
    Top = 140
    Width = 75
    Height = 25
    Caption = 'Go'
    OnClick = Button1Click
  end
end
)";

// A form with one control of each kind the tests need. The description names the controls and
// handlers, Publish ties those names to members, and the counters show which handlers ran.
class TTestForm : public TForm {
  public:
    TGroupBox* Box = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    int clicks = 0;
    int labelClicks = 0;

    // Set before the form is created.
    static inline std::string layout;
    // Static because the form is constructed from its owner alone: whatever creation needs must be
    // in place on the class beforehand.
    static inline std::function<void()> onCreate;
    static inline std::function<void()> onClick;

    // The name must agree with the class in the description's first line; a description for
    // TOtherForm is refused.
    explicit TTestForm(TComponent* owner) : TForm(owner, "TTestForm") {}

    void FormCreate(TObject*) {
        if (onCreate)
            onCreate();
    }
    void Button1Click(TObject*) {
        // Counted before onClick runs, so a click whose handler throws is still counted.
        ++clicks;
        if (onClick)
            onClick();
    }
    void Label1Click(TObject*) { ++labelClicks; }

  protected:
    // The names a description may use. One that is not published here is an error at its line, and
    // a published field the description leaves out is an error too.
    void Publish(Publisher& publisher) override {
        publisher.Field("Box", Box);
        publisher.Field("Label1", Label1);
        publisher.Field("Button1", Button1);
        publisher.Handler("FormCreate", this, &TTestForm::FormCreate);
        publisher.Handler("Button1Click", this, &TTestForm::Button1Click);
        publisher.Handler("Label1Click", this, &TTestForm::Label1Click);
    }
    std::string LayoutDescription() const override { return layout; }
};

class Layer : public ::testing::Test {
  protected:
    void SetUp() override {
        Application->Initialize();
        // The static members outlive each form, so a test's changes to them are undone before the
        // next one.
        TTestForm::layout = baseLayout;
        TTestForm::onCreate = nullptr;
        TTestForm::onClick = nullptr;
    }
    void TearDown() override {
        // Null when creation failed or the test destroyed the form itself. Such a test must clear
        // the pointer, or the form would be destroyed twice.
        if (form)
            Application->DestroyForm(form);
        // A main window destroyed by a test leaves its quit message: in the same process, the
        // next test's message boxes would end as soon as they came.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    TTestForm* form = nullptr;
};

// Changes the first match only. If there is none, the expectation records what was sought and
// replace then throws for the position npos, which ends the test.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

int lineOf(const std::string& text, const std::string& needle) {
    const auto at = text.find(needle);
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Widens byte by byte, which is right for the ASCII messages it is given but would not decode
// UTF-8.
std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// In the coordinates of the control's parent, like Left and Top themselves.
POINT centreOf(const TControl& control) {
    return {control.Left + control.Width / 2, control.Top + control.Height / 2};
}

} // namespace

TEST_F(Layer, BuildsTheDescribedControlsAndWiresTheirEvents) {
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name, "TestForm");
    EXPECT_EQ(WindowText(form->Handle()), L"Test");
    EXPECT_EQ(GetParent(form->Button1->Handle()), form->Handle());
    EXPECT_EQ(form->Label1->Parent(), form->Box);
    // SendMessage returns once the click has been handled, so the counter can be read at once.
    SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, 1);
}

namespace {
// Whether the form's big icon was still a live icon when its window was being destroyed.
bool iconAliveAtDestroy = false;
// The procedure that watchDestroy stands in front of; it must be set before the window gets
// another message, because every message is passed on to it.
WNDPROC formProc = nullptr;
LRESULT CALLBACK watchDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // At WM_DESTROY the window still exists and can be asked for its icon. Having a handle
        // proves little, as it may be stale, so GetIconInfo is used to see whether the icon itself
        // is alive.
        const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
        ICONINFO info{};
        iconAliveAtDestroy = icon && GetIconInfo(icon, &info);
        if (iconAliveAtDestroy) {
            // GetIconInfo creates both bitmaps for the caller, who must delete them.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
    return CallWindowProcW(formProc, window, message, wParam, lParam);
}
} // namespace

TEST_F(Layer, TheWindowGoesBeforeItsIconsAndTakesTheChildrensHandlesWithIt) {
    // Named twice: the first pair is released, the second one shown.
    TTestForm::layout = replaced(baseLayout, "  Caption = 'Test'\n",
                                 "  Caption = 'Test'\n  Icon = 'TFORM1_ICON'\n"
                                 "  Icon = 'TFORM1_ICON'\n");
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);

    // The system destroys the BUTTON with the form's window; its object must let go of it.
    const HWND button = form->Button1->Handle();
    // Destroys the window behind the library's back. The form and button objects remain and must
    // drop their handles, and DestroyForm must then cope with a form that has no window.
    DestroyWindow(form->Handle());
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(form->Button1->Handle(), nullptr);
    EXPECT_EQ(form->Handle(), nullptr);
    Application->DestroyForm(form);
    form = nullptr;

    // The same description again, this time destroyed through the library, to see the order in
    // which window and icons go.
    Application->CreateForm(form);
    formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchDestroy)));
    // Cleared last, so that a true value can come only from the destruction below.
    iconAliveAtDestroy = false;
    Application->DestroyForm(form);
    form = nullptr;
    EXPECT_TRUE(iconAliveAtDestroy);
}

TEST_F(Layer, APaintWhoseFontsCannotBeMadeUsesTheSystemFontAndReportsNothing) {
    Application->CreateForm(form);
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
    // Paints once while fonts can still be made, so that the later paint differs only in the fonts
    // marked as changed.
    UpdateWindow(form->Handle());
    // The box's caption and the label must make their fonts again at the next paint, when the
    // process has no GDI handle left to make them with.
    form->Box->Font.Changed();
    form->Label1->Font.Changed();
    std::vector<HPEN> hoard;
    // Pens are created until the system refuses one. The upper bound ends the loop even if it
    // never does.
    while (hoard.size() < 1000000) {
        const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        if (!pen)
            break;
        hoard.push_back(pen);
    }
    // A failed font shows that the shortage reaches fonts and not just pens. The result is checked
    // further down, once the pens have been freed.
    const HFONT spare = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    0, 0, 0, 0, L"Tahoma");
    {
        BoxCloser closer;
        InvalidateRect(form->Box->Handle(), nullptr, TRUE);
        // UpdateWindow sends the paint message directly, so the box is painted while the handles
        // are still exhausted.
        UpdateWindow(form->Box->Handle());
        // The pens go before messages are processed, so that a report, if one was due, could be
        // displayed and seen by the closer.
        for (const HPEN pen : hoard)
            DeleteObject(pen);
        Application->ProcessMessages();
        EXPECT_EQ(spare, nullptr) << "the GDI handles never ran out";
        EXPECT_TRUE(closer.Boxes().empty());
    }
    RECT dirty;
    // An update region still pending would mean the paint was left without being ended, and the
    // window would be asked to paint again and again.
    EXPECT_FALSE(GetUpdateRect(form->Box->Handle(), &dirty, FALSE)) << "the paint was ended";
    SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, 1) << "and the window works";
}

TEST_F(Layer, AFaultyDescriptionIsAnExceptionNamingItsLineAndLeavesNoWindow) {
    // One edit to the base description: from becomes to, marker finds the line the error must
    // name, and says is part of its message.
    struct Fault {
        std::string from, to, marker, says;
    };
    const std::vector<Fault> faults = {
        {"object Button1: TButton", "object Button1: TBotton", "TBotton", "unknown class TBotton"},
        {"Caption = 'Go'", "Capton = 'Go'", "Capton", "TButton has no property Capton"},
        {"Left = 8\n    Top = 140", "Left = 'x'\n    Top = 140", "'x'", "Left needs a number"},
        {"OnClick = Button1Click", "OnClick = Button9Click", "Button9Click",
         "has no handler Button9Click"},
        {"Button1: TButton", "Button9: TButton", "Button9", "TTestForm has no field Button9"},
        {"Caption = 'Go'", "Caption = 'Go", "'Go", "unterminated string"},
        {"Caption = 'Go'", "Caption = '\xff'", "\xff", "not UTF-8"},
        {"Width = 75", "Width = 99999999999999999999", "9999", "number too large"},
        {"Font.Height = -21", "Font.Style = [fsHeavy]", "fsHeavy", "unknown font style fsHeavy"},
        {"Cursor = crHandPoint", "Cursor = crHandPoint junk", "junk", "unexpected text"},
        {"    Caption = 'Go'\n", "    Caption = 'Go'\n    object Inner: TLabel\n    end\n",
         "object Inner", "TButton cannot hold controls"},
        {"object TestForm: TTestForm", "object TestForm: TOtherForm", "TOtherForm",
         "not TTestForm"},
        {"  end\nend\n", "  end\nend\nend\n", "end\nend\nend", "text after the last"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.to);
        TTestForm::layout = replaced(baseLayout, fault.from, fault.to);
        int line = lineOf(TTestForm::layout, fault.marker);
        // This marker starts at the button's end, while the surplus end is the third of the three,
        // two lines below.
        if (fault.says == "text after the last")
            line += 2;
        try {
            Application->CreateForm(form);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // A failed creation must leave the caller's pointer null, which TearDown also relies
            // on.
            EXPECT_EQ(form, nullptr);
            EXPECT_NE(e.Message.find(L"Layout line " + std::to_wstring(line) + L":"),
                      std::wstring::npos)
                << std::string(e.Message.begin(), e.Message.end());
            EXPECT_NE(e.Message.find(wide(fault.says)), std::wstring::npos)
                << std::string(e.Message.begin(), e.Message.end());
        }
        // Finds a half-built form by window class and caption, in case the exception left one
        // behind.
        EXPECT_EQ(FindWindowW(L"KolvixForm", L"Test"), nullptr);
    }
}

TEST_F(Layer, AMissingComponentOrEndIsReported) {
    const auto labelStart = baseLayout.find("    object Label1");
    // 8 is the length of the line searched for: four spaces, end and the newline. The label's
    // description is cut out whole, so what is left is well formed and only lacks a published
    // field.
    const auto labelEnd = baseLayout.find("    end\n", labelStart) + 8;
    const std::string noLabel = baseLayout.substr(0, labelStart) + baseLayout.substr(labelEnd);
    // Cuts from the last end, the form's own, while the objects inside remain closed.
    const std::string noEnd = baseLayout.substr(0, baseLayout.rfind("end"));
    for (const auto& [layout, says] : {std::pair{noLabel, L"the layout has no Label1"},
                                       std::pair{noEnd, L"'TestForm' has no 'end'"}}) {
        TTestForm::layout = layout;
        try {
            Application->CreateForm(form);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(says), std::wstring::npos);
        }
        EXPECT_EQ(form, nullptr);
    }
}

TEST_F(Layer, ALargerWindowFontScalesEdgesAndOwnFontsButNotInheritedOnes) {
    TTestForm::layout = replaced(baseLayout, "  Font.Height = -11\n", "  Font.Height = -16\n");
    TFont formFont;
    formFont.Height = -16;
    // The height of the digit 0 in the form's font, measured on this system, over the 13 that the
    // description's numbers are based on, is the scale.
    const int digit = DigitHeight(formFont);
    // At 13 the scale would be 1, and unscaled controls would pass every check below.
    ASSERT_NE(digit, 13) << "the test needs a font whose 0 is not 13 pixels high";
    Application->CreateForm(form);

    // MulDiv rounds to the nearest whole number, so the expected values must be worked out with it
    // and not by plain division.
    auto scaled = [digit](int v) { return MulDiv(v, digit, 13); };
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, scaled(300));
    EXPECT_EQ(client.bottom, scaled(200));
    const RECT box = RectInParent(form->Box->Handle());
    EXPECT_EQ(box.left, scaled(8));
    EXPECT_EQ(box.top, scaled(8));
    // Edges are scaled, not widths. With a digit 16 pixels high the right edge is 288 * 16 / 13,
    // rounded to 354, while the scaled left and width would add up to 10 + 345 = 355.
    EXPECT_EQ(box.right, scaled(8 + 280));
    EXPECT_EQ(box.bottom, scaled(8 + 120));
    // The box names its own font height, written for the base size, so it grows with the rest. The
    // button inherits the form's -16, which already is the larger size; scaling it too would
    // enlarge it twice.
    EXPECT_EQ(form->Box->Font.Height, scaled(-21));
    EXPECT_EQ(form->Label1->Left, scaled(10));
    EXPECT_EQ(form->Button1->EffectiveFont().Height, -16);
    EXPECT_EQ(RectInParent(form->Button1->Handle()).top, scaled(140));
}

TEST_F(Layer, ALabelClicksOnPressAndReleaseOverItAndShowsTheHandCursor) {
    Application->CreateForm(form);
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
    Application->ProcessMessages();
    // Mouse messages for the label go to the box's window, in the box's client coordinates, which
    // the label's position is relative to.
    const HWND box = form->Box->Handle();
    const POINT at = centreOf(*form->Label1);
    const LPARAM on = MAKELPARAM(at.x, at.y);
    // 30 pixels below the label's lower edge and in the same column.
    const LPARAM off = MAKELPARAM(at.x, form->Label1->Top + form->Label1->Height + 30);

    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, on);
    SendMessageW(box, WM_LBUTTONUP, 0, on);
    EXPECT_EQ(form->labelClicks, 1);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, on);
    SendMessageW(box, WM_LBUTTONUP, 0, off);
    EXPECT_EQ(form->labelClicks, 1) << "released away from the label";
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, off);
    SendMessageW(box, WM_LBUTTONUP, 0, off);
    EXPECT_EQ(form->labelClicks, 1) << "pressed away from the label";

    // WM_SETCURSOR carries a hit-test code but no position, so the real pointer has to be over the
    // label, and for that the point must be in screen coordinates.
    POINT screen = at;
    ClientToScreen(box, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(box),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Loading a system cursor gives the same shared handle each time, so comparing handles is
    // enough.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
}

// The last character is compared with the full stop, 2E: y and 4 lie above it and get one, while !
// (21) and ) (29) lie below and do not. A message that already ends in a stop, or is empty, stays
// as it is.
TEST(ExceptionReport, AFullStopIsAddedOnlyAfterACharacterAboveIt) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Out of memory", L"Out of memory."},
        {L"a.", L"a."},
        {L"a!", L"a!"},
        {L"(x)", L"(x)"},
        {L"", L""},
        {L"\u0645\u0631\u062D\u0628\u0627", L"\u0645\u0631\u062D\u0628\u0627."},
        {L"3/4", L"3/4."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ExceptionReportText(message), shown);
}

// The exception is thrown inside a window procedure and must be caught before it gets back to
// SendMessage. The library's own exceptions are shown under the application's title, others as an
// application error, and EAbort shows nothing.
TEST_F(Layer, HandlerExceptionsAreReportedOnceEachAndTheWindowKeepsWorking) {
    Application->CreateForm(form);
    struct Case {
        std::function<void()> raise;
        std::vector<std::pair<std::wstring, std::wstring>> boxes; // caption, text
    };
    const std::vector<Case> cases = {
        {[] { throw Exception(L"Out of memory"); }, {{L"Windowtest", L"Out of memory."}}},
        {[] { throw std::bad_alloc(); }, {{L"Windowtest", L"Out of memory."}}},
        {[] { throw Exception(L"Done!"); }, {{L"Windowtest", L"Done!"}}},
        {[] { throw EAbort(); }, {}},
        {[] { throw std::runtime_error("disk on fire"); },
         {{L"Application Error", L"An unexpected error occurred: disk on fire"}}},
        {[] { throw 42; }, {{L"Application Error", L"An unexpected error occurred."}}},
    };
    int clicks = 0;
    for (const Case& c : cases) {
        // A new closer for each case, so its list holds the boxes of this click alone.
        BoxCloser closer;
        TTestForm::onClick = c.raise;
        SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(form->clicks, ++clicks);
        // Collected as pairs so that one comparison checks the number of boxes, their order and
        // both texts.
        std::vector<std::pair<std::wstring, std::wstring>> seen;
        for (const MessageBoxSeen& box : closer.Boxes())
            seen.emplace_back(box.caption, box.text);
        EXPECT_EQ(seen, c.boxes);
        // A button holds the mouse capture while it is pressed; one left holding it after an
        // exception would keep taking the mouse input.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    TTestForm::onClick = nullptr;
    SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->clicks, clicks + 1);
}

TEST_F(Layer, AnExceptionInOnCreateIsReportedAndTheWindowStillComes) {
    TTestForm::onCreate = [] { throw Exception(L"Cannot start"); };
    // Must exist before the form is created, since the box comes up inside CreateForm and would
    // otherwise wait for somebody to close it.
    BoxCloser closer;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsWindow(form->Handle()));
    // Stops the test unless there is exactly one box, as the lines below read the first.
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, L"Cannot start.");
    EXPECT_EQ(closer.Boxes()[0].caption, L"Windowtest");
}
