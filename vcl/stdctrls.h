// The standard controls the window uses: buttons, memos, group boxes and labels.
#pragma once

#include "controls.h"

#include <string>

class TButton : public TWinControl {
  public:
    explicit TButton(TComponent* owner) : TWinControl(owner) { TabStop = true; }
    const char* ClassName() const override { return "TButton"; }
    void CreateHandle() override;
    void Notify(WORD code) override;
};

// A multi-line edit control.
class TMemo : public TWinControl {
  public:
    explicit TMemo(TComponent* owner) : TWinControl(owner) { TabStop = true; }
    const char* ClassName() const override { return "TMemo"; }
    void SetProperty(const LayoutProperty& property) override;
    void CreateHandle() override;

    // The whole text, lines separated by "\r\n" (word-wrap breaks are not part of it).
    std::wstring Text() const;
    // Replaces the whole text; sends nothing when the memo already holds exactly this text.
    void SetText(const std::wstring& text);
    // Inserts the clipboard's text at the caret, replacing the selection.
    void PasteFromClipboard();
    void SelectAll();
    void CopyToClipboard();

  private:
    std::wstring initialText_;
};

// A frame with a caption that holds other controls.
class TGroupBox : public TWinControl {
  public:
    explicit TGroupBox(TComponent* owner) : TWinControl(owner) {}
    const char* ClassName() const override { return "TGroupBox"; }
    bool CanHoldControls() const override { return true; }
    void CreateHandle() override;

  protected:
    void Paint(HDC dc, const RECT& client) override;
};

// Text painted on its parent's surface; sizes itself to its caption.
class TLabel : public TGraphicControl {
  public:
    explicit TLabel(TComponent* owner) : TGraphicControl(owner) {}
    const char* ClassName() const override { return "TLabel"; }
    void SetProperty(const LayoutProperty& property) override;
    void Paint(HDC dc) override;
    // Takes the width and height that fit the caption in the label's font.
    void Loaded() override;
};
