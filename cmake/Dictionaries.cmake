# Debian's hunspell dictionaries for the Windows programs, in a dictionaries folder beside them,
# where kolvix-convert.exe looks by default: the files of hunspell-en-us, hunspell-ar and
# hunspell-en-gb, each with its package's copyright, and the licence they refer to.

# A target `name` that puts them into `folder`/dictionaries.
function(kolvix_dictionaries name folder)
    set(sources
        /usr/share/hunspell/en_US.aff /usr/share/hunspell/en_US.dic
        /usr/share/doc/hunspell-en-us/copyright
        /usr/share/hunspell/ar.aff /usr/share/hunspell/ar.dic
        /usr/share/doc/hunspell-ar/copyright
        /usr/share/hunspell/en_GB.aff /usr/share/hunspell/en_GB.dic
        /usr/share/doc/hunspell-en-gb/copyright /usr/share/doc/hunspell-en-gb/README_en_GB.txt.gz
        /usr/share/common-licenses/LGPL-2.1)
    set(out ${folder}/dictionaries)
    set(copies
        en_US.aff en_US.dic en_US-copyright.txt ar.aff ar.dic ar-copyright.txt
        en_GB.aff en_GB.dic en_GB-copyright.txt en_GB-README.txt LGPL-2.1.txt)
    set(commands)
    set(outputs)
    foreach(source copy IN ZIP_LISTS sources copies)
        list(APPEND outputs ${out}/${copy})
        if(source MATCHES "\\.gz$")
            list(APPEND commands COMMAND sh -c "gzip -dc '${source}' >'${out}/${copy}'")
        else()
            list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out}/${copy})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${outputs} COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
                       ${commands} DEPENDS ${sources} VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()
