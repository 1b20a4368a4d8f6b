// A lexicon for the fuzzers: it knows a word by its hash, so that every kind of decision is
// reached without hunspell.
#pragma once

#include "words.h"

#include <functional>
#include <string>

class MadeUp : public Lexicon {
  public:
    bool English(const std::string& word) override { return hash(word) % 3 == 0; }
    bool Arabic(const std::string& word) override { return hash(word) % 5 == 0; }
    double EnglishLook(const std::string& word) override { return look(word); }
    double ArabicLook(const std::string& word) override { return look(word + "a"); }

  private:
    static std::size_t hash(const std::string& word) { return std::hash<std::string>()(word); }
    static double look(const std::string& word) {
        return static_cast<double>(hash(word) % 300) / 100.0 - 2.0;
    }
};
