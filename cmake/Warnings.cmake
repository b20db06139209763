# Strict warnings for our own sources only (the set JUCE recommends): they go on the targets made of
# our files (the engine, the layers, tools, tests, benchmarks), never on those that compile JUCE.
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

# Warnings for a target made of our sources only.
function(marelo_warnings target)
    target_compile_options(${target} PRIVATE ${MARELO_WARNINGS})
endfunction()
