#include "implementation.h"

#include "avx512.h"

namespace {
Implementation fastest() {
    return Avx512Here() ? Implementation::Avx512 : Implementation::Portable;
}
} // namespace

Implementation ActiveImplementation = fastest();

const char* NameOf(Implementation implementation) {
    return implementation == Implementation::Avx512 ? "avx512" : "portable";
}

const char* WhyNotHere(Implementation implementation) {
    if (implementation == Implementation::Portable || Avx512Here())
        return nullptr;
    return Avx512Built() ? "this processor has no AVX-512 VBMI2"
                         : "not in this build (x86-64 Linux only)";
}

void UseImplementation(Implementation implementation) {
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
        known += known.empty() ? "" : ", ";
        known += NameOf(implementation);
    }
    std::string why = "'";
    why.append(name).append("': no such implementation (there are ").append(known).append(")");
    return why;
}
