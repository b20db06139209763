#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marelo::fenetre
{
/** Runs blocs blocks of 512 samples at 48 kHz through the plug-in, as a playing host would: a
    sustained chord on the main input and a kick on every beat at 120 BPM on the side-chain, placed so
    that the last block ends just after a kick, while the dip it starts is deep and the side-chain
    level high. Must be called on the message thread. On error returns false and fills erreur. */
bool alimenter (juce::AudioPluginInstance& plugin, int blocs, juce::String& erreur);
} // namespace marelo::fenetre
