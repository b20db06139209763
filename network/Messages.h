#pragma once

#include <juce_core/juce_core.h>

namespace solvane::reseau
{
/** What a member announces about itself in "bonjour". */
struct Presentation
{
    juce::String id, plugin, role, version, piste, logiciel;
};

/** "bonjour": type, id, plugin, role, version, piste, logiciel, parametres (in that order). */
juce::var messageBonjour (const Presentation& qui, const juce::var& parametres);

/** "parametres": type, then the parameter list. */
juce::var messageParametres (const juce::var& parametres);

/** "piste": type, then the new track name. */
juce::var messagePiste (const juce::String& piste);

/** "bienvenue": the type alone. */
juce::var messageBienvenue();

/** "regler" with a value in the parameter's own units. */
juce::var messageReglerBrut (const juce::String& parametre, double brut);

/** "regler" with a normalised value. */
juce::var messageReglerValeur (const juce::String& parametre, double valeur);
} // namespace solvane::reseau
