// The main window: its components, as the layout names them, and its event handlers.
#pragma once

#include "forms.h"
#include "stdctrls.h"
#include "xpman.h"

// A form whose handlers work on two memos: text is pasted into Edit1, converted in either
// direction into Edit2 and copied from there. Publish pairs each component pointer and handler
// with its name as a string, so renaming one here means changing main.cpp too.
class TForm1 : public TForm {
  public:
    TXPManifest* XPManifest1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TButton* Button1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Edit1 = nullptr;
    TMemo* Edit2 = nullptr;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Label1Click(TObject* Sender);
    void FormCreate(TObject* Sender);

    explicit TForm1(TComponent* Owner);

  protected:
    void Publish(Publisher& publisher) override;
};

// Null at start-up; wWinMain passes it to Application->CreateForm before the program runs.
extern TForm1* Form1;
