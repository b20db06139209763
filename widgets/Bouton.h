#pragma once

#include "MareloEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The knob: an invisible rotary slider takes the mouse while the knob paints a 270° dial with its
    label, value and sub-label underneath, always in the dark palette. */
class MareloEditor::Bouton : public juce::Component
{
public:
    /** Binds to parameter `id` of `arbre`, which must exist. */
    Bouton (juce::AudioProcessorValueTreeState& arbre, const juce::String& id, const juce::String& libelle,
            const juce::String& sousLibelle, const juce::String& suffixe);
    ~Bouton() override;

    /** Formats the value line; empty shows the rounded value followed by the suffix. */
    std::function<juce::String (double)> texteValeur;

    /** Enables or disables the knob; a disabled knob ignores the mouse and is drawn faded. */
    void definirActif (bool actif);
    bool estActif() const noexcept { return actif; }

    /** The child that takes the mouse. */
    juce::Slider& getSlider() noexcept { return slider; }

    /** The text of the value line for the slider's current value. */
    juce::String texteDeLaValeur() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Slider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attache;
    juce::String libelle, sousLibelle, suffixe;
    bool actif = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bouton)
};
