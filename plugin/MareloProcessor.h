#pragma once

#include "FormePerso.h"
#include "Membre.h"
#include "Moteur.h"
#include "Parametres.h"
#include "ValeursBrutes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The plug-in's audio processor: identity, buses, parameters, block processing through the dip
    engine, saved state, the drawn shape and the track information. */
class MareloProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions
{
public:
    MareloProcessor();
    ~MareloProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Marelo"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    /** A fresh start at the prepared rate, nothing of the sound before it left: hosts call it when they
        stop and restart processing. Allocates nothing; never while processBlock runs. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;

    /** A VST3 host hands over its application interface: its name becomes the host's. */
    void setIHostApplication (Steinberg::FUnknown* hote) override;

    /** The host's own name, as it gives it (empty when it gives none): the host is then known by it,
        rather than by the file name of the program the plug-in runs in, for the clock (estArdour)
        and for the description the network member sends (the name itself, or JUCE's description of
        the program when the host gave no name). Message thread; never the audio thread. */
    void connaitreHote (const juce::String& nomDonne);

    /** The host gives the position of the audio leaving the plug-in, as Ardour does. */
    bool positionEnSortie() const noexcept { return positionEnSortie_.load(); }

    //==============================================================================
    /** The parameter tree ("MARELO"): the ten parameters and the drawn shape's text. */
    juce::AudioProcessorValueTreeState& getArbre() noexcept { return arbre; }

    /** Cleans a drawn shape, makes it the current one, rebuilds the engine's table and writes its
        text into the tree ("formePerso"); with prevenirHote the host learns that the state changed.
        Message thread or the host's state thread, never the audio thread. */
    void definirFormePerso (std::vector<marelo::PointForme> points, bool prevenirHote);

    /** A copy of the current drawn shape. */
    marelo::FormePerso lireFormePerso() const;

    /** The dip engine, for its read-outs and its look-ahead. */
    const marelo::Moteur& getMoteur() const noexcept { return moteur; }

    /** The last track name the host gave, empty until it gives one. */
    juce::String getNomPiste() const;

    /** The network member: this instance's link to a leader on the same computer. */
    solvane::reseau::Membre& getMembre() noexcept { return membre; }

    /** Tempo last reported by the host (120 when it gives none). */
    std::atomic<double> bpmHote{ 120.0 };
    /** The host gave a position and says it is playing. */
    std::atomic<bool> hoteEnLecture{ false };

    // Written by the audio thread, read by the window: they must never take a lock.
    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<bool>::is_always_lock_free);

private:
    static BusesProperties busesMarelo();
    void brancherMembre();
    /** Makes a cleaned list the current shape: the list, the engine's table and the tree's text.
        The caller holds verrouEtat. */
    void installerForme (std::vector<marelo::PointForme> propres);

    juce::AudioProcessorValueTreeState arbre;
    marelo::Moteur moteur;
    /** Declared after the tree and the engine: destroyed first, so its thread stops calling the
        parameter hooks before the parameters go. */
    solvane::reseau::Membre membre{ "Marelo", "plugin", JucePlugin_VersionString };

    /** Tells the member of every parameter change, so that the leader hears of it at once. The
        parameters' listeners run on the message thread (the formats' wrappers hand the host's
        automation over to it), never on the audio thread. */
    struct EcouteParametres final : juce::AudioProcessorParameter::Listener
    {
        explicit EcouteParametres (solvane::reseau::Membre& m)
            : membre (m)
        {
        }
        void parameterValueChanged (int, float) override { membre.signalerChangement(); }
        void parameterGestureChanged (int, bool) override {}
        solvane::reseau::Membre& membre;
    } ecouteParametres{ membre };

    /** The parameters' raw values, found by id once the tree exists. */
    const marelo::ValeursBrutes valeurs{ arbre };

    /** The host gives the position of the audio leaving the plug-in (its block's start less the
        latency) rather than that of the audio entering it, as JUCE's hosting and most hosts do:
        Ardour does. Known from the program's name until the host gives its own. */
    std::atomic<bool> positionEnSortie_{ false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    /** Guards the tree as a whole: a save's copy, a restore's replacement and the shape's text in it,
        so that a save holds the shape that goes with its parameters; also keeps table rebuilds from
        two threads apart. A restore holds it while the framework calls the parameters' listeners:
        the window's painting and mouse moves never take it (a drag that changes the shape may wait
        for a restore to end). Never taken by the audio thread. */
    juce::CriticalSection verrouEtat;
    /** Guards the current point list only. Held just to copy or swap a list of at most 32 points,
        with nothing called out under it, so the window's painting and mouse moves never wait on it
        for long. Taken inside verrouEtat, never around it. Never taken by the audio thread. */
    juce::CriticalSection verrouForme;
    std::vector<marelo::PointForme> formePerso;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MareloProcessor)
};
