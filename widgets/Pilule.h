#pragma once

#include "MareloEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A pill-shaped push button, outlined or filled with the accent gradient; it fires on release. */
class MareloEditor::Pilule : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Pilule (const juce::String& libelle);

    /** Called when a press is released over the pill; may be empty. */
    std::function<void()> surClic;

    /** Filled style (accent gradient) instead of the outlined one. */
    bool pleine = false;

    bool estSurvolee() const noexcept { return survolee; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String libelle;
    bool survolee = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pilule)
};
