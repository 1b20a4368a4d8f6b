// The system clipboard's text, read and written in one short opening each.
#pragma once

#include <windows.h>

#include <string>

class TClipboard {
  public:
    // The clipboard's text, or "" when it holds none, read in the name of `window`. Throws when
    // it holds text that cannot be had: another program keeps the clipboard open, or the text's
    // owner fails to provide it.
    std::wstring AsText(HWND window) const;
    // Puts `text` on the clipboard in place of all it held, owned by `owner`'s window.
    void SetAsText(HWND owner, const std::wstring& text) const;
};

TClipboard* Clipboard();
