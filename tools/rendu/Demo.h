#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace marelo::rendu
{
/** The demo's generated sounds, of the same length. */
struct BoucleDemo
{
    /** A sustained minor chord, stereo, faded in and out. */
    juce::AudioBuffer<float> accord;
    /** A kick on every beat, mono, for the side-chain. */
    juce::AudioBuffer<float> kick;
};

/** Generates mesures bars of 4/4 at bpm. */
BoucleDemo genererBoucle (double taux, double bpm, int mesures);
} // namespace marelo::rendu
