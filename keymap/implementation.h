// The implementations of the conversions and scans. The portable byte loops are the reference;
// a faster one gives the same answers where the processor has its instructions. The fastest
// available is in use from the start; KOLVIX_IMPLEMENTATION names another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class Implementation { Portable, Ssse3, Avx, Avx512 };
inline constexpr Implementation Implementations[] = {
    Implementation::Portable, Implementation::Ssse3, Implementation::Avx, Implementation::Avx512};

const char* NameOf(Implementation implementation);
// The fastest this processor runs, which is in use from the start.
Implementation Fastest();
// Why this build or processor cannot run it, or nullptr when it can.
const char* WhyNotHere(Implementation implementation);

// Read for every run of text: no call.
extern Implementation ActiveImplementation;
// Tests and benchmarks switch between the available ones.
void UseImplementation(Implementation implementation);
// Uses the implementation `name` names; otherwise says why not and changes nothing.
std::optional<std::string> ChooseImplementation(std::string_view name);
