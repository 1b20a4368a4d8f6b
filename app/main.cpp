// The main window's handlers: paste, convert, copy, and the maker's web pages.
#include "main.h"

#include "application.h"

#include "addresses.h"
#include "keymap.h"
#include "latebound.h"

#include <string>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner, "TForm1") {}

void TForm1::Publish(Publisher& publisher) {
    publisher.Field("XPManifest1", XPManifest1);
    publisher.Field("GroupBox1", GroupBox1);
    publisher.Field("GroupBox3", GroupBox3);
    publisher.Field("Button1", Button1);
    publisher.Field("GroupBox2", GroupBox2);
    publisher.Field("Button2", Button2);
    publisher.Field("Button3", Button3);
    publisher.Field("Button4", Button4);
    publisher.Field("Label1", Label1);
    publisher.Field("Edit1", Edit1);
    publisher.Field("Edit2", Edit2);
    publisher.Handler("Button1Click", this, &TForm1::Button1Click);
    publisher.Handler("Button2Click", this, &TForm1::Button2Click);
    publisher.Handler("Button4Click", this, &TForm1::Button4Click);
    publisher.Handler("Button3Click", this, &TForm1::Button3Click);
    publisher.Handler("Label1Click", this, &TForm1::Label1Click);
    publisher.Handler("FormCreate", this, &TForm1::FormCreate);
}

void TForm1::FormCreate(TObject*) {
    Edit1->SetText(L"");
    Edit2->SetText(L"");
}

void TForm1::Button1Click(TObject*) {
    Edit2->SetText(ConvertKeys(Edit1->Text(), EnglishToArabic));
}

void TForm1::Button2Click(TObject*) {
    Edit2->SetText(ConvertKeys(Edit1->Text(), ArabicToEnglish));
}

void TForm1::Button4Click(TObject*) {
    // Pasting over the whole input: when the clipboard's text cannot be had, the input stays.
    Edit1->SelectAll();
    Edit1->PasteFromClipboard();
}

void TForm1::Button3Click(TObject*) {
    Edit2->SelectAll();
    Edit2->CopyToClipboard();
}

void TForm1::Label1Click(TObject*) {
    // What the shell makes of each request is its own affair: neither result is examined.
    const std::string homePage = std::string(HomePageAddress) + "/";
    Application->PrepareShell();
    Shell32::ShellExecuteA(nullptr, "open", SecondaryAddress, SecondaryAddress, nullptr,
                           SW_SHOWMAXIMIZED);
    Shell32::ShellExecuteA(nullptr, "open", homePage.c_str(), homePage.c_str(), nullptr,
                           SW_SHOWMAXIMIZED);
}
