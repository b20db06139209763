#pragma once

#include "MareloEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look-and-feel: JUCE's own components in the window (tooltips, pop-up menus, text
    fields) take their colours from it, and it draws the corner resizer. */
struct MareloEditor::Look : juce::LookAndFeel_V4
{
    /** First and second line of each resizer pair; transparent until the first theme. */
    juce::Colour resizerPremier, resizerSecond;

    /** Installs the light theme: LookAndFeel_V4's light scheme, the light palette as current,
        the palette's tooltip, menu and selection colours, and the resizer colours. */
    void appliquerTheme();

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
