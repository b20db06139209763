# Tests that a generated file committed to the tree is what its generator writes today, and tests
# that cannot run on this machine but say so instead of vanishing from the list.

# marelo_test_reproduit(NAME name FICHIERS f... REFERENCE dir REGENERER "how to regenerate"
#                       COMMANDE generator args... )
# Runs COMMANDE with the output folder appended, then compares each of FICHIERS byte for byte with
# its committed copy in REFERENCE.
function(marelo_test_reproduit)
    cmake_parse_arguments(ARG "" "NAME;REFERENCE;REGENERER" "FICHIERS;COMMANDE" ${ARGN})
    set(sortie "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}")
    # Lists travel to the script with "|" between items: a ";" would split the -D argument.
    string(REPLACE ";" "|" commande "${ARG_COMMANDE}")
    string(REPLACE ";" "|" fichiers "${ARG_FICHIERS}")
    add_test(NAME ${ARG_NAME}
        COMMAND ${CMAKE_COMMAND}
            "-DCOMMANDE=${commande}" "-DSORTIE=${sortie}" "-DFICHIERS=${fichiers}"
            "-DREFERENCE=${ARG_REFERENCE}" "-DREGENERER=${ARG_REGENERER}"
            -P "${PROJECT_SOURCE_DIR}/cmake/Reproduire.cmake")
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 120)
endfunction()

# marelo_test_saute(NAME name RAISON "why it cannot run here")
# A test that is reported as skipped, with its reason in its output.
function(marelo_test_saute)
    cmake_parse_arguments(ARG "" "NAME;RAISON" "" ${ARGN})
    add_test(NAME ${ARG_NAME} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${ARG_RAISON}")
    set_tests_properties(${ARG_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
    message(STATUS "${ARG_NAME} will be skipped: ${ARG_RAISON}")
endfunction()
