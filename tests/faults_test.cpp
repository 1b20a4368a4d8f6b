// Faults in the main window, in this process: memory running out in the middle of a
// conversion, and exceptions from every control's click.
#include "application.h"
#include "main.h"
#include "win/allocation_faults.h"
#include "win/remote.h"
#include "win/testing.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a newly created form, so a text or a click handler changed by one test does not
// reach the next.
class Faults : public ::testing::Test {
  protected:
    void SetUp() override {
        Application->Initialize();
        Application->CreateForm(Form1);
    }
    void TearDown() override {
        // Comes first: a test left early by an ASSERT may still have a failure armed, which would
        // otherwise strike while the form is being destroyed.
        DisarmAllocationFailure();
        Application->DestroyForm(Form1);
        Form1 = nullptr;
    }
};

} // namespace

TEST_F(Faults, OutOfMemoryDuringAConversionShowsOneBoxAndLeavesBothMemosAsTheyWere) {
    // 200 characters of two bytes make 400 bytes, above the 300 passed to FailAllocation below.
    const std::wstring input(200, L'h');
    const std::wstring output = L"what the output held";
    Form1->Edit1->SetText(input);
    // Reading the input is the one large allocation: the text is then converted where it lies.
    for (TButton* button : {Form1->Button1, Form1->Button2}) {
        SCOPED_TRACE(button->Name);
        Form1->Edit2->SetText(output);
        // Made anew in each pass, so the count of one box is for this button alone.
        BoxCloser closer;
        FailAllocation(1, 300);
        // SendMessageW returns after the click's handler has finished, so the checks below need no
        // waiting. The error box is opened and answered within this call.
        SendMessageW(button->Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(AllocationFailureFired());
        // Disarmed before the memos are read, since Text() builds strings of the same size as the
        // conversion did.
        DisarmAllocationFailure();
        ASSERT_EQ(closer.Boxes().size(), 1u);
        EXPECT_EQ(closer.Boxes()[0].text, L"Out of memory.");
        EXPECT_EQ(Form1->Edit1->Text(), input);
        EXPECT_EQ(Form1->Edit2->Text(), output);
    }
    // The input still holds its 200 letters h, and h stands on the key of U+0627, so the output is
    // that letter 200 times.
    SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Form1->Edit2->Text(), std::wstring(200, L'\u0627')) << "and it works again";
}

TEST_F(Faults, OutOfMemoryWhileTakingTheClipboardsTextShowsOneBoxAndKeepsTheInput) {
    const std::wstring clipboard(1000, L'h');
    SetClipboardText(clipboard);
    Form1->Edit1->SetText(L"what the input held");
    {
        BoxCloser closer;
        // The copy of the clipboard's text is the first allocation of its size.
        FailAllocation(1, clipboard.size() * sizeof(wchar_t));
        SendMessageW(Form1->Button4->Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(AllocationFailureFired());
        DisarmAllocationFailure();
        ASSERT_EQ(closer.Boxes().size(), 1u);
        EXPECT_EQ(closer.Boxes()[0].text, L"Out of memory.");
    }
    EXPECT_EQ(Form1->Edit1->Text(), L"what the input held");
    SendMessageW(Form1->Button4->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Form1->Edit1->Text(), clipboard) << "and it works again";
}

TEST_F(Faults, AnExceptionFromAnyControlsClickIsReportedOnceAndTheWindowGoesOn) {
    // A point five pixels inside the label, in the coordinates of the group box that receives the
    // mouse messages for it.
    const POINT label{Form1->Label1->Left + 5, Form1->Label1->Top + 5};
    struct Clickable {
        TControl* control;
        std::function<void()> click;
    };
    const std::vector<Clickable> controls = {
        {Form1->Button1, [] { SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0); }},
        {Form1->Button2, [] { SendMessageW(Form1->Button2->Handle(), BM_CLICK, 0, 0); }},
        {Form1->Button3, [] { SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0); }},
        {Form1->Button4, [] { SendMessageW(Form1->Button4->Handle(), BM_CLICK, 0, 0); }},
        {Form1->Label1,
         [label] {
             // The label is clicked through the group box's window: a press and a release at the
             // same point, sent as the mouse would give them.
             const HWND box = Form1->GroupBox3->Handle();
             SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.x, label.y));
             SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(label.x, label.y));
         }},
    };
    for (const Clickable& c : controls) {
        SCOPED_TRACE(c.control->Name);
        // Put back after the click, so the conversion at the end runs with the form's own
        // handlers.
        const TNotifyEvent handler = c.control->OnClick;
        // The text is built from the sender, so the check below also shows that the event names
        // the control that was clicked.
        c.control->OnClick = [](TObject* sender) {
            throw Exception(L"Broken " + WidenAscii(static_cast<TControl*>(sender)->Name));
        };
        {
            BoxCloser closer;
            c.click();
            ASSERT_EQ(closer.Boxes().size(), 1u);
            // The box adds the full stop: the exception says "Broken Button1" and the box "Broken
            // Button1."
            EXPECT_EQ(closer.Boxes()[0].text, L"Broken " + WidenAscii(c.control->Name) + L".");
        }
        c.control->OnClick = handler;
    }
    Form1->Edit1->SetText(L"hgsghl");
    SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Form1->Edit2->Text(), L"\u0627\u0644\u0633\u0644\u0627\u0645");
}
