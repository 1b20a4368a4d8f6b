// Where kolvix-convert writes. A Windows console shows characters, not bytes: text written to
// one goes as UTF-16, so that Arabic shows as Arabic whatever the console's code page. Files,
// pipes and devices take the bytes themselves.
#pragma once

#include "stream.h"

#include <cstdio>
#include <string>
#include <string_view>

class Sink {
  public:
    explicit Sink(std::FILE* file);

    // Writes `bytes`, in `encoding`; false when not all of them reached the file or console.
    // A character cut at the end waits for the next call.
    bool Put(std::string_view bytes, Encoding encoding = Encoding::Utf8);
    std::FILE* File() const { return file_; }
    bool IsConsole() const { return console_ != nullptr; }

  private:
    bool Show(const std::string& units); // UTF-16, little-endian

    std::FILE* file_;
    void* console_ = nullptr; // the console's handle, on Windows
    std::string pending_;     // the start of a character cut by the last call
};
