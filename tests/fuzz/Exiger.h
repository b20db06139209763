#pragma once

// Shared by the fuzz targets, with no framework: a property that does not hold ends the run at once,
// with a message saying which one, so that libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace fuzz
{
/** Aborts with "property violated: <propriete>" when the condition is false. */
inline void exiger (bool condition, const char* propriete)
{
    if (condition)
        return;
    std::fprintf (stderr, "\n*** property violated: %s\n", propriete);
    std::fflush (stderr);
    std::abort();
}
} // namespace fuzz
