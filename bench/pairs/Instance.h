#pragma once

#include "Cas.h"
#include "Source.h"
#include "TeteLecture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marelo::pairs
{
/** One plug-in loaded as a host loads it, set for its use and prepared for one block size, that
    plays the shared source from where it last stopped, the host playing at 120 BPM. */
class Instance
{
public:
    /** Message thread. nullptr and erreur filled when it cannot be loaded, laid out or set. */
    static std::unique_ptr<Instance> charger (const Concurrent&, double taux, int tailleBloc,
                                              juce::String& erreur);

    ~Instance();

    /** Plays `trames` frames (rounded up to whole blocks) and returns the wall-clock time per
        frame, in nanoseconds, of the whole loop: copying each block in and the plug-in's call. */
    double mesurer (const Source&, int trames);

    /** "2 entrees + 2 side-chain -> 2 sorties, latence 288". */
    juce::String description() const;

private:
    Instance (std::unique_ptr<juce::AudioPluginInstance>, double taux, int tailleBloc);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    rendu::TeteLecture tete;
    juce::AudioBuffer<float> tampon;
    juce::MidiBuffer midi;
    int tailleBloc;
    int canauxSidechain = 0;
    int premierSidechain = 0;
    /** The side-chain channels get the kick train; otherwise silence. */
    bool kick = false;
    int position = 0;
};
} // namespace marelo::pairs
