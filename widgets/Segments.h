#pragma once

#include "MareloEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A pill-shaped bar of equal segments, one per choice of a parameter; index i is the parameter's
    value i in its own units. The selection only ever mirrors the parameter. */
class MareloEditor::Segments : public juce::Component, public juce::SettableTooltipClient
{
public:
    Segments (juce::RangedAudioParameter& parametre, const juce::StringArray& libelles,
              std::function<void()> surChangement = {});

    int getSelection() const noexcept { return selection; }
    int getSurvol() const noexcept { return survol; }

    /** Asks for segment i as one complete gesture, as a click on it does; the selection follows
        when the parameter reports the change. */
    void choisir (int i);

    /** While inactive the bar shows no hover, ignores clicks and is drawn faded. */
    void definirActif (bool actif);
    bool estActif() const noexcept { return actif; }

    /** Index of the segment under x (any x maps to one of the segments), -1 without labels. */
    int indexSous (int x) const noexcept;

    /** The inner pill of segment i, where it is filled and labelled. */
    juce::Rectangle<float> pilule (int i) const noexcept;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void changement (float valeur);

    int selection = 0;
    juce::StringArray libelles;
    std::function<void()> surChangement;
    juce::ParameterAttachment attache;
    int survol = -1;
    bool actif = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segments)
};
