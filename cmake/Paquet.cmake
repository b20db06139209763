# What the Debian package holds, taken from the targets that build it: scripts/paquet-debian.sh reads
# build/paquet/contenu.sh. The programs meant for users are listed here; each has its manual pages
# beside its sources, NAME.1 in English and NAME.fr.1 in French.

set(MARELO_PAQUET_PROGRAMMES marelo_chef_cli marelo_rendu_cli)

set(MARELO_PAQUET_PAGES)
set(_programmes)
set(_pages)
foreach(cible IN LISTS MARELO_PAQUET_PROGRAMMES)
    get_target_property(nom ${cible} OUTPUT_NAME)
    get_target_property(dossier ${cible} SOURCE_DIR)
    foreach(page IN ITEMS "${dossier}/${nom}.1" "${dossier}/${nom}.fr.1")
        if(NOT EXISTS "${page}")
            message(FATAL_ERROR "${nom} is packaged, but has no manual page ${page}")
        endif()
        list(APPEND MARELO_PAQUET_PAGES "${page}")
        string(APPEND _pages " '${page}'")
    endforeach()
    string(APPEND _programmes " '$<TARGET_FILE:${cible}>'")
endforeach()

set(_artefact "$<TARGET_GENEX_EVAL:Marelo_@,$<TARGET_PROPERTY:Marelo_@,JUCE_PLUGIN_ARTEFACT_FILE>>")
string(REPLACE "@" "VST3" _vst3 "${_artefact}")
string(REPLACE "@" "LV2" _lv2 "${_artefact}")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/paquet/contenu.sh" CONTENT
"# Written by CMake (cmake/Paquet.cmake): what scripts/paquet-debian.sh packages from this build.
VERSION='${PROJECT_VERSION}'
TYPE_CONSTRUCTION='$<CONFIG>'
VST3='${_vst3}'
LV2='${_lv2}'
PROGRAMMES=(${_programmes} )
PAGES=(${_pages} )
")
