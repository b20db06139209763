#pragma once

#include "TeteLecture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace marelo::charge
{
/** A host's audio thread without a sound card: blocks of 512 samples at 48 kHz run through the
    plug-in at the pace a card would ask for them, with a play head at 120 BPM. The main input plays
    a sustained chord, the side-chain (when asked for) a kick on every beat; both loop. */
class LecteurTempsReel : private juce::Thread
{
public:
    static constexpr double taux = 48000.0;
    static constexpr int tailleBloc = 512;

    /** Sets the buses (main stereo; side-chain stereo with the kicks, or disabled) and prepares the
        plug-in. Message thread. On error returns false and fills erreur. */
    bool preparer (juce::AudioPluginInstance& plugin, bool enLecture, bool coups, juce::String& erreur);

    LecteurTempsReel();
    ~LecteurTempsReel() override;

    /** Starts and stops playing; arreter() also releases the plug-in's resources. */
    void demarrer();
    void arreter();

    /** The audio thread's processor time so far, in seconds, as of its last block. */
    double tempsProcesseur() const noexcept { return cpu.load (std::memory_order_relaxed); }

private:
    void run() override;

    juce::AudioPluginInstance* plugin = nullptr;
    std::unique_ptr<rendu::TeteLecture> tete;
    juce::AudioBuffer<float> accord, kick, bloc;
    bool avecCoups = false;
    int position = 0;
    std::atomic<double> cpu{ 0.0 };
};
} // namespace marelo::charge
