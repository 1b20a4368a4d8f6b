// Forms: created from their layout, scaled to the screen, their window, tab order, hints and focus.
#include "forms.h"

#include "application.h"
#include "exceptions.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int DesignedDigitHeight = 13;
constexpr int DesignedPixelsPerInch = 96;

// Visits a control before the controls inside it, at every depth; `parent` itself is not visited.
template <typename Visit> void forEachControl(const TWinControl& parent, Visit visit) {
    for (TControl* control : parent.Controls()) {
        visit(*control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            forEachControl(*windowed, visit);
    }
}

// Walks depth first: a container's tab stops follow the container directly and come before its
// next sibling. TabOrder therefore ranks siblings only, not controls of different parents.
void collectTabStops(const TWinControl& parent, std::vector<TWinControl*>& list) {
    std::vector<TWinControl*> windowed;
    for (TControl* control : parent.Controls())
        if (auto* w = dynamic_cast<TWinControl*>(control))
            windowed.push_back(w);
    // Controls without a tab order keep their creation order, after the others.
    std::stable_sort(windowed.begin(), windowed.end(), [](TWinControl* a, TWinControl* b) {
        // The cast turns a negative order into a huge number: -1 becomes 4294967295 and sorts
        // behind 0, 1, 2. The sort must be stable to keep equal orders in creation order.
        return static_cast<unsigned>(a->TabOrder) < static_cast<unsigned>(b->TabOrder);
    });
    for (TWinControl* control : windowed) {
        if (control->TabStop)
            list.push_back(control);
        // Checked apart from TabStop, so a group that takes no focus itself still contributes the
        // controls inside it.
        if (control->CanHoldControls())
            collectTabStops(*control, list);
    }
}

} // namespace

TForm::TForm(TComponent* owner, std::string className)
    : TWinControl(owner), className_(std::move(className)) {
    // SetProperty refuses ParentFont for a form, so a layout cannot switch this back on.
    ParentFont = false;
}

TForm::~TForm() {
    // The window uses the icons until it is gone.
    DestroyHandle();
    DestroyIcons();
}

// Clears each slot as well, so it may run repeatedly: before an icon is loaded and again in the
// destructor.
void TForm::DestroyIcons() {
    for (HICON& icon : icons_) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

// By default nothing is published, and AddChildren then refuses any component the layout
// describes. A form with components must override this.
void TForm::Publish(Publisher&) {}

void TForm::SetProperty(const LayoutProperty& property) {
    const std::string& name = property.name;
    if (name == "ClientWidth" || name == "ClientHeight") {
        const long size = AsInteger(property);
        // The range is checked while the value is still a long, before it is narrowed to int:
        // 32767 passes, 32768 is an error.
        if (size < 0 || size > 32767)
            RaiseLayoutError(property.line, WidenAscii(name) + L" out of range");
        (name == "ClientWidth" ? ClientWidth : ClientHeight) = static_cast<int>(size);
    } else if (name == "Color") {
        if (!ColorFromName(AsIdentifier(property), Color))
            RaiseLayoutError(property.line,
                             L"unknown colour " + WidenAscii(AsIdentifier(property)));
    } else if (name == "Icon") {
        iconResource_ = AsString(property);
        DestroyIcons();
        // Slot 0 takes the large icon and slot 1 the small one, as CreateHandle expects. Each is
        // loaded at the system's size for its use.
        for (int i = 0; i < 2; ++i) {
            const int size = GetSystemMetrics(i == 0 ? SM_CXICON : SM_CXSMICON);
            icons_[i] = static_cast<HICON>(LoadImageW(
                GetModuleHandleW(nullptr), iconResource_.c_str(), IMAGE_ICON, size, size, 0));
            if (!icons_[i])
                RaiseLayoutError(property.line, L"the program has no icon " + iconResource_);
        }
    } else if (name == "TabOrder" || name == "TabStop" || name == "ParentFont") {
        // TWinControl would otherwise be asked about these names; for a form they are reported as
        // unknown.
        RaiseUnknownProperty(property, ClassName());
    } else {
        TWinControl::SetProperty(property);
    }
}

TNotifyEvent* TForm::Event(std::string_view name) {
    return name == "OnCreate" ? &OnCreate : TWinControl::Event(name);
}

// The order matters. Handlers and fields must be published before the layout is bound to them,
// scaling must precede the windows that take their size from it, and OnCreate comes last so that
// it finds its fields set and the windows made. Errors in the earlier steps leave this method;
// only those of OnCreate are caught.
void TForm::Create() {
    Publisher publisher;
    Publish(publisher);
    ApplyLayout(ReadLayout(LayoutDescription()), publisher);
    ScaleToScreen();
    forEachControl(*this, [](TControl& control) { control.Loaded(); });
    CreateHandle();
    if (OnCreate) {
        try {
            OnCreate(this);
        } catch (...) {
            Application->HandleException();
        }
    }
}

void TForm::ScaleToScreen() {
    const int pixelsPerInch = ScreenPixelsPerInch();
    if (pixelsPerInch != DesignedPixelsPerInch) {
        // At 120 pixels per inch a height of -11 becomes -11 * 120 / 96 = -13.75, which MulDiv
        // rounds to -14. The sign is kept, so the height still means character height.
        Font.Height = MulDiv(Font.Height, pixelsPerInch, DesignedPixelsPerInch);
        // Drops the cached font, or DigitHeight below would measure the old size.
        Font.Changed();
    }
    // The layout was designed where "0" in the form's font stood 13 pixels high.
    const int digitHeight = DigitHeight(Font);
    if (digitHeight == DesignedDigitHeight)
        return;
    // The ratio is the measured digit height over the designed one. With a digit 16 pixels high, a
    // client width of 400 becomes 400 * 16 / 13, rounded to 492.
    for (TControl* control : Controls())
        control->ScaleBy(digitHeight, DesignedDigitHeight);
    ClientWidth = MulDiv(ClientWidth, digitHeight, DesignedDigitHeight);
    ClientHeight = MulDiv(ClientHeight, digitHeight, DesignedDigitHeight);
}

void TForm::CreateHandle() {
    static const wchar_t* const windowClass = L"KolvixForm";
    RegisterOwnClass(windowClass, nullptr, Application->Icon());
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // ClientWidth and ClientHeight exclude the frame, while CreateWindowExW wants the outer size.
    // AdjustWindowRectEx moves left and top below zero, so the size is the difference of the
    // edges.
    RECT frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    // Where it first appears is the system's choice, as for any new window.
    const HWND handle =
        CreateWindowExW(0, windowClass, Caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), static_cast<TWinControl*>(this));
    if (!handle)
        RaiseLastOSError(L"Cannot create the window " + WidenAscii(Name));
    // SetProperty either fills both slots or throws, so testing the first is enough.
    if (icons_[0]) {
        SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_[0]));
        SendMessageW(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_[1]));
    }
    // Child windows need an existing parent window, so they follow the form's own.
    CreateChildHandles();
}

void TForm::CreateHints() {
    std::vector<TWinControl*> hinted;
    forEachControl(*this, [&](TControl& control) {
        auto* windowed = dynamic_cast<TWinControl*>(&control);
        if (windowed && windowed->EffectiveShowHint() && !windowed->Hint.empty())
            hinted.push_back(windowed);
    });
    // Without hints no tooltip window is made and hintWindow_ stays null, so the next Show looks
    // again.
    if (hinted.empty())
        return;
    hintWindow_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!hintWindow_)
        RaiseLastOSError(L"Cannot create the hint window");
    for (TWinControl* control : hinted) {
        TOOLINFOW tool{};
        // The V2 size leaves out the structure's last field, which older common controls do not
        // know; they reject the full size.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_IDISHWND says that uId is a window handle rather than a number. TTF_SUBCLASS lets
        // the tooltip watch that window's mouse messages itself, so the message loop need not
        // relay them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = control->Parent()->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(control->Handle());
        tool.lpszText = control->Hint.data();
        if (!SendMessageW(hintWindow_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
            throw Exception(L"Cannot add the hint of " + WidenAscii(control->Name));
    }
}

std::vector<TWinControl*> TForm::TabList() const {
    std::vector<TWinControl*> list;
    collectTabStops(*this, list);
    return list;
}

void TForm::SelectNext(bool forward) {
    const std::vector<TWinControl*> list = TabList();
    if (list.empty())
        return;
    const HWND focus = GetFocus();
    auto current = std::find_if(list.begin(), list.end(), [focus](TWinControl* control) {
        // IsChild covers a control whose focus sits in a window inside it.
        return control->Handle() == focus || IsChild(control->Handle(), focus);
    });
    std::size_t next = 0;
    if (current != list.end()) {
        const auto at = static_cast<std::size_t>(current - list.begin());
        // Wraps at both ends. With three controls, forward from 2 gives 3 % 3 = 0 and back from 0
        // gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from going
        // below zero.
        next = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
    } else if (!forward) {
        // With the focus on none of the listed controls, going back starts at the last one and
        // going forward at the first.
        next = list.size() - 1;
    }
    SetFocus(list[next]->Handle());
}

void TForm::FocusFirstOrSaved() {
    // The saved window may have been destroyed since, and Windows can reuse its handle. IsChild
    // makes sure it is a window inside this form.
    if (savedFocus_ && IsWindow(savedFocus_) && IsChild(Handle(), savedFocus_)) {
        SetFocus(savedFocus_);
        return;
    }
    const std::vector<TWinControl*> list = TabList();
    if (!list.empty())
        SetFocus(list.front()->Handle());
}

void TForm::Show(int showCommand) {
    int command = SW_SHOWNORMAL;
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_SHOWMINNOACTIVE)
        command = showCommand;
    ShowWindow(Handle(), command);
    // Paints at once instead of waiting for the message queue to empty, so the form is visible
    // before the hints are made.
    UpdateWindow(Handle());
    // No hint is wanted before the window is seen, and making their window costs start-up time.
    if (!hintWindow_)
        CreateHints();
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // TRUE tells Windows that the background is done, so it does not erase it again.
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Saved on deactivation while the focus is still inside the form; FocusFirstOrSaved
            // returns to it on the next activation.
            const HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                savedFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            // A non-zero high word means the window is minimized, and then no control should take
            // the focus.
            FocusFirstOrSaved();
        }
        // Ends the message here, since the default handling would put the focus on the form
        // itself.
        return 0;
    case WM_SETFOCUS:
        // The form passes on any focus it receives; without a tab stop or saved control it keeps
        // it.
        FocusFirstOrSaved();
        return 0;
    case WM_DESTROY:
        // Closing the main form ends the message loop; destroying another form leaves the program
        // running.
        if (Application->MainForm() == this)
            PostQuitMessage(0);
        return 0;
    }
    return TWinControl::HandleMessage(message, wParam, lParam);
}
