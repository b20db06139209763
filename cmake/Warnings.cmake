# Strict warnings for our own sources only (the set JUCE recommends). JUCE's module sources are
# compiled inside the same targets, so on those targets the flags go on our files, not the target.
if(MSVC)
    set(MARELO_WARNINGS /W4)
else()
    set(MARELO_WARNINGS
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter
        -Wsign-compare -Wsign-conversion -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough
        -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls
        -Wno-strict-overflow -Wshadow -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant)
    # GCC only: clang has no such warning and would warn about the option itself.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND MARELO_WARNINGS -Wno-maybe-uninitialized)
    endif()
endif()

# Warnings for a target made of our sources only (the engine, its tests and benchmarks).
function(marelo_warnings target)
    target_compile_options(${target} PRIVATE ${MARELO_WARNINGS})
endfunction()

# Adds our sources to a target that also compiles JUCE, with warnings on our files only.
function(marelo_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set(files)
    foreach(f IN LISTS ARGN)
        get_filename_component(abs "${f}" ABSOLUTE)
        list(APPEND files "${abs}")
    endforeach()
    set_source_files_properties(${files} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${MARELO_WARNINGS}")
endfunction()
