// Each fuzzer runs every input once in each implementation this processor has, and says at
// start which it skips.
#pragma once

#include "implementation.h"

#include <cstdio>

inline void SayWhichImplementations(const char* fuzzer) {
    for (Implementation implementation : Implementations) {
        if (const char* why = WhyNotHere(implementation))
            std::fprintf(stderr, "%s: skipping %s: %s\n", fuzzer, NameOf(implementation), why);
        else
            std::fprintf(stderr, "%s: running %s\n", fuzzer, NameOf(implementation));
    }
}

// Calls `run` once in each implementation here, and leaves the fastest in use.
template <typename Run> void InEachImplementation(Run run) {
    const Implementation before = ActiveImplementation;
    for (Implementation implementation : Implementations) {
        if (WhyNotHere(implementation))
            continue;
        UseImplementation(implementation);
        run(implementation);
    }
    UseImplementation(before);
}
