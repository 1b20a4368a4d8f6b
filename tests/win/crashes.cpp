// Writes through a null pointer: what a test program that crashes does to the run around it.
#include <cstdio>

int main() {
    std::puts("crashing now");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
