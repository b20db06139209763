#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Paints widgets off-screen and writes each picture as a PNG file into one folder. */
class Planche
{
public:
    explicit Planche (const juce::File& dossier);

    /** Writes `nom`@1x.png and `nom`@2x.png: the component painted with its children at scale 1
        and 2. Returns false when a file could not be written. */
    bool photographier (juce::Component& c, const juce::String& nom);

    /** Puts the pointer over a point of the component (enter, then move), as the mouse would. */
    static void survoler (juce::Component& c, juce::Point<int> point);

    /** Takes the pointer away from the component. */
    static void quitter (juce::Component& c);

    int getEcrits() const noexcept { return ecrits; }
    int getEchecs() const noexcept { return echecs; }

private:
    juce::File dossier;
    int ecrits = 0, echecs = 0;
};
