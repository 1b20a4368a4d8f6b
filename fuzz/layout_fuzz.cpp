// Fuzzes the layout reader: any text gives a description or an Exception with a message.
#include "exceptions.h"
#include "layout.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Counts the object itself too, so a root with two childless children gives 3.
std::size_t countObjects(const LayoutObject& object) {
    std::size_t count = 1;
    for (const LayoutObject& child : object.children)
        count += countObjects(child);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const LayoutObject root =
            ReadLayout(std::string_view(reinterpret_cast<const char*>(data), size));
        // Each object has to be written somewhere in the text, so a tree with more objects than
        // input bytes is a failure.
        if (root.name.empty() || root.className.empty() || countObjects(root) > size)
            std::abort();
        for (const LayoutProperty& property : root.properties)
            if (property.name.empty() || property.line < 1)
                std::abort();
    } catch (const Exception& e) {
        // Searching back from position 0 can match only at the start, which makes this a prefix
        // test.
        if (e.Message.rfind(L"Layout line ", 0) != 0)
            std::abort();
    }
    return 0;
}
