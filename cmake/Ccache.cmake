# Use ccache when present: rebuilding JUCE is the bulk of a clean build.
find_program(MARELO_CCACHE ccache)
if(MARELO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${MARELO_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${MARELO_CCACHE}")
endif()
