#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marelo::fenetre
{
/** What the display shows where a component is on screen, read back from the display server: the
    pixels of every window there, including windows that other code (a plug-in's own framework)
    embeds in it, which a component snapshot cannot see. The part outside the screen is cut off and
    reported in avertissement. Only on X11 (Linux); elsewhere it fails.
    On error returns false and fills erreur. */
bool capturerEcran (const juce::Component& composant, juce::Image& image, juce::String& avertissement,
                    juce::String& erreur);
} // namespace marelo::fenetre
