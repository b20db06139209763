#pragma once

#include <juce_core/juce_core.h>

namespace marelo::rendu
{
/** Reads a state file for the hosted plug-in's setStateInformation. Two forms are accepted: the
    host-side state that --etat-sortie writes (the module's component and controller states), and the
    plug-in's own binary state (root "MARELO"), which is wrapped as the component state.
    Anything else is refused with a message, rather than silently ignored by the module. */
bool lireEtat (const juce::File& fichier, juce::MemoryBlock& etat, juce::String& erreur);
} // namespace marelo::rendu
