#pragma once

#include "MareloProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in window. Its look-and-feel and its controls are nested here; each one is defined in
    its own file pair under widgets/. */
class MareloEditor : public juce::AudioProcessorEditor
{
public:
    struct Look;
    class Bouton;
    class Pilule;
    class Interrupteur;
    class Segments;
    class Formes;
    class Zone;
    class PanneauNom;

    explicit MareloEditor (MareloProcessor&);
    ~MareloEditor() override;

    void paint (juce::Graphics&) override;

private:
    MareloProcessor& processeur;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MareloEditor)
};
