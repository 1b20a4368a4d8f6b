// GDI objects for colours and fonts.
#include "graphics.h"

#include "exceptions.h"

#include <utility>

COLORREF ColorToRGB(TColor color) {
    // The low byte is the system colour's index: clBtnFace is 0x8000000F and asks for colour 15.
    // The lookup happens on every call, so a changed colour scheme shows at the next painting.
    // clNavy, 0x00800000, lacks the high bit and is returned unchanged.
    if (color & 0x80000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}

// The match is exact, case included, and an unknown name leaves `color` as it was.
bool ColorFromName(std::string_view name, TColor& color) {
    static const std::pair<std::string_view, TColor> names[] = {
        {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow},
        {"clNavy", clNavy},       {"clBlack", clBlack},
    };
    for (const auto& [known, value] : names) {
        if (known == name) {
            color = value;
            return true;
        }
    }
    return false;
}

// The handle is not copied: each font owns its own, and a shared one would be deleted twice. The
// copy makes its handle at the next Handle().
TFont& TFont::operator=(const TFont& other) {
    if (this != &other) {
        Release();
        Name = other.Name;
        Height = other.Height;
        Bold = other.Bold;
        Italic = other.Italic;
        Underline = other.Underline;
        StrikeOut = other.StrikeOut;
        Color = other.Color;
        Charset = other.Charset;
    }
    return *this;
}

HFONT TFont::Handle() const {
    if (!handle_) {
        LOGFONTW font{};
        font.lfHeight = Height;
        font.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = Italic;
        font.lfUnderline = Underline;
        font.lfStrikeOut = StrikeOut;
        font.lfCharSet = Charset;
        font.lfQuality = DEFAULT_QUALITY;
        // Copies at most 31 characters; the zeroed structure supplies the terminator.
        Name.copy(font.lfFaceName, LF_FACESIZE - 1);
        handle_ = CreateFontIndirectW(&font);
        if (!handle_)
            RaiseLastOSError(L"Cannot create the font " + Name);
    }
    return handle_;
}

HFONT TFont::HandleOrStock() const noexcept {
    try {
        return Handle();
    } catch (...) {
        // Not stored in handle_, so Release never deletes the stock font and the next call tries
        // the real one again.
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
}

// An HFONT obtained earlier is invalid after this and must be fetched again through Handle().
void TFont::Release() {
    if (handle_)
        DeleteObject(handle_);
    handle_ = nullptr;
}

namespace {
// The screen's device context for as long as one measurement takes.
class ScreenDC {
  public:
    ScreenDC() : dc_(GetDC(nullptr)) {
        // A constructor that throws is not followed by the destructor, so ReleaseDC never gets a
        // null context.
        if (!dc_)
            RaiseLastOSError(L"Cannot measure text on the screen");
    }
    ~ScreenDC() { ReleaseDC(nullptr, dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};
} // namespace

SIZE TextExtent(const TFont& font, const std::wstring& text) {
    ScreenDC dc;
    // Declared after `dc`, so it is destroyed first and puts the old font back before the context
    // is released.
    const SelectedObject selected(dc.get(), font.Handle());
    RECT bounds{0, 0, 0, 0};
    // DT_CALCRECT only measures, without drawing. DT_NOPREFIX counts "&" as an ordinary character
    // instead of an underline mark.
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

int DigitHeight(const TFont& font) {
    ScreenDC dc;
    const SelectedObject selected(dc.get(), font.Handle());
    SIZE size{};
    // The height returned is that of the font's text line, not of the digit's visible shape.
    GetTextExtentPoint32W(dc.get(), L"0", 1, &size);
    return size.cy;
}

int ScreenPixelsPerInch() {
    ScreenDC dc;
    return GetDeviceCaps(dc.get(), LOGPIXELSY);
}
