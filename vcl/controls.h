// Controls: geometry, parent, font, hint, tab order; windowed controls own their HWND.
#pragma once

#include "classes.h"
#include "graphics.h"
#include "layout.h"

#include <windows.h>

#include <string>
#include <vector>

class TWinControl;

enum class TCursor { crDefault, crHandPoint };

class TControl : public TComponent {
  public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override { SetParent(nullptr); }

    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::wstring Caption;
    TFont Font;
    bool ParentFont = true;
    std::wstring Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;
    int TabOrder = -1;
    TCursor Cursor = TCursor::crDefault;
    TNotifyEvent OnClick;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    const TFont& EffectiveFont() const;
    bool EffectiveShowHint() const;
    RECT BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }

    // Multiplies edges and an own font by num/den, rounding to the nearest pixel.
    virtual void ScaleBy(int num, int den);
    // Applies one property of the layout; unknown names are layout errors.
    virtual void SetProperty(const LayoutProperty& property);
    virtual const char* ClassName() const = 0;
    // The slot for an event named in the layout, or nullptr.
    virtual TNotifyEvent* Event(std::string_view name);

    virtual void Click();
    // Called once the layout is applied and scaled, before any window exists.
    virtual void Loaded() {}

  private:
    TWinControl* parent_ = nullptr;
};

// A control with a window of its own, created in its parent's window.
class TWinControl : public TControl {
  public:
    explicit TWinControl(TComponent* owner) : TControl(owner) {}
    ~TWinControl() override;

    HWND Handle() const { return handle_; }
    bool TabStop = false;

    // The controls placed in this one, in creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    virtual bool CanHoldControls() const { return false; }

    void ScaleBy(int num, int den) override;
    void SetProperty(const LayoutProperty& property) override;

    // Creates this window, then the children's, each above the ones created before it.
    virtual void CreateHandle();

    // A notification (BN_CLICKED ...) that this control's window sent to its parent.
    virtual void Notify(WORD code);

  protected:
    friend class TControl;
    // Destroys the window (and with it the children's) if this object still has one.
    void DestroyHandle();
    HWND CreateChildWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                           const std::wstring& text);
    void CreateChildHandles();

    // Our own window classes (forms and group boxes): this object receives their messages. Only
    // top-level windows show an icon; the system's copy of it in small size costs start-up time.
    static ATOM RegisterOwnClass(const wchar_t* name, HBRUSH background, HICON icon = nullptr);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Own painting of an own-class window, then the painted controls (labels) on its surface,
    // beneath its windowed children.
    virtual void Paint(HDC dc, const RECT& client);
    void PaintGraphicControls(HDC dc);

  private:
    // Forgets this window's handle and every windowed descendant's: the system has destroyed them.
    void HandleDestroyed();
    static LRESULT CALLBACK OwnWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    TControl* GraphicControlAt(LPARAM point) const;

    HWND handle_ = nullptr;
    std::vector<TControl*> controls_;
    TControl* pressed_ = nullptr;
};

// A control without a window, painted on its parent's surface.
class TGraphicControl : public TControl {
  public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    virtual void Paint(HDC dc) = 0;
};
