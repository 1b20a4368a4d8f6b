// Colours and fonts as the layout states them, turned into GDI objects on demand.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// An RGB value, or a system colour index with the high bit set.
using TColor = std::uint32_t;
constexpr TColor SystemColor(int index) {
    return 0x80000000u | static_cast<TColor>(index);
}
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clBlack = RGB(0, 0, 0);

COLORREF ColorToRGB(TColor color);
// The colour named in a layout ("clNavy"); false when the name is unknown.
bool ColorFromName(std::string_view name, TColor& color);

class TFont {
  public:
    TFont() = default;
    TFont(const TFont& other) { *this = other; }
    TFont& operator=(const TFont& other);
    ~TFont() { Release(); }

    std::wstring Name = L"Tahoma";
    int Height = -11; // negative: character height in pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clWindowText;
    BYTE Charset = DEFAULT_CHARSET;

    // Created on first use; call Changed() after altering a field.
    HFONT Handle() const;
    // For painting, which must not fail: the system's GUI font when this one cannot be made.
    HFONT HandleOrStock() const noexcept;
    void Changed() { Release(); }

  private:
    void Release();
    mutable HFONT handle_ = nullptr;
};

// An object selected into a device context for as long as this lives.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// The height of "0" in the font on the screen, as the layout scaling measures it.
int DigitHeight(const TFont& font);
// The extent of a single line of text in the font on the screen.
SIZE TextExtent(const TFont& font, const std::wstring& text);
int ScreenPixelsPerInch();
