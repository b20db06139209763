# MARELO_FUZZ builds the libFuzzer targets of tests/fuzz. libFuzzer comes with clang only, and the
# targets check memory and undefined behaviour as they go, so the whole build (JUCE included, compiled
# once in the plug-in's shared code) gets coverage instrumentation and the address sanitizer set.
if(NOT MARELO_FUZZ)
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MARELO_FUZZ needs clang, which brings libFuzzer (found ${CMAKE_CXX_COMPILER_ID}): "
                        "configure a separate build with -DCMAKE_C_COMPILER=clang-14 "
                        "-DCMAKE_CXX_COMPILER=clang++-14, as scripts/fuzz.sh does")
endif()

if(MARELO_SANITIZER STREQUAL "")
    set(MARELO_SANITIZER address)
elseif(NOT MARELO_SANITIZER STREQUAL "address")
    message(FATAL_ERROR "MARELO_FUZZ runs with the address sanitizer: leave MARELO_SANITIZER empty")
endif()

# Line tables only: enough for the stack traces of a finding, far cheaper to build than full debug data.
add_compile_options(-fsanitize=fuzzer-no-link -gline-tables-only)
