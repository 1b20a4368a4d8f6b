// What the clipboard held, kept while a fix borrows it, and put back afterwards.
#pragma once

#include <windows.h>

#include <vector>

class KeptClipboard {
  public:
    // Copies of every format the clipboard holds that can be copied: memory formats (text,
    // pictures as DIBs, HTML, RTF, registered ones), bitmaps, palettes and metafiles, but not
    // those Windows makes from another one (they come back with it). Past `limit` bytes nothing
    // more is asked for, and TooLarge says so. The clipboard must be open.
    static KeptClipboard Take(std::size_t limit);
    KeptClipboard() = default;
    ~KeptClipboard();
    KeptClipboard(KeptClipboard&& other) noexcept
        : entries_(std::move(other.entries_)), tooLarge_(other.tooLarge_) {}
    KeptClipboard& operator=(KeptClipboard&&) = delete;
    KeptClipboard(const KeptClipboard&) = delete;
    KeptClipboard& operator=(const KeptClipboard&) = delete;

    // Empties the clipboard and puts copies of what was kept on it; false when a format could
    // not be put back. The clipboard must be open, in the name of the window that will own it.
    bool PutBack() const;
    std::size_t Formats() const { return entries_.size(); }
    bool TooLarge() const { return tooLarge_; }

  private:
    struct Entry {
        UINT format;
        HANDLE data;
    };
    std::vector<Entry> entries_;
    bool tooLarge_ = false;
};
