#pragma once

#include <juce_core/juce_core.h>

namespace marelo::charge
{
/** Runs the measuring program on its arguments (without the program name): one line per case, then
    the table. Message thread, JUCE initialised. Returns the exit code: 0, 1 when a case failed,
    2 for a bad command line. */
int executer (const juce::StringArray& arguments);
} // namespace marelo::charge
