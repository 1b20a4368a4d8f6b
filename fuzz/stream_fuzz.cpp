// Fuzzes the streaming of a conversion: the input cut into blocks anywhere gives exactly what
// the whole input at once gives, for every key set, direction, encoding and way of deciding; in
// UTF-8, the first bad byte is named where the scan for one finds it.
#include "implementations.h"
#include "madeup_lexicon.h"
#include "stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Run {
    std::string out;
    std::optional<Place> invalid;
};

// The first byte chooses the settings, the second how the rest is cut into blocks.
Run convert(const Settings& settings, Lexicon* lexicon, std::string_view text, unsigned cuts) {
    StreamConverter converter(settings, lexicon);
    Run run;
    std::uint32_t state = cuts * 2654435761u + 1;
    for (std::size_t at = 0; at < text.size();) {
        state = state * 1103515245u + 12345u;
        // Mostly short blocks, sometimes empty ones, sometimes all that is left.
        std::size_t size = cuts == 0 ? text.size() : (state >> 16) % 9;
        if ((state >> 8) % 17 == 0)
            size = text.size();
        size = std::min(size, text.size() - at);
        run.out += converter.Feed(text.substr(at, size), false);
        at += size;
    }
    run.out += converter.Feed({}, true);
    run.invalid = converter.FirstInvalid();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SayWhichImplementations("stream_fuzz");
    return 0;
}

namespace {
int testOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    static MadeUp lexicon;
    const unsigned choice = data[0];
    const Settings settings{
        choice % 3 == 0   ? Target::Arabic
        : choice % 3 == 1 ? Target::English
                          : Target::Auto,
        (choice / 3) % 2 ? Keys::Pairs : Keys::Layout,
        static_cast<Encoding>((choice / 6) % 4),
    };
    Lexicon* byWords = (choice / 24) % 2 ? &lexicon : nullptr;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const Run whole = convert(settings, byWords, text, 0);
    const Run pieces = convert(settings, byWords, text, data[1] + 1u);
    if (whole.out != pieces.out || whole.invalid.has_value() != pieces.invalid.has_value() ||
        (whole.invalid && (whole.invalid->line != pieces.invalid->line ||
                           whole.invalid->column != pieces.invalid->column)))
        std::abort();
    // In UTF-8, the place named is that of the first bad byte the scan of its own finds.
    if (settings.encoding == Encoding::Utf8) {
        const std::size_t bad = FirstInvalidUtf8(text);
        if (whole.invalid.has_value() != (bad != std::string_view::npos))
            std::abort();
        if (whole.invalid) {
            Place expected{1, 1};
            for (const char c : text.substr(0, bad)) {
                if (c == '\n')
                    expected = {expected.line + 1, 1};
                else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                    ++expected.column;
            }
            if (whole.invalid->line != expected.line || whole.invalid->column != expected.column)
                std::abort();
        }
    }
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InEachImplementation([&](Implementation) { testOne(data, size); });
    return 0;
}
