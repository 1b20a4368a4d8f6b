// Converting a stream line by line, block by block, in memory that does not grow with the input.
#pragma once

#include "text.h"
#include "utf16.h"
#include "words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Target { Arabic, English, Auto };
enum class Keys { Layout, Pairs };
// UTF-16 is chosen by an input's byte order mark, not by name.
enum class Encoding { Utf8, Windows1256, Utf16LittleEndian, Utf16BigEndian };

struct Settings {
    Target to = Target::Auto;
    Keys keys = Keys::Layout;
    Encoding encoding = Encoding::Utf8;
};

// Where a byte stands: line and column (counted in characters), from 1.
struct Place {
    std::uint64_t line = 0, column = 0;
};

class StreamConverter {
  public:
    // With a lexicon, --to auto with the whole layout goes word by word.
    explicit StreamConverter(Settings settings, Lexicon* lexicon = nullptr);

    // Converts the next block of the input and returns what is ready, valid until the next call;
    // `atEnd` with the last block (which may be empty) flushes the rest. A block may end
    // anywhere, even inside a character or between LAM and its alef.
    std::string_view Feed(std::string_view block, bool atEnd);
    // The first byte that was not UTF-8 (or the first unit that was not UTF-16), once one was
    // met; not looked for in Windows-1256, where every byte is a character.
    const std::optional<Place>& FirstInvalid() const { return invalid_; }
    // What the bytes suggest of an encoding that was not the one used: UTF-8 input that is not
    // UTF-8 but reads cleanly as Windows-1256 (Arabic), or Windows-1256 input that reads as
    // UTF-8 with Arabic letters. Known at the end.
    bool ReadsAsWindows1256() const;
    bool ReadsAsUtf8() const;

    // A line longer than this is decided by its head and converted in pieces.
    static constexpr std::size_t MaxPiece = 1 << 20;

  private:
    enum class Decision { ToArabic, ToEnglish, Keep };
    static Decision Decide(const LetterCount& letters);
    // Converts whole lines, or the head of a long line, or the rest at the end, after the
    // first `after` bytes of what the buffer holds; returns all of it.
    std::string_view Convert(std::string_view text, bool atEnd, std::size_t after = 0);
    // Keeps the place of the first byte that is not UTF-8, `bad` (or npos), counting lines up
    // to it; `lines` are the text's lines when they were found already.
    void Check(std::string_view text, const std::vector<LineLetters>* lines, std::size_t bad);

    // Counts the bytes of `text` that tell an encoding from another.
    void Tally(std::string_view text);

    Settings settings_;
    const KeyMap *toArabic_, *toEnglish_; // the key set's maps
    std::optional<Utf16Decoder> utf16_;
    std::string pending_;                  // UTF-8 not converted yet: the unfinished line
    std::vector<char> scratch_;            // where a piece is converted
    std::string encoded_;                  // the piece in Windows-1256
    std::vector<LineLetters> lines_;       // of the piece being converted
    std::optional<Decision> lineDecision_; // of a line whose head was converted already
    Place here_{1, 1};
    std::optional<Place> invalid_;
    std::optional<WordConverter> words_;
    struct Counts {
        std::uint64_t beyondAscii = 0;   // bytes
        std::uint64_t sequences = 0;     // of UTF-8 beyond ASCII
        std::uint64_t bad = 0;           // bytes that are not UTF-8
        std::uint64_t cp1256Letters = 0; // bytes that are Arabic letters in Windows-1256
        std::uint64_t utf8Arabic = 0;    // two-byte UTF-8 sequences of the Arabic block
    } counts_;
};
