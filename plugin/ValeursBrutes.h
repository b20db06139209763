#pragma once

#include "Moteur.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace marelo
{
/** The ten parameters' raw plain values, each found once by its id when the processor is built, so
    that the audio thread reads them by name and never looks anything up. */
class ValeursBrutes
{
public:
    /** Finds every parameter of the layout in the tree; a missing one fails as valeurBruteDe says. */
    explicit ValeursBrutes (juce::AudioProcessorValueTreeState& arbre);

    /** The engine's settings for one block: numbers as they are (the engine's default when not
        finite), choices rounded half away from zero, switches on above one half. Takes no lock and
        allocates nothing. */
    Moteur::Reglages reglages() const noexcept;

private:
    std::atomic<float>& quantite;
    std::atomic<float>& forme;
    std::atomic<float>& vitesse;
    std::atomic<float>& ternaire;
    std::atomic<float>& mode;
    std::atomic<float>& seuil;
    std::atomic<float>& ecoute;
    std::atomic<float>& bande;
    std::atomic<float>& bas;
    std::atomic<float>& haut;
};
} // namespace marelo
