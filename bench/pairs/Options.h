#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace marelo::pairs
{
/** Everything the command line asks for. */
struct OptionsPairs
{
    bool aide = false;
    /** Measured rounds; each measures every plug-in once per case, in turn. */
    int rondes = 15;
    /** Audio played by each plug-in per round, in seconds. */
    double secondes = 1.0;
    std::vector<int> blocs{ 32, 64, 256 };
    /** Prints the ratios without judging them: for a short run on a shared machine. */
    bool nonJuge = false;
    /** Measures Marelo's LV2 too, as an extra column. */
    bool lv2 = true;
    /** Empty: the bundles built with the program. */
    juce::File vst3, bundleLv2;
    /** Another build of Marelo (VST3 or LV2) as one more column, to compare a change with the
        build before it in the same rounds. Empty: none. */
    juce::File autre;
};

/** Reads the command line (without the program name). On error returns false and fills erreur. */
bool analyserArguments (const juce::StringArray& arguments, OptionsPairs& options, juce::String& erreur);

/** The usage text printed by --aide: what the program does, its targets and exit codes. */
juce::String texteAide();
} // namespace marelo::pairs
