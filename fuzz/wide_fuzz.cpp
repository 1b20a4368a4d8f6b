// Fuzzes the conversions and scans that go 64 bytes at a time: they give what the byte loops
// give, and write only within the room their callers are told to leave.
#include "wholelayout.h"
#include "wide.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The conversion into a buffer of exactly the promised size, so that the sanitizer sees a
// store past it.
std::vector<char> converted(std::string_view text, LayoutDirection to) {
    std::vector<char> out(ConvertedLayoutBound(text.size()));
    out.resize(static_cast<std::size_t>(ConvertLayout(text, to, out.data()) - out.data()));
    return out;
}

bool sameLines(const std::vector<LineLetters>& a, const std::vector<LineLetters>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].end != b[k].end || a[k].letters.english != b[k].letters.english ||
            a[k].letters.arabic != b[k].letters.arabic)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AllowWideConversions(true);
    if (!WideConversions())
        return 0; // nothing to compare on this processor
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        AllowWideConversions(true);
        const std::vector<char> wide = converted(text, to);
        AllowWideConversions(false);
        if (wide != converted(text, to))
            std::abort();
    }
    std::vector<LineLetters> wideLines, byteLines;
    AllowWideConversions(true);
    const std::size_t wideBad = FirstInvalidUtf8(text);
    CountLineLetters(text, wideLines);
    AllowWideConversions(false);
    if (wideBad != FirstInvalidUtf8(text))
        std::abort();
    CountLineLetters(text, byteLines);
    if (!sameLines(wideLines, byteLines))
        std::abort();
    return 0;
}
