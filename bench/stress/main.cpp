// marelo-stress: a busy session's worth of instances of the built VST3 module in one process, with
// the audio thread watched for allocations and lock waits (see --aide). Run by hand for long sessions;
// CTest runs a short one.
#include "Programme.h"

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return marelo::stress::executer (arguments);
}
