#pragma once

#include "Arguments.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace marelo::rendu
{
/** How a sound is run through the plug-in. */
struct Deroulement
{
    double taux = 48000.0;
    int tailleBloc = 512;
    Transport transport;
    /** Drops the plug-in's latency from the start and renders as much more at the end, so that the
        output lines up with the input and has its length. */
    bool compenserLatence = true;
    /** Told the fraction done (0 to 1) after each block; may be empty. */
    std::function<void (double)> progression;
};

/** The output of a rendering. */
struct Resultat
{
    juce::AudioBuffer<float> audio;
    /** The latency the plug-in reported, in samples. */
    int latence = 0;
};

/** Sets the plug-in's buses from the sound (main bus mono or stereo as entree; the "Sidechain" bus
    enabled with the side-chain's channel count, or disabled without one), prepares it and runs the
    whole sound through it block by block, with a play head that follows the transport. The side-chain
    is cut or padded with silence to the input's length. Parameters and state are left as they are.
    Must be called on the message thread. On error returns false and fills erreur. */
bool rendre (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& entree,
             const juce::AudioBuffer<float>* sidechain, const Deroulement& deroulement, Resultat& resultat,
             juce::String& erreur);
} // namespace marelo::rendu
