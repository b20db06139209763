#pragma once

#include <juce_core/juce_core.h>

namespace marelo::stress
{
/** The whole program: reads the command line (without the program name), sets the session up, runs
    it and writes the report. Returns the exit code described by --aide. */
int executer (const juce::StringArray& arguments);
} // namespace marelo::stress
