// Buttons and memos on the system's BUTTON and EDIT classes; group boxes and labels painted here.
#include "stdctrls.h"

#include "clipbrd.h"
#include "exceptions.h"
#include "layout.h"

#include <uxtheme.h>
#include <vssym32.h>

// Creates the native windows for buttons, memos and group boxes, and paints group boxes and labels
// by hand. Layout text for a memo waits in initialText_ until CreateHandle passes it to the
// window, so SetProperty has to run first. Later memo edits go through Change: while its message
// is being sent, Notify records a refusal in refusal_, and Change then restores the old text and
// raises the error.
void TButton::CreateHandle() {
    CreateChildWindow(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, Caption);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED)
        Click();
}

void TMemo::SetProperty(const LayoutProperty& property) {
    if (property.name == "Lines") {
        initialText_.clear();
        for (const std::wstring& line : AsLines(property)) {
            if (!initialText_.empty())
                initialText_ += L"\r\n";
            initialText_ += line;
        }
    } else if (property.name == "Caption") {
        // Rejected here so that a memo's text comes from Lines alone.
        RaiseUnknownProperty(property, ClassName());
    } else {
        TWinControl::SetProperty(property);
    }
}

void TMemo::CreateHandle() {
    // No ES_AUTOHSCROLL: lines wrap. No ES_NOHIDESEL: the selection hides without the focus.
    CreateChildWindow(L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT | WS_TABSTOP,
                      WS_EX_CLIENTEDGE, initialText_);
    // The EDIT's default 30,000-character limit would cut long pastes short.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::wstring TMemo::Text() const {
    const auto length = static_cast<std::size_t>(SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0));
    if (length == 0)
        return {};
    // WM_GETTEXT counts the terminating null in its buffer size, hence one extra element. For 5
    // characters the buffer holds 6, 5 are copied, and the resize drops the terminator.
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageW(Handle(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied < length ? copied : length);
    return text;
}

void TMemo::Notify(WORD code) {
    if (code != EN_ERRSPACE && code != EN_MAXTEXT)
        return;
    // Typed or pasted by the user: the report belongs to that keystroke.
    if (!changing_)
        RaiseRefusal(code);
    // Change is still inside SendMessageW here, so the code is only stored. Throwing would skip
    // its rollback and leave changing_ set.
    refusal_ = code;
}

void TMemo::RaiseRefusal(WORD code) {
    if (code == EN_ERRSPACE)
        throw EOutOfMemory();
    throw Exception(L"The text does not fit into the box");
}

LRESULT TMemo::Change(UINT message, WPARAM wParam, LPARAM lParam, const std::wstring& before) {
    refusal_ = 0;
    changing_ = true;
    const LRESULT result = SendMessageW(Handle(), message, wParam, lParam);
    changing_ = false;
    // Copied because the restoring WM_SETTEXT below can notify again and overwrite refusal_.
    const WORD refusal = refusal_;
    if (!refusal)
        return result;
    // Restoring only a text that really changed spares the selection and undo state, which
    // WM_SETTEXT resets.
    if (Text() != before) {
        changing_ = true;
        SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
        changing_ = false;
    }
    RaiseRefusal(refusal);
}

void TMemo::SetText(const std::wstring& text) {
    const std::wstring before = Text();
    if (before == text)
        return;
    // A refusal that was notified has already thrown inside Change; a zero result covers a failure
    // that sent no notification.
    if (!Change(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), before))
        throw Exception(L"The text of " + DecimalText(text.size()) +
                        L" characters does not fit into the box");
}

std::wstring TMemo::SelText() const {
    DWORD start = 0, end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::wstring text = Text();
    // With end clamped, start < end also keeps substr in range: a selection of 3 to 10 in 8
    // characters yields the 5 from index 3.
    if (end > text.size())
        end = static_cast<DWORD>(text.size());
    return start < end ? text.substr(start, end - start) : std::wstring();
}

void TMemo::SetSelText(const std::wstring& text) {
    Change(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()), Text());
}

void TMemo::PasteFromClipboard() {
    SetSelText(Clipboard()->AsText(Handle()));
}

void TMemo::SelectAll() {
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void TMemo::CopyToClipboard() {
    const std::wstring selected = SelText();
    if (!selected.empty())
        Clipboard()->SetAsText(Handle(), selected);
}

void TGroupBox::CreateHandle() {
    static const wchar_t* const windowClass = L"KolvixGroupBox";
    RegisterOwnClass(windowClass, GetSysColorBrush(COLOR_BTNFACE));
    CreateChildWindow(windowClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, Caption);
    // The children need this window as their parent, so they come after it.
    CreateChildHandles();
}

void TGroupBox::Paint(HDC dc, const RECT& client) {
    const SelectedObject font(dc, EffectiveFont().HandleOrStock());
    SIZE captionSize{};
    GetTextExtentPoint32W(dc, Caption.c_str(), static_cast<int>(Caption.size()), &captionSize);

    // The frame runs through the middle of the caption, which stands on a gap in it.
    RECT frame = client;
    // A caption 16 pixels high moves the frame's top edge down by 8.
    frame.top += captionSize.cy / 2;
    // The gap leaves one pixel on either side of the text: a 40-pixel caption gets 8 to 50 and is
    // drawn from 9.
    RECT caption{8, 0, 8 + captionSize.cx + 2, captionSize.cy};
    if (Caption.empty())
        caption.right = caption.left;

    HTHEME theme = OpenThemeData(Handle(), L"Button");
    const int saved = SaveDC(dc);
    // Clipping keeps the frame out of the gap; RestoreDC must lift it before the caption is drawn
    // there.
    ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
    if (theme)
        DrawThemeBackground(theme, dc, BP_GROUPBOX, GBS_NORMAL, &frame, nullptr);
    else
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RestoreDC(dc, saved);
    if (theme)
        CloseThemeData(theme);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(EffectiveFont().Color));
    RECT text = caption;
    text.left += 1;
    DrawTextW(dc, Caption.c_str(), static_cast<int>(Caption.size()), &text,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
}

void TLabel::SetProperty(const LayoutProperty& property) {
    // A label is painted on its parent and has no window to take the focus.
    if (property.name == "TabOrder" || property.name == "TabStop")
        RaiseUnknownProperty(property, ClassName());
    TGraphicControl::SetProperty(property);
}

void TLabel::Loaded() {
    // Overwrites any Width and Height set earlier, so the caption and font must be final by now.
    const SIZE size = TextExtent(EffectiveFont(), Caption);
    Width = size.cx;
    Height = size.cy;
}

void TLabel::Paint(HDC dc) {
    const SelectedObject font(dc, EffectiveFont().HandleOrStock());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(EffectiveFont().Color));
    // The device context is the parent's, so the rectangle is in parent coordinates.
    RECT bounds = BoundsRect();
    DrawTextW(dc, Caption.c_str(), static_cast<int>(Caption.size()), &bounds,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
}
