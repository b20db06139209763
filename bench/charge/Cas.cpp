/*
 * Names the load-test cases and lists them in a fixed order. Cas::nom gives the text that the
 * --cas filters search and the results table prints, so renaming a scenario here also changes
 * which filters match.
 */
#include "Cas.h"

namespace marelo::charge
{
juce::String nomScenario (Scenario s)
{
    // There is no default branch, so a compiler that checks enum switches can point out a scenario
    // added without a name. A value outside the enum gets an empty string.
    switch (s)
    {
        case Scenario::tempoLecture:
            return "tempo-lecture";
        case Scenario::tempoArret:
            return "tempo-arret";
        case Scenario::sidechainCoups:
            return "sidechain-coups";
        case Scenario::sidechainSansEntree:
            return "sidechain-sans-entree";
        case Scenario::perso32:
            return "perso32";
        case Scenario::perso32Glisser:
            return "perso32-glisser";
        case Scenario::sansFenetre:
            return "sans-fenetre";
        case Scenario::fenetreVide:
            return "fenetre-vide";
    }
    return {};
}

juce::String Cas::nom() const
{
    return nomScenario (scenario) + " " + juce::String (largeur) + "x" + juce::String (hauteur) + " x" +
           juce::String (echelle);
}

std::vector<Cas> tousLesCas()
{
    struct Taille
    {
        int l, h;
        float e;
    };
    const Taille tailles[] = {
        { 720, 610, 1.0f }, { 1300, 900, 1.0f }, { 620, 510, 2.0f }, { 1300, 900, 2.0f }
    };
    const Scenario scenarios[] = { Scenario::tempoLecture,   Scenario::tempoArret,
                                   Scenario::sidechainCoups, Scenario::sidechainSansEntree,
                                   Scenario::perso32,        Scenario::perso32Glisser };

    std::vector<Cas> liste{ { Scenario::sansFenetre, 720, 610, 1.0f },
                            { Scenario::fenetreVide, 720, 610, 1.0f } };
    // Size is the outer loop: the six scenarios run at one size before the next, 4 * 6 = 24 cases
    // after the two without the editor, 26 in all.
    for (const auto& t : tailles)
        for (const auto s : scenarios)
            liste.push_back ({ s, t.l, t.h, t.e });
    return liste;
}
} // namespace marelo::charge
