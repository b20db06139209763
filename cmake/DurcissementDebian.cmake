# The hardening Debian builds its packages with, from dpkg-buildflags (with every hardening feature
# on): stack protector, fortified C library calls, format checks, read-only relocations and
# immediate binding. The Debian package is made from the Release build, so every Release build on a
# machine with dpkg-buildflags gets them: every binary links with them, and everything compiled
# takes them except JUCE's hosting side (marelo_sans_durcissement below). Only the hardening flags
# are taken: optimisation and debug information stay the build type's, and paths and dates are not
# rewritten. Sanitizer and fuzzing builds keep their own instrumentation, which fortified calls
# would defeat.

function(marelo_sans_durcissement target)
endfunction()
if(MARELO_SANITIZER OR MARELO_FUZZ OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
find_program(MARELO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT MARELO_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()

set(MARELO_DURCISSEMENT_COMPILATION)
set(MARELO_DURCISSEMENT_LIEN)
foreach(variable IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                "${MARELO_DPKG_BUILDFLAGS}" --get ${variable}
        OUTPUT_VARIABLE drapeaux
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
    endif()
    separate_arguments(drapeaux UNIX_COMMAND "${drapeaux}")
    foreach(drapeau IN LISTS drapeaux)
        if(drapeau MATCHES "^-(fstack-protector|fstack-clash-protection|fcf-protection|D_FORTIFY_SOURCE|Wformat|Werror=format-security)")
            list(APPEND MARELO_DURCISSEMENT_COMPILATION "${drapeau}")
        elseif(drapeau MATCHES "^-Wl,-z,(relro|now)$")
            list(APPEND MARELO_DURCISSEMENT_LIEN "${drapeau}")
        endif()
    endforeach()
endforeach()

# Fortified calls need the optimiser: Release builds only.
set(_optimise "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
set(MARELO_OPTIONS_DURCISSEMENT)
foreach(drapeau IN LISTS MARELO_DURCISSEMENT_COMPILATION)
    list(APPEND MARELO_OPTIONS_DURCISSEMENT "$<${_optimise}:${drapeau}>")
endforeach()
add_compile_options(${MARELO_OPTIONS_DURCISSEMENT})
foreach(drapeau IN LISTS MARELO_DURCISSEMENT_LIEN)
    add_link_options("$<${_optimise}:${drapeau}>")
endforeach()
message(STATUS "Debian hardening (Release): ${MARELO_DURCISSEMENT_COMPILATION} ${MARELO_DURCISSEMENT_LIEN}")

# marelo_sans_durcissement(target): compiles target with the build type's flags alone (it still
# links with the hardening). For JUCE's hosting side, compiled once for the programs and every test
# program: hardening its JUCE too is left for later, as it makes every checkout's compiler cache
# miss on it at once (the programs' own code, the plug-in modules and their JUCE are hardened).
function(marelo_sans_durcissement target)
    if(NOT MARELO_OPTIONS_DURCISSEMENT)
        return()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options)
        list(REMOVE_ITEM options ${MARELO_OPTIONS_DURCISSEMENT})
        set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
endfunction()
