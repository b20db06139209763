#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A look-and-feel that draws no rotary slider: the knob keeps an invisible slider for the mouse
    work and paints the dial itself. */
struct SansDessin : juce::LookAndFeel_V4
{
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override
    {
    }

    /** The one instance shared by every knob in the process. */
    static SansDessin& instance();
};
