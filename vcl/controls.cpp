// Geometry, fonts and layout properties shared by all controls; the window procedure of our own
// window classes, which routes notifications and mouse input to the controls inside.
#include "controls.h"

#include "application.h"
#include "exceptions.h"

#include <windowsx.h>

#include <algorithm>

// Parent links place a control but do not own it: `controls_` holds plain pointers. The control is
// appended last, so it is painted over its siblings and hit first; setting the same parent again
// moves it to the end.
void TControl::SetParent(TWinControl* parent) {
    if (parent_)
        std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
}

// Climbs while ParentFont is set and ends at the first control with a font of its own, or at the
// top. The reference points into that control, so it is valid only while that control lives.
const TFont& TControl::EffectiveFont() const {
    return (ParentFont && parent_) ? parent_->EffectiveFont() : Font;
}

bool TControl::EffectiveShowHint() const {
    return (ParentShowHint && parent_) ? parent_->EffectiveShowHint() : ShowHint;
}

// Scales the edges and derives the size from them, so controls that touched still touch. At 5/4,
// Left 9 and Width 9 give edges 11 and 23, hence Width 12; scaling the width alone would give 11
// and leave a gap before a neighbour at 18, which moves to 23.
void TControl::ScaleBy(int num, int den) {
    const RECT r = BoundsRect();
    Left = MulDiv(r.left, num, den);
    Top = MulDiv(r.top, num, den);
    Width = MulDiv(r.right, num, den) - Left;
    Height = MulDiv(r.bottom, num, den) - Top;
    // A control that follows its parent's font is skipped here, because the font it shows is
    // scaled with the control that owns it.
    if (!ParentFont) {
        Font.Height = MulDiv(Font.Height, num, den);
        Font.Changed();
    }
}

namespace {
void setFontProperty(TFont& font, const LayoutProperty& property, std::string_view className) {
    const std::string& name = property.name;
    if (name == "Font.Name") {
        font.Name = AsString(property);
        // LF_FACESIZE is 32 and counts the terminating null, which leaves 31 characters.
        if (font.Name.empty() || font.Name.size() >= LF_FACESIZE)
            RaiseLayoutError(property.line, L"Font.Name must have 1 to 31 characters");
    } else if (name == "Font.Height") {
        font.Height = static_cast<int>(AsInteger(property));
        if (font.Height < -1000 || font.Height > 1000)
            RaiseLayoutError(property.line, L"Font.Height out of range");
    } else if (name == "Font.Color") {
        if (!ColorFromName(AsIdentifier(property), font.Color))
            RaiseLayoutError(property.line,
                             L"unknown colour " + WidenAscii(AsIdentifier(property)));
    } else if (name == "Font.Charset") {
        if (AsIdentifier(property) != "DEFAULT_CHARSET")
            RaiseLayoutError(property.line, L"only DEFAULT_CHARSET is supported");
        font.Charset = DEFAULT_CHARSET;
    } else if (name == "Font.Style") {
        // The set replaces the whole style: [fsBold] after [fsBold, fsItalic] leaves only bold,
        // and an empty set clears all four flags.
        font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
        for (const std::string& style : AsSet(property)) {
            if (style == "fsBold")
                font.Bold = true;
            else if (style == "fsItalic")
                font.Italic = true;
            else if (style == "fsUnderline")
                font.Underline = true;
            else if (style == "fsStrikeOut")
                font.StrikeOut = true;
            else
                RaiseLayoutError(property.line, L"unknown font style " + WidenAscii(style));
        }
    } else {
        RaiseUnknownProperty(property, className);
    }
    font.Changed();
}

// Accepts the signed 16-bit range, checked before narrowing to int: 32767 passes and 32768 is a
// layout error.
int coordinate(const LayoutProperty& property) {
    const long value = AsInteger(property);
    if (value < -32768 || value > 32767)
        RaiseLayoutError(property.line, WidenAscii(property.name) + L" out of range");
    return static_cast<int>(value);
}
} // namespace

void TControl::SetProperty(const LayoutProperty& property) {
    const std::string& name = property.name;
    if (name == "Left")
        Left = coordinate(property);
    else if (name == "Top")
        Top = coordinate(property);
    else if (name == "Width" || name == "Height") {
        // Sizes share the coordinate limit but must also be at least 0, so 0 to 32767 is accepted.
        const int size = coordinate(property);
        if (size < 0)
            RaiseLayoutError(property.line, WidenAscii(name) + L" cannot be negative");
        (name == "Width" ? Width : Height) = size;
    } else if (name == "Caption")
        Caption = AsString(property);
    else if (name.starts_with("Font.")) {
        setFontProperty(Font, property, ClassName());
        // As in the form designer: a font of one's own stops following the parent's.
        ParentFont = false;
    } else if (name == "ParentFont") {
        // The order of the layout's lines matters: a later Font property turns this off again,
        // while ParentFont set after Font properties makes the control ignore its own font. The
        // parent must be set before this property is applied.
        ParentFont = AsBoolean(property);
        if (ParentFont && !parent_)
            RaiseLayoutError(property.line, L"a control without a parent has no parent font");
    } else if (name == "Hint")
        Hint = AsString(property);
    else if (name == "ShowHint")
        ShowHint = AsBoolean(property);
    else if (name == "ParentShowHint")
        ParentShowHint = AsBoolean(property);
    else if (name == "Cursor") {
        const std::string cursor = AsIdentifier(property);
        if (cursor == "crHandPoint")
            Cursor = TCursor::crHandPoint;
        else if (cursor == "crDefault")
            Cursor = TCursor::crDefault;
        else
            RaiseLayoutError(property.line, L"unknown cursor " + WidenAscii(cursor));
    } else
        RaiseUnknownProperty(property, ClassName());
}

// Hands out the slot itself, so a handler can be assigned through the pointer; it is valid as long
// as the control.
TNotifyEvent* TControl::Event(std::string_view name) {
    return name == "OnClick" ? &OnClick : nullptr;
}

void TControl::Click() {
    // Calling an empty std::function would throw, so a control without a handler ignores the
    // click.
    if (OnClick)
        OnClick(this);
}

TWinControl::~TWinControl() {
    DestroyHandle();
    // Children may outlive this object, and their destructors call SetParent, which would reach
    // into a dead parent if the link remained. The loop runs over a copy because each SetParent
    // erases from `controls_`.
    for (TControl* control : std::vector<TControl*>(controls_))
        control->SetParent(nullptr);
}

void TWinControl::DestroyHandle() {
    if (!handle_)
        return;
    // Nothing may reach this object while its window goes: it may be half destroyed.
    if (GetWindowLongPtrW(handle_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
    // With the user data cleared, OwnWindowProc no longer recognises this object at WM_NCDESTROY,
    // so the handles must be forgotten here.
    HandleDestroyed();
}

void TWinControl::HandleDestroyed() {
    // The system destroyed the children's windows with this one; their handles may soon name
    // other windows.
    handle_ = nullptr;
    for (TControl* control : controls_)
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            windowed->HandleDestroyed();
}

void TWinControl::ScaleBy(int num, int den) {
    TControl::ScaleBy(num, den);
    // Children's positions are relative to this control, so the same factor applies at each level.
    for (TControl* control : controls_)
        control->ScaleBy(num, den);
}

void TWinControl::SetProperty(const LayoutProperty& property) {
    if (property.name == "TabOrder") {
        const long order = AsInteger(property);
        if (order < 0 || order > 10000)
            RaiseLayoutError(property.line, L"TabOrder out of range");
        TabOrder = static_cast<int>(order);
    } else if (property.name == "TabStop") {
        TabStop = AsBoolean(property);
    } else {
        TControl::SetProperty(property);
    }
}

void TWinControl::CreateHandle() {}

void TWinControl::Notify(WORD) {}

HWND TWinControl::CreateChildWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                                    const std::wstring& text) {
    // Parents must have their windows first: the child is created inside the parent's, at Left and
    // Top in its client area.
    if (!Parent() || !Parent()->Handle())
        throw Exception(L"Cannot create " + WidenAscii(Name) + L": its parent has no window");
    HWND handle = CreateWindowExW(
        exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, Left,
        Top, Width, Height, Parent()->Handle(), nullptr, GetModuleHandleW(nullptr), this);
    if (!handle)
        RaiseLastOSError(L"Cannot create the window of " + WidenAscii(Name));
    // For our own classes WM_NCCREATE has already stored this handle; windows of system classes do
    // not pass through OwnWindowProc and get it here.
    handle_ = handle;
    // The window borrows the font handle without copying it, so the font it came from must keep it
    // alive.
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont().Handle()), FALSE);
    // Later controls are drawn above earlier ones where they overlap.
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return handle;
}

void TWinControl::CreateChildHandles() {
    for (TControl* control : controls_)
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            windowed->CreateHandle();
}

// Registers a class once per process. Later calls with the same name return 1 instead of the atom,
// so the result only tells success, and the first call's background and icon stay in force.
ATOM TWinControl::RegisterOwnClass(const wchar_t* name, HBRUSH background, HICON icon) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass))
        return 1;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = OwnWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name;
    const ATOM atom = RegisterClassExW(&windowClass);
    if (!atom)
        RaiseLastOSError(std::wstring(L"Cannot register the window class ") + name);
    return atom;
}

// Ties a window to its object: the pointer given to CreateWindowExW arrives with WM_NCCREATE and
// is kept in the window's user data. It passes through void*, so it must have been a TWinControl*
// when handed over.
LRESULT CALLBACK TWinControl::OwnWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateWindowExW returns, because messages sent during creation already reach
        // HandleMessage, which uses `handle_`.
        created->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE, and others after DestroyHandle has cut the link; the
    // system handles both.
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window receives. The default handling that follows uses `hwnd`, since
    // `handle_` is null by then.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->HandleDestroyed();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // An exception must not unwind through the system's frames: report it here and go on.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        Application->HandleException();
        return 0;
    }
}

namespace {
// BeginPaint and EndPaint as one object.
class PaintDC {
  public:
    explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDC() { EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND window_;
    // Must stay declared before `dc_`: members are initialised in this order, so the structure is
    // zeroed first and then filled by BeginPaint.
    PAINTSTRUCT paint_{};
    HDC dc_;
};
} // namespace

TControl* TWinControl::GraphicControlAt(LPARAM point) const {
    // These macros keep the sign: during capture the mouse can be left of the window, where x is
    // -5 and not 65531.
    const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // The last created is on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const RECT r = (*it)->BoundsRect();
        // PtInRect leaves out the right and bottom edges: Left 10 with Width 20 is hit from 10 to
        // 29, so adjoining controls never share a pixel.
        if (dynamic_cast<TGraphicControl*>(*it) && PtInRect(&r, p))
            return *it;
    }
    return nullptr;
}

void TWinControl::Paint(HDC, const RECT&) {}

void TWinControl::PaintGraphicControls(HDC dc) {
    for (TControl* control : controls_)
        if (auto* graphic = dynamic_cast<TGraphicControl*>(control))
            graphic->Paint(dc);
}

LRESULT TWinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // The paint ends whatever happens: a failed one must not come back at once, nor leave
        // the device context taken.
        const PaintDC dc(handle_);
        RECT client;
        GetClientRect(handle_, &client);
        Paint(dc.get(), client);
        PaintGraphicControls(dc.get());
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(EffectiveFont().Handle());
    case WM_COMMAND:
        // `lParam` is the sending control's window; it is zero for menus and accelerators, which
        // get the default handling.
        if (lParam) {
            const auto from = reinterpret_cast<HWND>(lParam);
            for (TControl* control : controls_) {
                auto* windowed = dynamic_cast<TWinControl*>(control);
                if (windowed && windowed->Handle() == from) {
                    windowed->Notify(HIWORD(wParam));
                    // Returning at once also means the loop does not go on through `controls_`
                    // after a handler that may have changed it.
                    return 0;
                }
            }
        }
        break;
    case WM_SETCURSOR:
        // Child windows pass this message up to their parent with their own handle in `wParam`;
        // those keep their own cursor.
        if (reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(handle_, &p);
            const TControl* over = GraphicControlAt(MAKELPARAM(p.x, p.y));
            if (over && over->Cursor == TCursor::crHandPoint) {
                SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
                // TRUE ends the handling; the default would put the class's arrow back.
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressed_ = GraphicControlAt(lParam);
        // Capture brings the release here even if the mouse has left the window by then.
        if (pressed_)
            SetCapture(handle_);
        return 0;
    case WM_LBUTTONUP:
        if (TControl* pressed = pressed_) {
            // ReleaseCapture sends WM_CAPTURECHANGED at once, which clears `pressed_`, so the
            // local copy carries the press on. The click comes last, when no press or capture is
            // left for its handler to disturb.
            pressed_ = nullptr;
            ReleaseCapture();
            // A click is a press and a release on the same control.
            if (GraphicControlAt(lParam) == pressed)
                pressed->Click();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture was lost before the release, for instance through HandleException, so that
        // release will not count as a click.
        pressed_ = nullptr;
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}
