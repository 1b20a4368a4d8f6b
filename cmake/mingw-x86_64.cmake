# The same sources for 64-bit Windows: the tests' build on machines that cannot run 32-bit code.
set(KOLVIX_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
