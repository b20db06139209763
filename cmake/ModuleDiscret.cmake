# A plug-in module exports its entry points and nothing else. Otherwise every class and template of
# the plug-in and of the framework compiled into it is exported: two plug-ins (or two builds of this
# one) loaded by one host then bind each other's same-named functions, and GCC's "unique" symbols
# (static data of inline functions and templates) make the loader refuse to ever unload the module.
#
# Everything linked into the module is compiled with hidden visibility and, with GCC, without unique
# symbols; the link keeps only the entry points (the standard library's templates are declared with
# default visibility in its headers, so only the link can hide their instances).

# One list of entry points per format: exports-<format>.map.
set(MARELO_EXPORTS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Static and object libraries of this project that a target links, directly or through others.
function(_marelo_bibliotheques_liees cible resultat)
    set(vues "${${resultat}}")
    foreach(propriete IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(liens ${cible} ${propriete})
        if(NOT liens)
            continue()
        endif()
        foreach(lien IN LISTS liens)
            if(NOT TARGET "${lien}")
                continue()
            endif()
            get_target_property(alias "${lien}" ALIASED_TARGET)
            if(alias)
                set(lien "${alias}")
            endif()
            get_target_property(importee "${lien}" IMPORTED)
            if(importee OR lien IN_LIST vues)
                continue()
            endif()
            list(APPEND vues "${lien}")
            _marelo_bibliotheques_liees("${lien}" vues)
        endforeach()
    endforeach()
    set(${resultat} "${vues}" PARENT_SCOPE)
endfunction()

function(_marelo_cacher_symboles module)
    set(cibles)
    _marelo_bibliotheques_liees(${module} cibles)
    list(APPEND cibles ${module})
    foreach(cible IN LISTS cibles)
        get_target_property(sorte ${cible} TYPE)
        if(NOT sorte MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY)$")
            continue()
        endif()
        set_target_properties(${cible} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        set_property(TARGET ${cible} APPEND PROPERTY COMPILE_OPTIONS $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)
    endforeach()
endfunction()

# module: a plug-in module target (e.g. Marelo_VST3); format: its format, which names its list of
# entry points (VST3, LV2).
function(marelo_module_discret module format)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    string(TOLOWER "${format}" format)
    set(liste "${MARELO_EXPORTS_DIR}/exports-${format}.map")
    if(NOT EXISTS "${liste}")
        message(FATAL_ERROR "No list of entry points for ${module}: ${liste}")
    endif()
    target_link_options(${module} PRIVATE "LINKER:--version-script=${liste}")
    set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS "${liste}")
    # Once every folder has added its libraries to the module (a deferred call reads its arguments when
    # it runs: the name is written into it now).
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _marelo_cacher_symboles [[${module}]])")
endfunction()
