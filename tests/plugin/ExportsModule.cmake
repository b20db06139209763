# Checks that a built plug-in module exports its entry points and nothing else, and no GNU "unique"
# symbol (which would keep the loader from ever unloading it).
#   cmake -DNM=nm -DMODULE=.../Marelo.so -DATTENDUS="GetPluginFactory;ModuleEntry;ModuleExit" -P ExportsModule.cmake
foreach(variable IN ITEMS NM MODULE ATTENDUS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not given")
    endif()
endforeach()
if(NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "No module at ${MODULE}")
endif()

execute_process(COMMAND "${NM}" --dynamic --defined-only "${MODULE}"
    RESULT_VARIABLE resultat OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT resultat EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}: ${erreurs}")
endif()

# Lines are "address type name"; a versioned name may carry "@VERSION".
string(REPLACE "\n" ";" lignes "${sortie}")
set(exportes)
set(uniques)
foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^@ ]+)")
        list(APPEND exportes "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "u")
            list(APPEND uniques "${CMAKE_MATCH_2}")
        endif()
    endif()
endforeach()
list(SORT exportes)
list(REMOVE_DUPLICATES exportes)
set(attendus ${ATTENDUS})
list(SORT attendus)

set(en_trop ${exportes})
list(REMOVE_ITEM en_trop ${attendus})
set(manquants ${attendus})
if(exportes)
    list(REMOVE_ITEM manquants ${exportes})
endif()
list(LENGTH exportes nombre)
message(STATUS "${nombre} exported symbols")

if(uniques OR en_trop OR manquants)
    list(LENGTH en_trop nombre_en_trop)
    string(REPLACE ";" "\n  " en_trop "${en_trop}")
    message(FATAL_ERROR "${MODULE}\n"
        "GNU unique symbols: ${uniques}\n"
        "missing entry points: ${manquants}\n"
        "${nombre_en_trop} other exported symbols:\n  ${en_trop}")
endif()
