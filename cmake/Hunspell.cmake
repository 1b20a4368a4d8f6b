# hunspell for the Windows builds: its own sources (tools/fetch-hunspell puts them in
# build/sources/hunspell), built as a static library with their own warning settings.
set(KOLVIX_HUNSPELL_SOURCE ${CMAKE_SOURCE_DIR}/build/sources/hunspell CACHE PATH
    "hunspell's unpacked source, as tools/fetch-hunspell leaves it")
if(NOT EXISTS ${KOLVIX_HUNSPELL_SOURCE}/src/hunspell/hunspell.h)
    message(FATAL_ERROR "hunspell's source is not in ${KOLVIX_HUNSPELL_SOURCE}: run tools/setup.sh")
endif()
set(hunspell_dir ${KOLVIX_HUNSPELL_SOURCE}/src/hunspell)
add_library(hunspell STATIC
    ${hunspell_dir}/affentry.cxx ${hunspell_dir}/affixmgr.cxx ${hunspell_dir}/csutil.cxx
    ${hunspell_dir}/filemgr.cxx ${hunspell_dir}/hashmgr.cxx ${hunspell_dir}/hunspell.cxx
    ${hunspell_dir}/hunzip.cxx ${hunspell_dir}/phonet.cxx ${hunspell_dir}/replist.cxx
    ${hunspell_dir}/suggestmgr.cxx)
target_compile_definitions(hunspell PUBLIC HUNSPELL_STATIC PRIVATE BUILDING_LIBHUNSPELL)
# Included as <hunspell/hunspell.h>, as the system's headers are.
target_include_directories(hunspell SYSTEM PUBLIC ${KOLVIX_HUNSPELL_SOURCE}/src)
target_compile_options(hunspell PRIVATE -w)
