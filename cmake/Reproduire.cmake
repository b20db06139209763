# Script run by the tests of marelo_test_reproduit: regenerates into SORTIE, then compares each
# file with the committed copy in REFERENCE.
string(REPLACE "|" ";" COMMANDE "${COMMANDE}")
string(REPLACE "|" ";" FICHIERS "${FICHIERS}")
file(REMOVE_RECURSE "${SORTIE}")
file(MAKE_DIRECTORY "${SORTIE}")
execute_process(COMMAND ${COMMANDE} "${SORTIE}" RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
    message(FATAL_ERROR "the generator failed (${resultat})")
endif()

foreach(fichier IN LISTS FICHIERS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SORTIE}/${fichier}" "${REFERENCE}/${fichier}"
        RESULT_VARIABLE difference)
    if(NOT difference EQUAL 0)
        message(FATAL_ERROR "${fichier} differs from the committed one: ${REGENERER}")
    endif()
endforeach()
