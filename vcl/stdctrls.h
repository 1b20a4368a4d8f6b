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

// A multi-line edit control. Whatever it refuses for lack of space is reported for the action
// that asked ("Out of memory." for memory), with the text as it was before: nothing half done.
class TMemo : public TWinControl {
  public:
    explicit TMemo(TComponent* owner) : TWinControl(owner) { TabStop = true; }
    const char* ClassName() const override { return "TMemo"; }
    void SetProperty(const LayoutProperty& property) override;
    void CreateHandle() override;
    void Notify(WORD code) override;

    // The whole text, lines separated by "\r\n" (word-wrap breaks are not part of it).
    std::wstring Text() const;
    // Replaces the whole text; sends nothing when the memo already holds exactly this text.
    void SetText(const std::wstring& text);
    std::wstring SelText() const;
    // Replaces the selection as typing would: the caret ends after it, and it can be undone.
    void SetSelText(const std::wstring& text);
    // Replaces the selection with the clipboard's text (with nothing when it holds none). The
    // clipboard is read first: when its text cannot be had, the memo stays as it was.
    void PasteFromClipboard();
    void SelectAll();
    // Puts the selection on the clipboard; an empty selection leaves the clipboard alone.
    void CopyToClipboard();

  private:
    // Sends a message that changes the text and returns its result. If the memo refuses text
    // (EN_ERRSPACE, EN_MAXTEXT), it gets `before` back and the refusal is raised.
    LRESULT Change(UINT message, WPARAM wParam, LPARAM lParam, const std::wstring& before);
    // EOutOfMemory for lack of memory, an Exception for the text limit.
    [[noreturn]] static void RaiseRefusal(WORD code);

    std::wstring initialText_;
    bool changing_ = false;
    WORD refusal_ = 0;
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
