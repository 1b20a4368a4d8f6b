// Decoding for the console: UTF-8 and UTF-16 in pieces, Windows-1256 by the project's own table.
#include "console.h"

#include "cp1256.h"
#include "utf16.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

// How many bytes at the end of `bytes` start a UTF-8 character that is not complete yet.
std::size_t cutUtf8(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

Sink::Sink(std::FILE* file) : file_(file) {
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
        console_ = handle;
#endif
}

bool Sink::Put(std::string_view bytes, Encoding encoding) {
    if (!console_)
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    std::string text = pending_;
    text += bytes;
    std::string units; // UTF-16, little-endian
    if (encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian) {
        units = text.substr(0, text.size() & ~std::size_t{1});
        if (encoding == Encoding::Utf16BigEndian)
            for (std::size_t i = 0; i < units.size(); i += 2)
                std::swap(units[i], units[i + 1]);
        // The first of a surrogate pair waits for the second.
        if (units.size() >= 2 && (static_cast<unsigned char>(units.back()) & 0xFC) == 0xD8)
            units.resize(units.size() - 2);
        text.erase(0, units.size());
    } else if (encoding == Encoding::Windows1256) {
        std::string utf8;
        AppendCp1256AsUtf8(text, utf8);
        AppendUtf8AsUtf16(utf8, true, units);
        text.clear();
    } else {
        const std::size_t cut = cutUtf8(text);
        AppendUtf8AsUtf16(std::string_view(text).substr(0, text.size() - cut), true, units);
        text.erase(0, text.size() - cut);
    }
    pending_ = text;
    return Show(units);
}

bool Sink::Show(const std::string& units) {
#ifdef _WIN32
    std::wstring text(units.size() / 2, L'\0');
    std::memcpy(text.data(), units.data(), text.size() * 2);
    // In pieces: old consoles take only so much at once. A surrogate pair stays together.
    constexpr std::size_t Piece = 8192;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = std::min(Piece, text.size() - at);
        if (at + length < text.size() && text[at + length - 1] >= 0xD800 &&
            text[at + length - 1] < 0xDC00)
            --length;
        DWORD written = 0;
        if (!WriteConsoleW(console_, text.data() + at, static_cast<DWORD>(length), &written,
                           nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
#else
    (void)units;
    return false;
#endif
}
