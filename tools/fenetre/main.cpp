// marelo-fenetre: opens the built VST3 module's editor in a real window and captures it (see --aide).
#include "ProgrammeFenetre.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The VST3 hosting and the window need JUCE's message thread: this one.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return marelo::fenetre::executer (arguments);
}
