#pragma once

#include "Arguments.h"
#include "Releve.h"

#include <juce_graphics/juce_graphics.h>

namespace marelo::rendu
{
/** What a picture of a rendering is drawn from. */
struct Trace
{
    const juce::AudioBuffer<float>& entree;
    /** Lined up with the input (latency compensated). */
    const juce::AudioBuffer<float>& sortie;
    const Releve& releve;
    double taux = 48000.0;
    Transport transport;
};

/** The input's and the output's envelopes over time, the gain curve below them, and the beat grid
    (Tempo mode, while the host plays) or the side-chain's hits (Sidechain mode), in the window's
    light palette. */
juce::Image dessinerTrace (const Trace& trace, int largeur = 1200, int hauteur = 400);

/** Draws the picture and writes it as PNG, moved into place only when complete. */
bool ecrireImage (const juce::File& fichier, const Trace& trace, juce::String& erreur);
} // namespace marelo::rendu
