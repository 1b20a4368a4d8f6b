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

// One dictionary, read when the first word is asked, and what it said of the words so far.
class Speller {
  public:
    explicit Speller(std::string path) : path_(std::move(path)) {}
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool Knows(const std::string& word);

  private:
    std::string path_; // without .aff and .dic
    Hunhandle* handle_ = nullptr;
    std::unordered_map<std::string, bool> known_;
};

// Which letter follows which in the words of a dictionary's word list, read when first asked.
class LetterModel {
  public:
    // `symbol` numbers a character from 0 to Symbols - 3, or gives -1 for one to skip; Symbols - 2
    // stands for any other character and Symbols - 1 for the start and end of a word.
    using Symbol = int (*)(char32_t);
    LetterModel(std::string dic, Symbol symbol, int symbols)
        : dic_(std::move(dic)), symbol_(symbol), symbols_(symbols) {}

    double Look(const std::string& word);

  private:
    void Read();
    std::vector<int> Symbols(const std::string& word) const;
    double Score(const std::string& word) const;

    std::string dic_;
    Symbol symbol_;
    int symbols_;
    std::vector<double> logP_; // symbols_ x symbols_: log P(next | previous)
    double usual_ = 0;         // the mean score of the list's words
};

class Dictionaries : public Lexicon {
  public:
    // Both dictionaries from `folder`, or each from the first of the system's dictionary
    // folders that has it. Without one of them: nullptr, and `missing` says which and where to
    // get it.
    static std::unique_ptr<Dictionaries> Load(const std::optional<std::string>& folder,
                                              std::string& missing);

    bool English(const std::string& word) override { return english_.Knows(word); }
    bool Arabic(const std::string& word) override { return arabic_.Knows(word); }
    double EnglishLook(const std::string& word) override { return englishLetters_.Look(word); }
    double ArabicLook(const std::string& word) override { return arabicLetters_.Look(word); }

  private:
    Dictionaries(const std::string& english, const std::string& arabic);

    Speller english_, arabic_;
    LetterModel englishLetters_, arabicLetters_;
};
