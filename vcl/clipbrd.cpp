// The clipboard is held open only while its data is copied, never while a memo fills or is read.
#include "clipbrd.h"

#include "exceptions.h"

#include <cstring>
#include <cwchar>

namespace {

// Another program may hold the clipboard for a moment: try again for about half a second.
constexpr DWORD busyPatience = 500;

class OpenedClipboard {
  public:
    OpenedClipboard(HWND owner, const wchar_t* failure) {
        const DWORD start = GetTickCount();
        while (!OpenClipboard(owner)) {
            if (GetTickCount() - start > busyPatience)
                throw Exception(failure);
            Sleep(10);
        }
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

class LockedMemory {
  public:
    explicit LockedMemory(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
    ~LockedMemory() {
        if (data_)
            GlobalUnlock(memory_);
    }
    LockedMemory(const LockedMemory&) = delete;
    LockedMemory& operator=(const LockedMemory&) = delete;
    void* Data() const { return data_; }

  private:
    HGLOBAL memory_;
    void* data_;
};

TClipboard theClipboard;

} // namespace

TClipboard* Clipboard() {
    return &theClipboard;
}

std::wstring TClipboard::AsText(HWND window) const {
    OpenedClipboard opened(window,
                           L"Nothing was pasted: another program is holding the clipboard open");
    // The system offers other programs' ANSI and OEM text as Unicode text too.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return {};
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const LockedMemory locked(data);
    if (!data || !locked.Data())
        throw Exception(L"Nothing was pasted: the program that put the text on the clipboard "
                        L"did not provide it");
    // A careless program may leave out the terminating null: read no further than the block.
    const auto* text = static_cast<const wchar_t*>(locked.Data());
    return std::wstring(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
}

void TClipboard::SetAsText(HWND owner, const std::wstring& text) const {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw EOutOfMemory();
    {
        const LockedMemory locked(memory);
        if (!locked.Data()) {
            GlobalFree(memory);
            throw EOutOfMemory();
        }
        std::memcpy(locked.Data(), text.c_str(), bytes);
    }
    try {
        OpenedClipboard opened(
            owner, L"Nothing was copied: another program is holding the clipboard open");
        if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory))
            RaiseLastOSError(L"Nothing was copied to the clipboard");
    } catch (...) {
        GlobalFree(memory);
        throw;
    }
    // The clipboard owns the memory now.
}
