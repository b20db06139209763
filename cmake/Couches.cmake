# The product's layers, from the bottom: the engine (its own library, no JUCE), the network, the
# plug-in, the window (editor/, widgets/, shapes/ and resources/, whose controls nest in the editor),
# then the VST3 and LV2 modules, the tools, the tests and the benchmarks.
#
# Each layer above the engine is an object library of its folders' sources. It compiles with its own
# folders' headers, those of the layers it names below it and JUCE's, nothing else: a file that
# includes a header of a layer above its own does not compile. JUCE is compiled where it was, once per
# side (the plug-in's shared code, Marelo, and the hosting side, marelo_hote); a layer takes that
# target's JUCE include directories and definitions, and its objects go into that target's archive,
# so everything that linked the archive before links the same code now.

# The JUCE include directories and definitions a JUCE-compiling target compiles with, for code
# compiled outside it and linked with it. Its module sources are not part of it.
function(_marelo_usage_juce cible)
    set(usage marelo_usage_juce_${cible})
    if(TARGET ${usage})
        return()
    endif()
    add_library(${usage} INTERFACE)
    target_include_directories(${usage} SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    target_include_directories(${usage} INTERFACE $<TARGET_PROPERTY:${cible},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${usage} INTERFACE $<TARGET_PROPERTY:${cible},COMPILE_DEFINITIONS>)
    target_link_libraries(${usage} INTERFACE juce::juce_recommended_config_flags)
endfunction()

# marelo_couche(nom DANS cible DOSSIERS dossier... [SOURCES source...] [COUCHES couche...])
#
# A layer named `nom`, compiled into the JUCE-compiling target `cible` (Marelo or marelo_hote).
# DOSSIERS are the layer's own header folders; COUCHES the layers (or plain libraries) below it whose
# headers it may include. Whatever links `cible` gets the layer's headers and the layers below it. A
# folder that shares a layer adds its sources and its folder to it with marelo_couche_ajouter.
function(marelo_couche nom)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DANS" "DOSSIERS;SOURCES;COUCHES")
    _marelo_usage_juce(${arg_DANS})
    add_library(${nom} OBJECT ${arg_SOURCES})
    target_include_directories(${nom} PUBLIC ${arg_DOSSIERS})
    # JUCE's definitions stay private: what links the layer gets those of the target it links.
    target_link_libraries(${nom} PUBLIC ${arg_COUCHES} PRIVATE marelo_usage_juce_${arg_DANS})
    # Compiled as the JUCE-compiling target's own sources would be: position-independent (the
    # modules are shared objects) and with its symbol visibility.
    set_target_properties(${nom} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    foreach(propriete IN ITEMS C_VISIBILITY_PRESET CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
        get_target_property(valeur ${arg_DANS} ${propriete})
        if(valeur)
            set_target_properties(${nom} PROPERTIES ${propriete} "${valeur}")
        endif()
    endforeach()
    marelo_warnings(${nom})
    # The objects into the archive; the headers and the layers below to whatever links it. Linked as
    # an interface only: the target compiles none of the layer's files, and its JUCE definitions,
    # which the layer reads, must not depend on the layer's.
    target_sources(${arg_DANS} PRIVATE $<TARGET_OBJECTS:${nom}>)
    target_link_libraries(${arg_DANS} INTERFACE ${nom})
endfunction()

# marelo_couche_ajouter(nom source...): a folder's sources and headers, added to the layer `nom`.
function(marelo_couche_ajouter nom)
    target_sources(${nom} PRIVATE ${ARGN})
    target_include_directories(${nom} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# One test that the layers hold: each case compiles a file made of one include with a layer's own
# flags, and either compiles or fails for want of that header. Called once every layer exists.
function(marelo_verifier_couches)
    set(cas
        # layer                  | header              | compiles?
        "marelo_engine|Moteur.h|oui"
        "marelo_engine|Trame.h|non"
        "marelo_couche_reseau|Trame.h|oui"
        "marelo_couche_reseau|Moteur.h|non"
        "marelo_couche_reseau|MareloProcessor.h|non"
        "marelo_couche_reseau|MareloEditor.h|non"
        "marelo_couche_reseau_hote|Chef.h|oui"
        "marelo_couche_reseau_hote|Parametres.h|non"
        "marelo_couche_plugin|MareloProcessor.h|oui"
        "marelo_couche_plugin|MareloEditor.h|non"
        "marelo_couche_plugin|Bouton.h|non"
        "marelo_couche_plugin|MenuFormes.h|non"
        "marelo_couche_plugin|Ressources.h|non"
        "marelo_couche_fenetre|Bouton.h|oui"
        "marelo_couche_fenetre|Outils.h|non"
        "marelo_couche_fenetre|ChargeurVst3.h|non")

    set(drapeaux)
    set(couches)
    foreach(ligne IN LISTS cas)
        string(REPLACE "|" ";" ligne "${ligne}")
        list(GET ligne 0 couche)
        list(APPEND couches ${couche})
    endforeach()
    list(REMOVE_DUPLICATES couches)
    foreach(couche IN LISTS couches)
        set(inc "$<TARGET_PROPERTY:${couche},INCLUDE_DIRECTORIES>")
        set(def "$<TARGET_PROPERTY:${couche},COMPILE_DEFINITIONS>")
        string(APPEND drapeaux
            "set(drapeaux_${couche} [==[$<$<BOOL:${inc}>:-I$<JOIN:${inc},;-I>>;"
            "$<$<BOOL:${def}>:-D$<JOIN:${def},;-D>>]==])\n")
    endforeach()
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/couches/drapeaux.cmake"
        CONTENT "set(cas [==[${cas}]==])\n${drapeaux}")

    add_test(NAME couches.inclusions
        COMMAND "${CMAKE_COMMAND}" "-DCOMPILATEUR=${CMAKE_CXX_COMPILER}"
                "-DDRAPEAUX=${CMAKE_BINARY_DIR}/couches/drapeaux.cmake"
                "-DDOSSIER=${CMAKE_BINARY_DIR}/couches"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VerifierCouches.cmake")
    set_tests_properties(couches.inclusions PROPERTIES TIMEOUT 300)
endfunction()
