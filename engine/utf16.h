// UTF-16 files (what Windows Notepad saves as "Unicode"), in either byte order, to and from the
// UTF-8 the conversions work on.
#pragma once

#include <string>
#include <string_view>

// Decodes UTF-16 given block by block. A surrogate without its pair becomes the three bytes
// UTF-8 would give it: not UTF-8, so the conversions keep it, and it is written back as it was.
class Utf16Decoder {
  public:
    explicit Utf16Decoder(bool littleEndian) : little_(littleEndian) {}

    // Appends the UTF-8 of `bytes` to `out`; a unit cut by the block's end, or a high surrogate
    // that may have its pair in the next block, waits for it unless `atEnd`.
    void Append(std::string_view bytes, bool atEnd, std::string& out);
    // At the end: a last byte that makes no unit, to be written back as it was.
    const std::string& Odd() const { return waiting_; }

  private:
    bool little_;
    std::string waiting_;
};

// UTF-8 from the conversions (and surrogates as Utf16Decoder makes them) as UTF-16.
void AppendUtf8AsUtf16(std::string_view utf8, bool littleEndian, std::string& out);
