#pragma once

#include "Moteur.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace marelo
{
/** The ten parameters' plain values, each parameter found once by its id when the processor is
    built, so that the audio thread reads them by name and never looks anything up. Read from the
    parameters themselves, which hold a value the moment it is set on any thread: a host's
    automation reaches the parameter on the audio thread, and its listeners (the value tree among
    them) only later, on the message thread. */
class ValeursBrutes
{
public:
    /** Finds every parameter of the layout in the tree; a missing one fails as parametreDe says. */
    explicit ValeursBrutes (juce::AudioProcessorValueTreeState& arbre);

    /** The engine's settings for one block: numbers as they are (the engine's default when not
        finite), choices rounded half away from zero, switches on above one half. Takes no lock and
        allocates nothing. From one thread at a time (the audio thread): it keeps the last values
        it converted. */
    Moteur::Reglages reglages() const noexcept;

private:
    static constexpr std::size_t nombre = 10;
    using Normalises = std::array<float, nombre>;

    /** The settings from the ten normalised values, in the order of the members below. */
    Moteur::Reglages convertir (const Normalises&) const noexcept;

    // Most blocks find every value as the last block left it: they reuse its settings and skip the
    // ten conversions, the dearer half of the reading (several go through function objects).
    mutable Normalises derniers{};
    mutable Moteur::Reglages derniersReglages;
    mutable bool dejaLu = false;

    const juce::RangedAudioParameter& quantite;
    const juce::RangedAudioParameter& forme;
    const juce::RangedAudioParameter& vitesse;
    const juce::RangedAudioParameter& ternaire;
    const juce::RangedAudioParameter& mode;
    const juce::RangedAudioParameter& seuil;
    const juce::RangedAudioParameter& ecoute;
    const juce::RangedAudioParameter& bande;
    const juce::RangedAudioParameter& bas;
    const juce::RangedAudioParameter& haut;
};
} // namespace marelo
