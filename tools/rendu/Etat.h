#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marelo::rendu
{
/** Reads a state file as the plug-in's own binary state. Three forms are accepted, whichever format
    wrote them: the host-side state that --etat-sortie writes for a VST3 or an LV2 instance, and the
    plug-in's own binary state (root "MARELO"). Anything else is refused with a message, rather than
    silently ignored by the module. */
bool lireEtat (const juce::File& fichier, juce::MemoryBlock& etatPlugin, juce::String& erreur);

/** Restores the plug-in's own state into a hosted instance of either format. */
void appliquerEtat (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& etatPlugin);
} // namespace marelo::rendu
