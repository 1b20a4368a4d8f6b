// The tests of the conversions, run in the implementation KOLVIX_IMPLEMENTATION names; one this
// build or processor cannot run is skipped, and says why.
#include "implementation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
// What CTest takes for a skipped test.
constexpr int Skipped = 77;
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Checked before anything runs: the choice is made while the program starts.
    if (ActiveImplementation != Fastest()) {
        std::printf("%s was in use at the start, not the fastest here (%s)\n",
                    NameOf(ActiveImplementation), NameOf(Fastest()));
        return 1;
    }
    if (const char* name = std::getenv("KOLVIX_IMPLEMENTATION"); name && *name) {
        for (Implementation implementation : Implementations) {
            if (name != std::string_view(NameOf(implementation)))
                continue;
            if (const char* why = WhyNotHere(implementation)) {
                std::printf("skipped: %s: %s\n", name, why);
                return Skipped;
            }
        }
        if (const auto why = ChooseImplementation(name)) {
            std::printf("KOLVIX_IMPLEMENTATION=%s\n", why->c_str());
            return 1;
        }
    }
    std::printf("implementation: %s\n", NameOf(ActiveImplementation));
    return RUN_ALL_TESTS();
}
