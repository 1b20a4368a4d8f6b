// The keyboard layouts the system has for the pair's two languages, read key by key with
// ToUnicodeEx: a run is read as the keyboard it was typed on typed it, and retyped as the other
// installed layout would have typed it. Where the system has no such layout, or one whose keys
// do not type its language's letters (Wine's follow the X keyboard), the built-in tables read.
#pragma once

#include "typedrun.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SystemLayouts {
  public:
    // Reads the installed layouts again where the list of them changed since.
    void Read();
    // What the key types on the Arabic layout or the other: on the layout it was typed on, where
    // that is the side asked for, else on the side's first installed layout.
    std::u32string Typed(const fix::TypedKey& key, bool onArabic) const;
    // Whether keys typed on `layout` are read by the system's own table of it.
    bool Reads(std::uintptr_t layout) const;

  private:
    struct Layout {
        std::uintptr_t id = 0;
        bool arabic = false;
        // For each key position: without Shift, with it, with Caps Lock, with both.
        std::vector<std::array<std::u32string, 4>> keys;
    };
    static bool ReadLayout(Layout& layout);
    std::vector<Layout> layouts_;
    std::vector<std::uintptr_t> installed_; // as last read
};
