#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marelo::rendu
{
/** The hosted parameter with this id ("quantite", "forme"...), or nullptr. */
juce::AudioProcessorParameter* trouverParametre (juce::AudioPluginInstance& plugin, const juce::String& id);

/** The normalised value of a parameter given in its own units. Continuous parameters take a number
    converted by the plug-in's own text parsing, refused outside the range the plug-in shows;
    choices and switches take an index (forme=6, ternaire=1) or one of their texts (forme=Perso).
    On error returns false and fills erreur. */
bool valeurNormalisee (const juce::AudioProcessorParameter& parametre, const juce::String& texte,
                       float& valeur, juce::String& erreur);

/** The current value of "id" in the plug-in's own units, read from the text it shows ("-24 dB" gives
    -24, "1,5 kHz" 1500); for a choice or a switch, its index. False when there is no such parameter
    or its text is not a number. */
bool valeurActuelle (juce::AudioPluginInstance& plugin, const juce::String& id, double& valeur);

/** Sets "id" to "valeur" on the hosted plug-in, as a host's automation would. */
bool appliquerReglage (juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& valeur,
                       juce::String& erreur);
} // namespace marelo::rendu
