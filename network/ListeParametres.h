#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvane::reseau
{
/** The parameter list sent to the leader: one object per ranged parameter of the processor, in its
    order, with "id", "nom", "valeur", "brut", "texte" and "pas". Reads values only, from any thread. */
juce::var listeParametres (const juce::AudioProcessor& processeur);

/** Sets a parameter from a normalised value (clamped to 0..1, then snapped to the parameter's legal
    values) as one complete gesture that the host sees like a user's change; the host learns the
    value the parameter keeps. Nothing happens for a null parameter or a value that is not a number. */
void reglerNormalise (juce::RangedAudioParameter* parametre, float valeur);

/** Sets a parameter from a value in its own units: clamped to the range, snapped to a legal value,
    then set like reglerNormalise. */
void reglerEnUnites (juce::RangedAudioParameter* parametre, float brut);
} // namespace solvane::reseau
