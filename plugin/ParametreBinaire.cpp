/*
 * Holds a switch as one atomic float: the constructor and setValue write only 0 or 1 into it, so
 * getValue returns it as it is, and texts are converted to and from the same two ends.
 */
#include "ParametreBinaire.h"

namespace marelo
{
ParametreBinaire::ParametreBinaire (const juce::ParameterID& id, const juce::String& nom, bool defaut_)
    : RangedAudioParameter (id, nom)
    , valeur (defaut_ ? 1.0f : 0.0f)
    , defaut (defaut_ ? 1.0f : 0.0f)
{
}

float ParametreBinaire::getValue() const
{
    return valeur.load (std::memory_order_relaxed);
}

void ParametreBinaire::setValue (float nouvelle)
{
    valeur.store (extremite (nouvelle), std::memory_order_relaxed);
}

float ParametreBinaire::getDefaultValue() const
{
    return defaut;
}

juce::String ParametreBinaire::getText (float normalise, int) const
{
    return extremite (normalise) > 0.5f ? TRANS ("On") : TRANS ("Off");
}

float ParametreBinaire::getValueForText (const juce::String& texte) const
{
    const auto t = texte.toLowerCase();
    for (const auto* oui : { "on", "yes", "true" })
        if (t == TRANS (oui))
            return 1.0f;
    for (const auto* non : { "off", "no", "false" })
        if (t == TRANS (non))
            return 0.0f;
    // Text matching none of these words is read as a whole number: "2" gives 1, while "0" or "abc"
    // gives 0.
    return texte.getIntValue() != 0 ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& ParametreBinaire::getNormalisableRange() const
{
    // Static because callers receive a reference, which must outlive this call.
    static const juce::NormalisableRange<float> plage (0.0f, 1.0f, 1.0f);
    return plage;
}
} // namespace marelo
