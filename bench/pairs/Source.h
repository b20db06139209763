#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace marelo::pairs
{
/** The audio every plug-in is fed, the same for all: a loop whose length is a whole number of
    blocks of any size measured, so that a block never straddles its end. */
struct Source
{
    /** Music-like, stereo: a chord, the kick and a little noise for the highs. */
    juce::AudioBuffer<float> principal;
    /** A kick on every beat, stereo, for the side-chain inputs. */
    juce::AudioBuffer<float> sidechain;

    int longueur() const { return principal.getNumSamples(); }
};

/** Two bars at 120 BPM, generated the same on every run. */
Source genererSource (double taux);
} // namespace marelo::pairs
