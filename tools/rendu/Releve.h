#pragma once

#include "Rendu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace marelo::rendu
{
/** What the picture of a rendering shows, besides the sounds: the gain the plug-in applied and what
    set its dips going. */
struct Releve
{
    /** The gain on each sample of the output, from 0 to 1 (empty when it could not be measured). */
    std::vector<float> gain;
    /** Sidechain mode: where the side-chain's hits fall, in samples; otherwise the beat grid of the
        transport is drawn. */
    bool modeSidechain = false;
    std::vector<int> coups;
};

/** Measures the gain a freshly loaded instance applies, with the same settings, state, side-chain
    and transport as the rendering: it renders a steady probe instead of the input (a constant level
    when the dip takes the whole sound; a sine at the band's geometric centre when it takes one band
    only) and divides by its level. Reads the mode, the threshold and the listening choice from the
    instance and finds the side-chain's hits with the engine's own detector. */
bool relever (juce::AudioPluginInstance& plugin, int nbEchantillons, int nbCanaux,
              const juce::AudioBuffer<float>* sidechain, const Deroulement& deroulement, Releve& releve,
              juce::String& erreur);
} // namespace marelo::rendu
