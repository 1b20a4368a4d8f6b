# The common and the frequent words of each language are data (engine/words/*.txt), read into a
# header of `target` when the build is configured, and again whenever they change.
function(kolvix_common_words target)
    set(words ${CMAKE_SOURCE_DIR}/engine/words)
    file(READ ${words}/common-english.txt KOLVIX_COMMON_ENGLISH)
    file(READ ${words}/common-arabic.txt KOLVIX_COMMON_ARABIC)
    file(READ ${words}/frequent-english.txt KOLVIX_FREQUENT_ENGLISH)
    file(READ ${words}/frequent-arabic.txt KOLVIX_FREQUENT_ARABIC)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${words}/common-english.txt ${words}/common-arabic.txt
                 ${words}/frequent-english.txt ${words}/frequent-arabic.txt
                 ${words}/common_words.h.in)
    configure_file(${words}/common_words.h.in ${CMAKE_BINARY_DIR}/generated/common_words.h @ONLY)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
