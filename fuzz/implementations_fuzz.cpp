// Fuzzes the faster implementations: they give what the portable loops give, and write only
// within the room their callers are told to leave.
#include "implementations.h"
#include "text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Everything the implementations do with a text, each conversion into a buffer of exactly the
// promised size, so that the sanitizer sees a store past it.
struct Results {
    std::vector<std::vector<char>> converted;
    std::size_t bad = 0;
    std::vector<std::size_t> lines;

    bool operator==(const Results&) const = default;
};

Results results(std::string_view text) {
    Results r;
    for (LayoutDirection to : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish}) {
        const KeyMap& pairs = to == LayoutDirection::ToArabic ? EnglishToArabic : ArabicToEnglish;
        for (const KeyMap* map : {&WholeLayout(to), &pairs}) {
            std::vector<char> out(ConvertedBound(text.size()));
            out.resize(static_cast<std::size_t>(ConvertText(text, *map, out.data()) - out.data()));
            r.converted.push_back(std::move(out));
        }
        for (const KeyMap* map : {&WholeLayout(to), &pairs}) {
            std::vector<char> bytes(text.size());
            ConvertKeys(text, *map, bytes.data());
            r.converted.push_back(std::move(bytes));
        }
    }
    r.bad = FirstInvalidUtf8(text);
    std::vector<LineLetters> lines;
    CountLineLetters(text, lines);
    for (const LineLetters& line : lines)
        r.lines.insert(r.lines.end(), {line.end, line.letters.english, line.letters.arabic});
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SayWhichImplementations("implementations_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Results reference;
    InEachImplementation([&](Implementation implementation) {
        if (implementation == Implementation::Portable)
            reference = results(text);
        else if (!(results(text) == reference))
            std::abort();
    });
    return 0;
}
