// marelo-charge-fenetre: what the plug-in's window costs the host's message thread (see --aide).
#include "ProgrammeCharge.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // The instances' network members stay off a user's leader.
    setenv ("SOLVANE_PORT_ESSAI", "29200", 0);
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return marelo::charge::executer (arguments);
}
