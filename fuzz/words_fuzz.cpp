// Fuzzes the word by word decisions with a made-up lexicon: any line keeps its spaces, and
// each word, or each piece of a word that the converter cuts, comes out as typed, converted one
// way or the other, or with some of its characters converted one way (its marks), never
// anything else.
#include "implementations.h"
#include "madeup_lexicon.h"
#include "tokens.h"
#include "words.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the space at text[i], or 0: ASCII's, and the no-break ones that part words too.
std::size_t spaceAt(std::string_view text, std::size_t i) {
    if (isSpace(text[i]))
        return 1;
    for (const std::string_view space : {"\u00A0", "\u202F"})
        if (text.substr(i, space.size()) == space)
            return space.size();
    return 0;
}

// The words and the spaces between them, in turn.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size();) {
        const bool space = spaceAt(text, i) != 0;
        std::size_t end = i;
        for (std::size_t length;
             end < text.size() && ((length = spaceAt(text, end)) != 0) == space;)
            end += length ? length : 1;
        found.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return found;
}

// Where `out` ends from `from` if it starts with `typed` with each character as it stands or as
// the layout converts it `way`, or two together where one key types them (LAM and ALEF, of a
// word of both languages whose parts go each their own way); npos if it does not.
std::size_t partlyConvertedEnd(std::string_view typed, std::string_view out, std::size_t from,
                               LayoutDirection way) {
    std::size_t at = from;
    std::string converted, pair;
    for (std::size_t i = 0; i < typed.size();) {
        const Decoded d = DecodeUtf8(typed, i);
        const std::string_view character = typed.substr(i, d.length ? d.length : 1);
        if (d.length && i + d.length < typed.size()) {
            const Decoded next = DecodeUtf8(typed, i + d.length);
            pair.clear();
            ConvertLayout(typed.substr(i, d.length + next.length), way, pair);
            if (next.length && !pair.empty() && DecodeUtf8(pair, 0).length == pair.size() &&
                out.substr(at, pair.size()) == pair) {
                i += d.length + next.length;
                at += pair.size();
                continue;
            }
        }
        i += character.size();
        converted.clear();
        ConvertLayout(character, way, converted);
        if (out.substr(at, character.size()) == character)
            at += character.size();
        else if (out.substr(at, converted.size()) == converted)
            at += converted.size();
        else
            return std::string_view::npos;
    }
    return at;
}

// Where `out` ends from `from` for each way `typed` may come out: as typed, converted one way or
// the other, as an English reading, or partly converted one way.
std::vector<std::size_t> ends(std::string_view typed, std::string_view out, std::size_t from) {
    std::string arabic, english;
    ConvertLayout(typed, LayoutDirection::ToArabic, arabic);
    ConvertLayout(typed, LayoutDirection::ToEnglish, english);
    std::vector<std::string> whole = EnglishReadings(typed, 16);
    whole.insert(whole.end(), {std::string(typed), arabic, english});
    std::vector<std::size_t> found;
    for (const std::string& reading : whole)
        if (out.substr(from, reading.size()) == reading)
            found.push_back(from + reading.size());
    for (const LayoutDirection way : {LayoutDirection::ToArabic, LayoutDirection::ToEnglish})
        if (const std::size_t end = partlyConvertedEnd(typed, out, from, way);
            end != std::string_view::npos)
            found.push_back(end);
    return found;
}

// Whether `out` is what a word typed so may come out as: as a whole, or piece by piece where
// the converter cuts it (a tag glued to a word, alternatives between bars), each its own way.
bool known(std::string_view typed, std::string_view out) {
    for (const std::size_t end : ends(typed, out, 0))
        if (end == out.size())
            return true;
    std::vector<char> reached(out.size() + 1, 0), next;
    reached[0] = 1;
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t end = words::firstPiece(typed, at).end;
        next.assign(out.size() + 1, 0);
        for (std::size_t from = 0; from <= out.size(); ++from)
            if (reached[from])
                for (const std::size_t to : ends(typed.substr(at, end - at), out, from))
                    next[to] = 1;
        reached.swap(next);
        at = end;
    }
    return reached[out.size()];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SayWhichImplementations("words_fuzz");
    return 0;
}

namespace {
int testOne(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static MadeUp lexicon;
    static WordConverter words(lexicon);
    const std::optional<LayoutDirection> lineWay = data[0] % 3 == 0 ? std::nullopt
                                                   : data[0] % 3 == 1
                                                       ? std::optional(LayoutDirection::ToArabic)
                                                       : std::optional(LayoutDirection::ToEnglish);
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string out(ConvertedBound(line.size()), '\0');
    char* end = words.Convert(line, lineWay, out.data());
    if (end < out.data() || end > out.data() + out.size())
        std::abort();
    out.resize(static_cast<std::size_t>(end - out.data()));

    const std::vector<std::string> before = pieces(line), after = pieces(out);
    if (before.size() != after.size())
        std::abort();
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string& typed = before[i];
        if (spaceAt(typed, 0)) {
            if (after[i] != typed)
                std::abort();
            continue;
        }
        if (!known(typed, after[i]))
            std::abort();
    }
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InEachImplementation([&](Implementation) { testOne(data, size); });
    return 0;
}
