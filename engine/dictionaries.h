// hunspell's spelling dictionaries for US English (en_US) and Arabic (ar), which tell
// --to auto word by word what was meant.
#pragma once

#include "words.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct Hunhandle;

// One dictionary, and what it said of the short words so far.
class Speller {
  public:
    // `path` without .aff and .dic; words go to hunspell in `encoding`, the dictionary's own.
    Speller(const std::string& path, std::string encoding);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool Knows(const std::string& word);
    // Asks hunspell itself, in the dictionary's encoding, remembering nothing.
    bool KnowsAsStored(const std::string& word);

  private:
    Hunhandle* handle_ = nullptr;
    std::string encoding_;
    std::unordered_map<std::string, bool> known_;
    std::size_t knownBytes_ = 0;
};

// Which letter follows which in the words of a dictionary's word list, read when first asked.
class LetterModel {
  public:
    // `symbol` numbers a character from 0 to Symbols - 3, or gives -1 for one to skip; Symbols - 2
    // stands for any other character and Symbols - 1 for the start and end of a word.
    using Symbol = int (*)(char32_t);
    LetterModel(std::string dic, std::string encoding, Symbol symbol, int symbols)
        : dic_(std::move(dic)), encoding_(std::move(encoding)), symbol_(symbol), symbols_(symbols) {
    }

    double Look(const std::string& word);

  private:
    void Read();
    std::vector<int> Symbols(const std::string& word) const;
    double Score(const std::string& word) const;

    std::string dic_, encoding_;
    Symbol symbol_;
    int symbols_;
    std::vector<double> logP_; // symbols_ x symbols_: log P(next | previous)
    double usual_ = 0;         // the mean score of the list's words
};

class Dictionaries : public Lexicon {
  public:
    struct Loaded;
    // Both dictionaries from `folder`, or each from the first of DICPATH's folders and the
    // system's that has it.
    static Loaded Load(const std::optional<std::string>& folder);

    bool English(const std::string& word) override {
        return english_.Knows(word) || (british_ && british_->Knows(word));
    }
    bool Arabic(const std::string& word) override { return arabic_.Knows(word); }
    double EnglishLook(const std::string& word) override { return englishLetters_.Look(word); }
    double ArabicLook(const std::string& word) override { return arabicLetters_.Look(word); }

  private:
    Dictionaries(const std::string& english, const std::string& englishEncoding,
                 const std::string& arabic, const std::string& arabicEncoding);

    Speller english_, arabic_;
    std::unique_ptr<Speller> british_; // where it is there
    LetterModel englishLetters_, arabicLetters_;
};

struct Dictionaries::Loaded {
    std::unique_ptr<Dictionaries> dictionaries;
    // Without them, why: a dictionary not found where it was looked for, or one that cannot
    // be used.
    std::string problem;
    // Whether that is an error: a dictionary that cannot be used, or one not found where the
    // user said (--dictionaries, DICPATH). Otherwise --to auto goes line by line.
    bool error = false;
};
