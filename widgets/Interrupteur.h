#pragma once

#include "MareloEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An on/off pill bound to a boolean parameter. The parameter is the only source of truth: a click
    asks for the opposite value and the display follows when the parameter reports it. */
class MareloEditor::Interrupteur : public juce::Component, public juce::SettableTooltipClient
{
public:
    Interrupteur (juce::RangedAudioParameter& parametre, const juce::String& libelle,
                  std::function<void()> surChangement = {});

    bool estAllume() const noexcept { return allume; }
    bool estSurvole() const noexcept { return survole; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void changement (float valeur);

    bool allume = false;
    juce::String libelle;
    std::function<void()> surChangement;
    juce::ParameterAttachment attache;
    bool survole = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Interrupteur)
};
