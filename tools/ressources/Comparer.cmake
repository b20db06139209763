# Runs the asset generator into SORTIE and checks each file against its committed copy in REFERENCE.
execute_process(COMMAND "${GENERATEUR}" "${SORTIE}" "${POLICE}" RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
    message(FATAL_ERROR "the generator failed (${resultat})")
endif()

foreach(fichier Fond.jpg Marque.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SORTIE}/${fichier}" "${REFERENCE}/${fichier}"
        RESULT_VARIABLE difference)
    if(NOT difference EQUAL 0)
        message(FATAL_ERROR "${fichier} differs from the committed one: run scripts/generer-ressources.sh "
            "and look at the result before committing it")
    endif()
endforeach()
