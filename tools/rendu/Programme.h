#pragma once

#include "Arguments.h"

#include <juce_core/juce_core.h>

namespace marelo::rendu
{
/** Exit codes of the command-line tool. */
enum CodeSortie
{
    succes = 0,
    echecRendu = 1,  ///< a file, the module or the rendering failed
    mauvaisUsage = 2 ///< the command line is wrong
};

/** Runs the tool on its arguments (without the program name), printing to the standard streams.
    Must be called on the message thread, with JUCE initialised. */
int executer (const juce::StringArray& arguments);

/** The bundle the tool was built with, or an empty file when it was built without one. */
juce::File bundleParDefaut();
} // namespace marelo::rendu
