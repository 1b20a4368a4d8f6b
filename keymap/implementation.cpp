/*
 * Picks which implementation the conversions run and keeps the choice in one global that they read
 * on each call. The global starts as the best the processor supports; a later switch, by value or
 * by name, first passes the same availability check, whose null answer means yes.
 */
#include "implementation.h"

#include "avx512.h"
#include "shuffle.h"

Implementation Fastest() {
    if (Avx512Here())
        return Implementation::Avx512;
    if (ShuffleHere(Shuffle::Avx))
        return Implementation::Avx;
    return ShuffleHere(Shuffle::Ssse3) ? Implementation::Ssse3 : Implementation::Portable;
}

// Set during program start-up; a static initializer that runs earlier reads zero, which is
// Portable, and so still gets a working choice.
Implementation ActiveImplementation = Fastest();

const char* NameOf(Implementation implementation) {
    switch (implementation) {
    case Implementation::Ssse3:
        return "ssse3";
    case Implementation::Avx:
        return "avx";
    case Implementation::Avx512:
        return "avx512";
    default:
        return "portable";
    }
}

const char* WhyNotHere(Implementation implementation) {
    switch (implementation) {
    case Implementation::Ssse3:
        if (ShuffleHere(Shuffle::Ssse3))
            return nullptr;
        return ShuffleInThisBuild ? "this processor has no SSSE3" : "not in this build (x86 only)";
    case Implementation::Avx:
        if (ShuffleHere(Shuffle::Avx))
            return nullptr;
        return ShuffleInThisBuild ? "this processor has no AVX" : "not in this build (x86 only)";
    case Implementation::Avx512:
        if (Avx512Here())
            return nullptr;
        return Avx512InThisBuild ? "this processor has no AVX-512 VBMI2"
                                 : "not in this build (x86-64 Linux only)";
    // Portable needs no special instructions, so it is never refused.
    default:
        return nullptr;
    }
}

void UseImplementation(Implementation implementation) {
    // An unavailable choice is ignored without a report, and the active one stays.
    if (!WhyNotHere(implementation))
        ActiveImplementation = implementation;
}

std::optional<std::string> ChooseImplementation(std::string_view name) {
    std::string known;
    for (Implementation implementation : Implementations) {
        if (name == NameOf(implementation)) {
            if (const char* why = WhyNotHere(implementation))
                return std::string(name).append(": ").append(why);
            ActiveImplementation = implementation;
            return std::nullopt;
        }
        // Names gather as the search fails, so the list is complete only when nothing matched:
        // "portable, ssse3, avx, avx512".
        known += known.empty() ? "" : ", ";
        known += NameOf(implementation);
    }
    std::string why = "'";
    why.append(name).append("': no such implementation (there are ").append(known).append(")");
    return why;
}
