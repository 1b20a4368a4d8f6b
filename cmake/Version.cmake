# The project's version in a program file's VERSIONINFO, with a one-line description.
function(kolvix_version_resource target description)
    set(KOLVIX_FILE_DESCRIPTION "${description}")
    set(KOLVIX_INTERNAL_NAME "${target}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
