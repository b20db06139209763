# Mends for faults of the system's JUCE that reach the plug-in modules. The modules they touch are
# copied into the build tree and patched there; each module compiles its wrapper from that copy, and the
# system's files are never edited. Each patch in juce-patches/<version>/ explains its hunks. The
# patches are written for one JUCE version: any other version stops the configuration, since its
# wrapper has to be read again before they are carried over or dropped.

set(MARELO_JUCE_VERSION_CORRIGEE 7.0.5)
# The VST3 and LV2 wrappers, the module whose header holds the VST3 buffer mapping, the window
# embedding that JUCE's LV2 hosting uses, and the windows' refresh.
set(MARELO_JUCE_MODULES_CORRIGES juce_audio_plugin_client juce_audio_processors juce_gui_basics
                                 juce_gui_extra)
set(MARELO_JUCE_CORRECTIFS_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches/${MARELO_JUCE_VERSION_CORRIGEE}")
set(MARELO_JUCE_CORRIGE_DIR "${CMAKE_BINARY_DIR}/juce-${MARELO_JUCE_VERSION_CORRIGEE}-corrige")

function(_marelo_juce_verifier_version)
    if(NOT JUCE_VERSION VERSION_EQUAL MARELO_JUCE_VERSION_CORRIGEE)
        message(FATAL_ERROR
            "JUCE ${JUCE_VERSION} found; the patches in ${MARELO_JUCE_CORRECTIFS_DIR} are for "
            "JUCE ${MARELO_JUCE_VERSION_CORRIGEE} only. Check whether this version still has the faults "
            "they mend, then add a folder of patches for it (or none).")
    endif()
    # The package's CMake files and its module sources could come from different installs.
    foreach(module IN LISTS MARELO_JUCE_MODULES_CORRIGES)
        file(STRINGS "${JUCE_MODULES_DIR}/${module}/${module}.h" ligne REGEX "^[ \t]*version:")
        if(NOT ligne MATCHES "version:[ \t]*${MARELO_JUCE_VERSION_CORRIGEE}[ \t]*$")
            message(FATAL_ERROR "${JUCE_MODULES_DIR}/${module} is not JUCE ${MARELO_JUCE_VERSION_CORRIGEE} (${ligne})")
        endif()
    endforeach()
endfunction()

# Copies the modules and applies every patch, unless the copy already matches the patches.
function(_marelo_juce_preparer_copie)
    find_program(MARELO_PATCH patch)
    if(NOT MARELO_PATCH)
        message(FATAL_ERROR "'patch' (GNU patch) is needed to mend JUCE's plug-in wrappers")
    endif()

    file(GLOB correctifs CONFIGURE_DEPENDS "${MARELO_JUCE_CORRECTIFS_DIR}/*.patch")
    list(SORT correctifs)
    if(NOT correctifs)
        message(FATAL_ERROR "No patch found in ${MARELO_JUCE_CORRECTIFS_DIR}")
    endif()
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${correctifs})

    set(empreinte "${JUCE_MODULES_DIR};${MARELO_JUCE_MODULES_CORRIGES}")
    foreach(correctif IN LISTS correctifs)
        file(SHA256 "${correctif}" somme)
        string(APPEND empreinte ";${somme}")
    endforeach()
    string(SHA256 empreinte "${empreinte}")
    set(temoin "${MARELO_JUCE_CORRIGE_DIR}/empreinte.txt")
    if(EXISTS "${temoin}")
        file(READ "${temoin}" ancienne)
        if(ancienne STREQUAL empreinte)
            return()
        endif()
    endif()

    # Built aside and moved into place at the end, so that a failed patch leaves no half-mended copy.
    set(chantier "${MARELO_JUCE_CORRIGE_DIR}.chantier")
    file(REMOVE_RECURSE "${chantier}" "${MARELO_JUCE_CORRIGE_DIR}")
    file(MAKE_DIRECTORY "${chantier}/modules")
    foreach(module IN LISTS MARELO_JUCE_MODULES_CORRIGES)
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${chantier}/modules")
    endforeach()

    foreach(correctif IN LISTS correctifs)
        # Debian's JUCE sources end their lines with CR LF; the patches are kept with plain line ends.
        get_filename_component(nom "${correctif}" NAME)
        file(READ "${correctif}" texte)
        string(REPLACE "\n" "\r\n" texte "${texte}")
        file(WRITE "${chantier}/${nom}" "${texte}")
        execute_process(
            COMMAND "${MARELO_PATCH}" --batch --forward --fuzz=0 --binary --no-backup-if-mismatch
                    --reject-file=- -p1 -d "${chantier}/modules" -i "${chantier}/${nom}"
            RESULT_VARIABLE resultat
            OUTPUT_VARIABLE sortie
            ERROR_VARIABLE sortie)
        if(NOT resultat EQUAL 0)
            file(REMOVE_RECURSE "${chantier}")
            message(FATAL_ERROR "${nom} no longer applies to ${JUCE_MODULES_DIR}:\n${sortie}")
        endif()
        file(REMOVE "${chantier}/${nom}")
    endforeach()

    file(WRITE "${chantier}/empreinte.txt" "${empreinte}")
    file(RENAME "${chantier}" "${MARELO_JUCE_CORRIGE_DIR}")
    message(STATUS "JUCE ${JUCE_VERSION}: ${MARELO_JUCE_MODULES_CORRIGES} patched in ${MARELO_JUCE_CORRIGE_DIR}")
endfunction()

_marelo_juce_verifier_version()
_marelo_juce_preparer_copie()

# A plug-in module of a given format (VST3, LV2) compiles its wrapper, and the JUCE headers the
# wrapper includes, from the patched copy. Only the wrapper's own translation unit uses the patched
# files: what the shared code compiles from the same modules does not include them.
function(marelo_juce_corriger cible format)
    set(enveloppe juce_audio_plugin_client_${format})
    get_target_property(sources ${enveloppe} INTERFACE_SOURCES)
    set(origine "${JUCE_MODULES_DIR}/juce_audio_plugin_client/")
    set(nouvelles)
    foreach(source IN LISTS sources)
        string(FIND "${source}" "${origine}" debut)
        if(debut EQUAL 0)
            string(LENGTH "${origine}" longueur)
            string(SUBSTRING "${source}" ${longueur} -1 reste)
            set(source "${MARELO_JUCE_CORRIGE_DIR}/modules/juce_audio_plugin_client/${reste}")
        endif()
        list(APPEND nouvelles "${source}")
    endforeach()
    if(nouvelles STREQUAL sources)
        message(FATAL_ERROR "JUCE's ${format} wrapper target does not list its source under ${origine}: "
                            "the patched wrapper would not be used")
    endif()
    set_target_properties(${enveloppe} PROPERTIES INTERFACE_SOURCES "${nouvelles}")
    target_include_directories(${cible} SYSTEM BEFORE PRIVATE "${MARELO_JUCE_CORRIGE_DIR}/modules")
endfunction()

# A whole module compiled from the patched copy by every target that links it: its translation units
# are the module target's interface sources.
function(marelo_juce_corriger_module module)
    get_target_property(sources ${module} INTERFACE_SOURCES)
    string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${MARELO_JUCE_CORRIGE_DIR}/modules/${module}/"
           nouvelles "${sources}")
    if(nouvelles STREQUAL sources)
        message(FATAL_ERROR "JUCE's ${module} target does not list its sources under "
                            "${JUCE_MODULES_DIR}/${module}: the patched module would not be used")
    endif()
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${nouvelles}")
endfunction()

marelo_juce_corriger_module(juce_gui_basics)
marelo_juce_corriger_module(juce_gui_extra)
