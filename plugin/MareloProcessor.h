#pragma once

#include "Parametres.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The plug-in's audio processor: identity, buses, parameters, preparation and track information. */
class MareloProcessor : public juce::AudioProcessor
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
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;

    //==============================================================================
    /** The parameter tree ("MARELO"): the ten parameters and the drawn shape's text. */
    juce::AudioProcessorValueTreeState& getArbre() noexcept { return arbre; }

    /** The last track name the host gave, empty until it gives one. */
    juce::String getNomPiste() const;

    /** Tempo last reported by the host (120 when it gives none). */
    std::atomic<double> bpmHote{ 120.0 };
    /** The host gave a position and says it is playing. */
    std::atomic<bool> hoteEnLecture{ false };

private:
    static BusesProperties busesMarelo();

    juce::AudioProcessorValueTreeState arbre;

    /** Raw plain values, looked up once so the audio thread never searches by id. */
    std::array<std::atomic<float>*, marelo::ids::tous.size()> valeurs{};

    juce::CriticalSection verrouPiste;
    juce::String nomPiste;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MareloProcessor)
};
