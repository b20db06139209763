#pragma once

#include <juce_core/juce_core.h>

namespace marelo::pairs
{
/** Runs the measuring program on its arguments (without the program name). Message thread, JUCE
    initialised. Returns the exit code: 0, 1 when a target is missed, 2 for a bad command line, 3 when
    a plug-in cannot be loaded. */
int executer (const juce::StringArray& arguments);
} // namespace marelo::pairs
