# 32-bit Windows: the program people run.
set(KOLVIX_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
