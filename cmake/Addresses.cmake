# The maker's two web addresses: build settings, checked here so that nothing odd reaches the shell.
set(KOLVIX_HOME_PAGE_ADDRESS "https://www.kolvix.example" CACHE STRING
    "Home page shown by the link label (no trailing /)")
set(KOLVIX_SECONDARY_ADDRESS "https://www.kolvix.example/more/" CACHE STRING
    "Second page opened by the link label (ends in /)")

set(_kolvix_address_pattern
    "^https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?(/[A-Za-z0-9._~/?#@!$&*+,;=%-]*)?$")

function(kolvix_check_address name value)
    if(NOT value MATCHES "${_kolvix_address_pattern}")
        message(FATAL_ERROR "${name} must be an absolute http(s) address without spaces, quotes "
                            "or control characters; got: ${value}")
    endif()
endfunction()

kolvix_check_address(KOLVIX_HOME_PAGE_ADDRESS "${KOLVIX_HOME_PAGE_ADDRESS}")
kolvix_check_address(KOLVIX_SECONDARY_ADDRESS "${KOLVIX_SECONDARY_ADDRESS}")
if(KOLVIX_HOME_PAGE_ADDRESS MATCHES "/$")
    message(FATAL_ERROR "KOLVIX_HOME_PAGE_ADDRESS is shown without a trailing /: ${KOLVIX_HOME_PAGE_ADDRESS}")
endif()
if(NOT KOLVIX_SECONDARY_ADDRESS MATCHES "/$")
    message(FATAL_ERROR "KOLVIX_SECONDARY_ADDRESS must end in /: ${KOLVIX_SECONDARY_ADDRESS}")
endif()
