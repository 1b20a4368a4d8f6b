// Word by word: which words of a line were typed on the wrong layout, as spelling dictionaries
// tell it, for --to auto.
#pragma once

#include "text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Whether a word is spelled right in each language.
class Lexicon {
  public:
    virtual ~Lexicon() = default;
    virtual bool English(const std::string& word) = 0;
    virtual bool Arabic(const std::string& word) = 0;
    // How much a word that no dictionary knows (a name, a new word) looks like one of the
    // language by its letters: about 0 for a usual word, less the less it does.
    virtual double EnglishLook(const std::string& word) = 0;
    virtual double ArabicLook(const std::string& word) = 0;
};

class WordConverter {
  public:
    explicit WordConverter(Lexicon& lexicon) : lexicon_(lexicon) {}

    // Writes `line` at `to`, which has room for ConvertedBound(line.size()) bytes, and
    // returns the end of what was written. A word that is a word as typed stays, a word whose
    // conversion is a word is converted, and the other words go the way the words around them
    // went; in a line mostly typed on the wrong layout, they and its marks go with the line.
    // Numbers, addresses, acronyms, placeholders and codes with digits stay. When no word
    // tells either way, the words go `lineWay`, the way the line's letters say (none: they
    // stay), unless the last line whose words told was typed right: then they stay too.
    char* Convert(std::string_view line, std::optional<LayoutDirection> lineWay, char* to);

  private:
    // Fixed stays; a Code stays unless its whole line was typed on the wrong layout.
    enum class Kind { Word, Neutral, Fixed, Code };
    struct Token {
        std::size_t begin = 0, end = 0;
        Kind kind = Kind::Fixed;
        LayoutDirection way = LayoutDirection::ToArabic; // how a word converts
        double lean = 0;   // towards converting (above 0) or keeping it
        bool both = false; // a word as typed and converted
        // Parentheses the wrong way round, any ASCII letter, a placeholder, one character.
        bool reversed = false, letters = false, placeholder = false, lone = false;
        // `english` is the reading of a word of both languages, each part its own way; of
        // those, one whose Arabic parts are all longer than ShortArabicPart letters.
        bool halves = false, longArabicParts = false;
        // A tag or a bar among the pieces of a run, or what a code tag holds: as it stands.
        bool markup = false;
        // Parentheses in it; of ASCII with letters, a power ("a^b"), ShortestAcronym letters or
        // fewer.
        bool parentheses = false, power = false, shortName = false;
        // ASCII that leans to converting on little: the look of its letters, no word either
        // way, or one letter that reads as an Arabic word that is not a common one ("H." is
        // "أز").
        bool looksArabic = false;
        // Leaves a left-to-right embedding or override open after it; ends one.
        bool opensLeftToRight = false, endsEmbedding = false;
        // Of those short names, which stay whatever they lean: always, keys that type vowel marks
        // and no letter on the Arabic layout or a capital alone that types an ASCII mark there;
        // in an equation, two letters that read as an Arabic word that is not a common one ("dt"
        // is "يف").
        enum class Stays : unsigned char { Not, Always, InEquation };
        Stays stays = Stays::Not;
        // Capitals that are no English word ("USB"): lines of either layout hold them as typed.
        bool acronym = false;
        // Of ASCII up to SlashPlaces bytes, the L keys that are slashes in a line typed on the
        // English layout throughout (SlashKeys), one bit for each place.
        std::uint64_t slashKeys = 0;
        std::string english; // the reading that is an English word, for an Arabic-script word
        bool convert = false;
    };
    // How much a word leans: a dictionary's word one way only, a word both ways (to staying),
    // and the look of its letters when it is no word at all (times Letters, at most
    // MostLetters). Each change between keeping and converting from one word to the next costs
    // Change: a dictionary's word, or letters that look far more like the other language,
    // outweigh both neighbours; a word both ways goes the other way only with both of them.
    // Converting costs Doubt more than keeping: what leans neither way is kept.
    static constexpr double Word = 1.0, Both = 0.3, Letters = 1.0, MostLetters = 0.7, Change = 0.22,
                            Doubt = 0.001;
    // A word both ways, common one way only, leans Common to that way: more than both its
    // neighbours, less than a line typed on the wrong layout.
    static constexpr double Common = 0.6;
    // A word leaning Clear or more one way is clearly typed on one layout. When at least Most of
    // a line's clear words were mistyped, the line was: the rest follow it.
    static constexpr double Clear = 1.0, Most = 0.75;
    // A line with SureLine clear words or more typed on the Arabic layout, most of its clear
    // words, was typed there throughout: even a word that looks Arabic only by its letters.
    static constexpr std::size_t SureLine = 3;
    // How an Arabic reading that Arabic cannot be written so looks (vowel marks at its start,
    // marks between its letters): far less than any word.
    static constexpr double NoLook = -3.0;
    // The line's comma after an acronym, or its key ending one: LongAcronym capitals or digits
    // or more are an acronym followed by the comma ("QWERTY،", "QWERTYK"); fewer, one ending in
    // the key ("GDK"). An acronym that the dictionary has in capitals only is a word from
    // ShortestAcronym letters ("DVD"; "FD" is "[]" typed on the Arabic layout). A prefix before
    // a tatweel has at most PrefixLetters letters ("لـ", "الـ").
    static constexpr std::size_t LongAcronym = 4, ShortestAcronym = 3, PrefixLetters = 3;
    // An Arabic word of this many letters or fewer joined to English is too often a name typed
    // on the Arabic layout ("لين-حهءلاعب" is "gdk-pixbuf"); a longer one is Arabic ("مضغوط").
    static constexpr std::size_t ShortArabicPart = 3;
    // Fewer letters than this before a placeholder make no Arabic word ("%س" is "%s").
    static constexpr std::size_t ShortestArabicWord = 3;
    static constexpr std::size_t SlashPlaces = 64; // the bits of Token::slashKeys

    struct Found {
        bool word = false, common = false;
    };
    double ArabicLook(const std::string& core);
    Found English(const std::string& core);
    Found Arabic(const std::string& core);
    Found AsEnglish(std::string_view text, std::string& reading);
    // Of a word of parts joined by hyphens or plus signs, some typed right and the rest typed
    // on the layout `way` converts from: whether it is so, its reading then kept in `token`.
    bool HalvesOfTwoLanguages(std::string_view text, LayoutDirection way, Token& token);
    bool TagsTypedThere(std::string_view text, Token& token);
    bool PlaceholderAfterArabic(std::string_view text, Token& token);
    // Gives `token` a reading in parts of both languages; `shortArabic`: one of its Arabic parts
    // has ShortArabicPart letters or fewer.
    static void ReadInParts(Token& token, std::string reading, bool shortArabic);
    bool HoldsArabicWord(std::string_view text);
    std::string SlashKeys(std::string_view text);
    void Classify(std::string_view line, Token& token);
    void Weigh(std::string_view text, Token& token);
    void WeighValid(std::string_view text, Token& token);
    void KeepNamesOfEnglishLines(std::string_view line);
    void Choose(std::string_view line, std::optional<LayoutDirection> lineWay);
    std::optional<LayoutDirection> FollowTheLine();
    bool GoWithTheLine(std::string_view line);
    bool TypedRightAfterAll(const Token& token, std::string_view line) const;
    bool keepsOwnPunctuation(std::string_view text, std::string_view reading, char*& to);

    Lexicon& lexicon_;
    std::vector<Token> tokens_;
    // Kept from line to line for their room: the line's words, the labelling's choices, and of
    // each token the word before it.
    std::vector<std::size_t> words_;
    std::vector<std::array<bool, 2>> from_;
    std::vector<std::size_t> nearestBefore_;
    std::optional<LayoutDirection> lineTyped_; // how a line typed on the wrong layout converts
    bool typedRightBefore_ = false; // the last line with a clear word: none clearly mistyped
    // Tokens up to ShortToken bytes are weighed once and kept, in about RememberedBytes; longer
    // ones come again too rarely to pay for their room. A token longer than LongestWord is no
    // word of either dictionary and is not looked up: it goes with its neighbours.
    static constexpr std::size_t ShortToken = 64, RememberedBytes = 8 << 20, LongestWord = 100;
    struct TextHash {
        using is_transparent = void; // looked up by the line's text, without a copy of it
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, Token, TextHash, std::equal_to<>> known_;
    std::size_t knownBytes_ = 0;
};
