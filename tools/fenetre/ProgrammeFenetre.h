#pragma once

#include <juce_core/juce_core.h>

namespace marelo::fenetre
{
/** Exit codes of the command-line tool. */
enum CodeSortie
{
    succes = 0,
    echec = 1,       ///< the module, the display, the capture or the file failed
    mauvaisUsage = 2 ///< the command line or a setting is wrong
};

/** Runs the tool on its arguments (without the program name), printing to the standard streams.
    Must be called on the message thread, with JUCE initialised. */
int executer (const juce::StringArray& arguments);
} // namespace marelo::fenetre
