// Kolvix's window written by hand on raw Win32, with no form library and no layout read at run
// time: the floor for Kolvix's start-up. The same manifest, icons, controls, styles, fonts,
// captions and places (the table is generated from the same layout), hints once shown, and the
// first focus on ">".
#include "handwritten_layout.h"

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <map>
#include <tuple>

namespace {

// Builds and runs one window from the `described` table, whose index is shared by `windows` and
// `fonts`. Entry 0 is the form; wWinMain works out the fonts, creates the form, then the children
// in table order, so a parent must stand before its children. Labels get no window of their own:
// their group box draws them when it paints.
constexpr int count = static_cast<int>(sizeof described / sizeof described[0]);
HWND windows[count];
HFONT fonts[count];

HFONT fontFor(int index) {
    static std::map<std::tuple<int, bool, bool>, HFONT> made;
    const Described& d = described[index];
    // Height 0 means the parent's font, bold and underline included. The recursion ends only at an
    // entry with a height of its own.
    if (d.fontHeight == 0)
        return fontFor(d.parent);
    // A new key inserts a null handle, and the reference lets the font made below land in the map,
    // so entries with equal settings share one font.
    HFONT& font = made[{d.fontHeight, d.bold, d.underline}];
    if (!font)
        font = CreateFontW(d.fontHeight, 0, 0, 0, d.bold ? FW_BOLD : FW_NORMAL, FALSE, d.underline,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    return font;
}

void drawText(HDC dc, int index, RECT bounds) {
    const Described& d = described[index];
    SelectObject(dc, fonts[index]);
    // The text is drawn without filling the background behind it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, d.navy ? RGB(0, 0, 128) : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, d.caption, -1, &bounds, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
}

// A group box: its frame through the middle of the caption, and the labels placed in it.
void paintGroup(HWND window, int index) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The caption is measured with the font selected in the DC, so this must come before the
    // measuring.
    SelectObject(dc, fonts[index]);
    SIZE caption{};
    GetTextExtentPoint32W(dc, described[index].caption, lstrlenW(described[index].caption),
                          &caption);
    RECT frame = client;
    // A caption 14 pixels high moves the frame's top edge down by 7, level with the middle of the
    // text.
    frame.top += caption.cy / 2;
    const int saved = SaveDC(dc);
    // Keeps the frame from running through the caption: for one 40 pixels wide, x from 8 up to 50
    // is left out, and the text is drawn from 9.
    ExcludeClipRect(dc, 8, 0, 10 + caption.cx, caption.cy);
    // Without visual styles no theme opens, and the classic etched edge is drawn instead.
    if (HTHEME theme = OpenThemeData(window, L"Button")) {
        DrawThemeBackground(theme, dc, BP_GROUPBOX, GBS_NORMAL, &frame, nullptr);
        CloseThemeData(theme);
    } else {
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    }
    // Lifts the clipping before the caption is drawn; otherwise its own area would still be
    // excluded.
    RestoreDC(dc, saved);
    drawText(dc, index, {9, 0, 10 + caption.cx, caption.cy});
    for (int i = 0; i < count; ++i) {
        const Described& d = described[i];
        // Label positions are relative to the group box, so they serve directly as coordinates in
        // its DC.
        if (d.parent == index && d.kind == Kind::Label)
            drawText(dc, i, {d.left, d.top, d.left + d.width, d.top + d.height});
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK groupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // createChild stores the table index right after creating the window, before the form is
        // shown and any painting is due.
        paintGroup(window, static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // Makes GetMessageW return 0, which ends the loop in wWinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass(const wchar_t* name, WNDPROC procedure, HICON icon) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HICON icon(const wchar_t* name, int metric) {
    // The metric picks the large or small icon size, so each is loaded at the size the system asks
    // for.
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
}

HWND createChild(int index) {
    const Described& d = described[index];
    // Read from `windows`, so the parent must have been created already.
    const HWND parent = windows[d.parent];
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    HWND window = nullptr;
    switch (d.kind) {
    case Kind::GroupBox:
        window = CreateWindowExW(WS_EX_CONTROLPARENT, L"HandWrittenGroup", d.caption,
                                 child | WS_CLIPCHILDREN, d.left, d.top, d.width, d.height, parent,
                                 nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, index);
        break;
    case Kind::Button:
        window =
            CreateWindowExW(0, L"BUTTON", d.caption, child | BS_PUSHBUTTON | WS_TABSTOP, d.left,
                            d.top, d.width, d.height, parent, nullptr, nullptr, nullptr);
        break;
    case Kind::Memo:
        window = CreateWindowExW(
            WS_EX_CLIENTEDGE, L"EDIT", L"",
            child | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT | WS_TABSTOP, d.left,
            d.top, d.width, d.height, parent, nullptr, nullptr, nullptr);
        // Zero lifts the edit control's default text limit to the largest it allows.
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
        break;
    case Kind::Form:
    case Kind::Label:
        // Leaves a null handle in `windows` for a label.
        return nullptr;
    }
    // Buttons and memos draw with this font; group boxes take theirs from `fonts` when they paint.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[index]), FALSE);
    // "Eng 2 Ara" stands over box 3: later controls above earlier ones.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

void addHints(HWND form) {
    const HWND tips =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        if (!described[i].hint)
            continue;
        TOOLINFOW tool{};
        // This size leaves out the structure's last member, so common controls older than version
        // 6 accept it too.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // uId holds a window handle rather than a number, and the tooltip subclasses that window
        // to see its mouse messages, so the message loop need not relay them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = windows[described[i].parent];
        tool.uId = reinterpret_cast<UINT_PTR>(windows[i]);
        tool.lpszText = const_cast<wchar_t*>(described[i].hint);
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    // Comes before any control or tooltip is created, since their classes must be registered
    // first.
    InitCommonControlsEx(&classes);
    registerClass(L"HandWritten", formProc, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
    registerClass(L"HandWrittenGroup", groupProc, nullptr);
    for (int i = 0; i < count; ++i)
        fonts[i] = fontFor(i);

    const Described& form = described[0];
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The table gives the client area, and the call below grows the rectangle outwards. With
    // 8-pixel side borders, a width of 400 becomes -8 to 408, so the window is created 416 wide.
    RECT frame{0, 0, form.width, form.height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    windows[0] = CreateWindowExW(0, L"HandWritten", form.caption, style, CW_USEDEFAULT,
                                 CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                 nullptr, nullptr, nullptr, nullptr);
    // The window's own icons take precedence over the class icon, MAINICON.
    SendMessageW(windows[0], WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(icon(L"TFORM1_ICON", SM_CXICON)));
    SendMessageW(windows[0], WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(icon(L"TFORM1_ICON", SM_CXSMICON)));
    SendMessageW(windows[0], WM_SETFONT, reinterpret_cast<WPARAM>(fonts[0]), FALSE);
    for (int i = 1; i < count; ++i)
        windows[i] = createChild(i);

    // The form was created without WS_VISIBLE, so it first appears with its children already in
    // place.
    ShowWindow(windows[0], show);
    // Paints the form now instead of waiting for the message loop.
    UpdateWindow(windows[0]);
    // Needs the children's handles; coming after the first paint, it does not hold that up.
    addHints(windows[0]);
    // Parent 1 is a table index, so reordering the table can move the focus elsewhere.
    for (int i = 0; i < count; ++i) // the first control in tab order: ">"
        if (described[i].kind == Kind::Button && described[i].parent == 1 &&
            described[i].tabOrder == 0)
            SetFocus(windows[i]);

    MSG message;
    // Stops on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Turns key presses into the character messages through which the memos receive typed
        // text.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
