// A replacement for the global operator new that can be told to fail once.
#include "allocation_faults.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace {
// Zero means disarmed, as no thread has that id.
volatile DWORD armedThread = 0;
int remaining = 0;
std::size_t threshold = 0;
bool fired = false;
} // namespace

void FailAllocation(int nth, std::size_t minimumSize) {
    remaining = nth;
    threshold = minimumSize;
    fired = false;
    armedThread = GetCurrentThreadId();
}

void DisarmAllocationFailure() {
    armedThread = 0;
}

bool AllocationFailureFired() {
    return fired;
}

void* operator new(std::size_t size) {
    // The order matters: only a large enough request on the armed thread reaches the countdown.
    // With `nth` 3, two such requests succeed and the third throws.
    if (armedThread && armedThread == GetCurrentThreadId() && size >= threshold &&
        --remaining == 0) {
        // Disarmed before throwing, so allocations made while the exception is handled succeed.
        armedThread = 0;
        fired = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
