#include "ListeParametres.h"

#include "Cles.h"

#include <cmath>

namespace solvane::reseau
{
juce::var listeParametres (const juce::AudioProcessor& processeur)
{
    juce::Array<juce::var> liste;

    for (auto* p : processeur.getParameters())
    {
        const auto* parametre = dynamic_cast<const juce::RangedAudioParameter*> (p);
        if (parametre == nullptr)
            continue;

        const auto& plage = parametre->getNormalisableRange();
        const float valeur = parametre->getValue();
        const float brut = plage.snapToLegalValue (plage.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, valeur)));

        auto texte = parametre->getCurrentValueAsText();
        const auto unite = parametre->getLabel();
        if (unite.isNotEmpty() && !texte.endsWith (unite))
            texte << ' ' << unite;

        auto* o = new juce::DynamicObject();
        o->setProperty (cles::id, parametre->getParameterID());
        o->setProperty (cles::nom, parametre->getName (40));
        o->setProperty (cles::valeur, valeur);
        o->setProperty (cles::brut, brut);
        o->setProperty (cles::texte, texte);
        o->setProperty (cles::pas, parametre->getNumSteps());
        liste.add (juce::var (o));
    }

    return liste;
}

void reglerNormalise (juce::RangedAudioParameter* parametre, float valeur)
{
    if (parametre == nullptr || std::isnan (valeur))
        return;

    // The host is told the value the parameter keeps once snapped to its steps: the host plays it
    // back into the next audio block, where the framework's wrapper sets again, from the audio
    // thread and under the listeners' locks, any value that differs from the parameter's own.
    const float legale =
        parametre->convertTo0to1 (parametre->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, valeur)));

    parametre->beginChangeGesture();
    parametre->setValueNotifyingHost (legale);
    parametre->endChangeGesture();
}

void reglerEnUnites (juce::RangedAudioParameter* parametre, float brut)
{
    if (parametre == nullptr || std::isnan (brut))
        return;

    const auto& plage = parametre->getNormalisableRange();
    const float dansPlage = plage.snapToLegalValue (juce::jlimit (plage.start, plage.end, brut));
    reglerNormalise (parametre, plage.convertTo0to1 (dansPlage));
}
} // namespace solvane::reseau
