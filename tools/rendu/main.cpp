// marelo-rendu: runs audio files through the built VST3 module offline (see --aide).
#include "Programme.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The VST3 hosting needs JUCE's message thread: this one.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return marelo::rendu::executer (arguments);
}
