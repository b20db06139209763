#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace marelo::rendu
{
/** Reads a mono or stereo audio file (WAV, AIFF, FLAC, Ogg). When tauxCible is above 0 and differs
    from the file's rate, the sound is resampled to it; taux receives the rate of the result.
    On error returns false and fills erreur. */
bool lireAudio (const juce::File& fichier, double tauxCible, juce::AudioBuffer<float>& tampon, double& taux,
                juce::String& erreur);

/** An output file written beside its destination and moved into place only when complete, so that a
    failed run leaves no half-written file (and an existing file untouched). */
class EcritureSure
{
public:
    explicit EcritureSure (const juce::File& cible);

    /** Writes a WAV file: 24-bit integers, or 32-bit floats. */
    bool ecrireWav (const juce::AudioBuffer<float>& tampon, double taux, bool flottant, juce::String& erreur);

    /** Writes raw bytes. */
    bool ecrireDonnees (const juce::MemoryBlock& donnees, juce::String& erreur);

    /** Moves the finished file onto its destination. */
    bool valider (juce::String& erreur);

private:
    bool destinationPossible (juce::String& erreur) const;

    juce::File cible;
    std::unique_ptr<juce::TemporaryFile> temporaire;
};
} // namespace marelo::rendu
