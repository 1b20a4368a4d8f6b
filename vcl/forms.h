// Forms: a top-level window built from its layout description.
#pragma once

#include "controls.h"

#include <functional>
#include <map>
#include <string>

// What a form class offers its layout by name: component fields and event handlers.
class Publisher {
  public:
    template <typename T> void Field(const char* name, T*& slot) {
        fields_[name] = [&slot](TComponent* component) {
            T* typed = dynamic_cast<T*>(component);
            if (typed)
                slot = typed;
            return typed != nullptr;
        };
    }
    template <typename Form>
    void Handler(const char* name, Form* form, void (Form::*method)(TObject*)) {
        handlers_[name] = [form, method](TObject* sender) { (form->*method)(sender); };
    }

  private:
    friend class TForm;
    std::map<std::string, std::function<bool(TComponent*)>, std::less<>> fields_;
    std::map<std::string, TNotifyEvent, std::less<>> handlers_;
};

class TForm : public TWinControl {
  public:
    // className names the layout: the description's root class and its resource's name.
    TForm(TComponent* owner, std::string className);
    ~TForm() override;

    const char* ClassName() const override { return className_.c_str(); }
    bool CanHoldControls() const override { return true; }
    void SetProperty(const LayoutProperty& property) override;
    TNotifyEvent* Event(std::string_view name) override;

    int ClientWidth = 0, ClientHeight = 0;
    TColor Color = clBtnFace;
    TNotifyEvent OnCreate;

    // Builds the controls from the layout, scales them, creates the windows (hidden), then runs
    // OnCreate. An exception in OnCreate is reported and creation goes on.
    void Create();
    // Shows the window: maximized for SW_SHOWMAXIMIZED, minimized for SW_SHOWMINNOACTIVE,
    // normally for any other show command. The controls' hints work from the first showing on.
    void Show(int showCommand);
    // Moves the focus to the next control in tab order (or the previous one).
    void SelectNext(bool forward);
    // The focusable controls in tab order.
    std::vector<TWinControl*> TabList() const;
    // The tooltip window of the hints; null until the form is first shown.
    HWND HintWindow() const { return hintWindow_; }

  protected:
    virtual void Publish(Publisher& publisher);
    // The layout text; by default the RCDATA resource named after the class.
    virtual std::string LayoutDescription() const;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void ApplyLayout(const LayoutObject& root, const Publisher& publisher);
    void AddChildren(TWinControl* parent, const LayoutObject& description,
                     const Publisher& publisher);
    // Events are bound to the form's handlers; every other property goes to the control.
    void ApplyProperties(TControl* control, const LayoutObject& description,
                         const Publisher& publisher);
    void BindEvent(TControl* control, const LayoutProperty& property, const Publisher& publisher);
    void ScaleToScreen();
    void CreateHandle() override;
    void CreateHints();
    void FocusFirstOrSaved();

    void DestroyIcons();

    std::string className_;
    std::wstring iconResource_;
    HICON icons_[2] = {nullptr, nullptr};
    HWND hintWindow_ = nullptr;
    HWND savedFocus_ = nullptr;
};
