// marelo-pairs: Marelo's cost per frame beside its LV2 peers, in one host process (see --aide).
#include "Programme.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // The instances' network members stay off a user's leader.
    setenv ("SOLVANE_PORT_ESSAI", "29400", 0);
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return marelo::pairs::executer (arguments);
}
