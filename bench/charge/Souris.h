#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace marelo::charge
{
/** A hand on the mouse, through the display server (X11's test extension), so the window receives
    the same events as from a real mouse: it presses the left button on a point, moves up and down
    between two screen points with one movement every 8 ms, and lets go when stopped. Runs on its
    own thread with its own display connection, so the measured thread does none of this work. */
class Souris : private juce::Thread
{
public:
    Souris (juce::Point<int> depart, juce::Point<int> arrivee);
    ~Souris() override;

    /** Starts the gesture; false with a message when the display or its test extension is missing. */
    bool commencer (juce::String& erreur);

    /** Ends the gesture (button released) and waits for the thread. */
    void terminer();

private:
    void run() override;

    juce::Point<int> depart, arrivee;
    void* ecran = nullptr;
};
} // namespace marelo::charge
