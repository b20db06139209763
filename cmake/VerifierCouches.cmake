# Compiles each case of the layers' table (see marelo_verifier_couches in Couches.cmake): a file that
# only includes a header, with the flags of one layer. A case marked "oui" must compile; one marked
# "non" must fail, and for want of that very header, not for any other reason.
# Arguments: COMPILATEUR, DRAPEAUX (the table and each layer's flags), DOSSIER (scratch folder).
include("${DRAPEAUX}")

set(fautes)
foreach(ligne IN LISTS cas)
    string(REPLACE "|" ";" ligne "${ligne}")
    list(GET ligne 0 couche)
    list(GET ligne 1 entete)
    list(GET ligne 2 attendu)
    set(source "${DOSSIER}/${couche}-${entete}.cpp")
    file(WRITE "${source}" "#include \"${entete}\"\n")
    execute_process(
        COMMAND "${COMPILATEUR}" -std=c++17 -fsyntax-only ${drapeaux_${couche}} "${source}"
        RESULT_VARIABLE resultat
        OUTPUT_VARIABLE sortie
        ERROR_VARIABLE sortie)
    string(REPLACE "." "\\." motif "${entete}")
    if(attendu STREQUAL "oui" AND NOT resultat EQUAL 0)
        list(APPEND fautes "${couche} cannot include ${entete}:\n${sortie}")
    elseif(attendu STREQUAL "non" AND resultat EQUAL 0)
        list(APPEND fautes "${couche} includes ${entete}, a header of a layer above it")
    elseif(attendu STREQUAL "non" AND NOT sortie MATCHES "${motif}[^\n]*(No such file|not found)")
        list(APPEND fautes "${couche} with ${entete} failed for another reason:\n${sortie}")
    else()
        message(STATUS "${couche} + ${entete}: ${attendu}")
    endif()
endforeach()

if(fautes)
    string(JOIN "\n" texte ${fautes})
    message(FATAL_ERROR "${texte}")
endif()
