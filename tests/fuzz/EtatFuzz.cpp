// Any bytes given as a saved state. A state that is taken, saved and taken again gives the same
// bytes; a state that is refused changes nothing, neither a parameter nor the drawn shape.

#include "Banc.h"
#include "LectureEtat.h"
#include "TexteForme.h"

#include <cmath>

using fuzz::exiger;
using fuzz::valeursDe;

namespace
{
juce::MemoryBlock etatDe (MareloProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

void charger (MareloProcessor& p, const juce::MemoryBlock& m)
{
    p.setStateInformation (m.getData(), static_cast<int> (m.getSize()));
}

/** A drawn shape is clean, and the tree's text says the same shape. */
void verifierForme (MareloProcessor& p)
{
    const auto points = p.lireFormePerso().points;
    exiger (points.size() >= 2 && points.size() <= marelo::maxPointsForme, "the shape has 2 to 32 points");
    exiger (points.front().x == 0.0f && points.back().x == 1.0f, "the shape runs from x = 0 to x = 1");
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& pt = points[i];
        exiger (pt.x >= 0.0f && pt.x <= 1.0f && pt.y >= 0.0f && pt.y <= 1.0f && pt.arrondi >= -1.0f &&
                    pt.arrondi <= 1.0f,
                "the shape's values are in range");
        exiger (i == 0 || points[i - 1].x <= pt.x, "the shape's points are sorted by x");
    }
    exiger (p.getArbre().state.getProperty ("formePerso").toString().toStdString() ==
                marelo::texteDePoints (points),
            "the tree's \"formePerso\" is the text of the current shape");
}

/** Whether a state is taken: readable binary XML (which refuses text that is not UTF-8 or nests too
    deep), a root element named after the tree's type in any case, no attribute given twice. */
bool estPris (const std::uint8_t* donnees, size_t taille)
{
    const auto xml = marelo::lireXmlEtat (donnees, static_cast<int> (taille));
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("MARELO") &&
           !marelo::repeteUnePropriete (juce::ValueTree::fromXml (*xml));
}

/** The state every input is tried against: every parameter and the shape away from their defaults,
    so that a change made by a refused state would show. */
const juce::MemoryBlock& etatDeDepart()
{
    static const juce::MemoryBlock etat = []
    {
        auto& p = fuzz::processeur();
        const std::pair<const char*, float> valeurs[] = {
            { "quantite", 37 }, { "forme", 6 },  { "vitesse", 4 }, { "ternaire", 1 }, { "mode", 1 },
            { "seuil", -41 },   { "ecoute", 1 }, { "bande", 1 },   { "bas", 230 },    { "haut", 4560 }
        };
        for (auto [id, v] : valeurs)
        {
            auto* parametre = p.getArbre().getParameter (id);
            parametre->setValueNotifyingHost (parametre->convertTo0to1 (v));
        }
        p.definirFormePerso ({ { 0, 0.2f, 0.5f }, { 0.4f, 0.9f, -0.3f }, { 1, 1, 0 } }, false);
        return etatDe (p);
    }();
    return etat;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    etatDeDepart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, size_t taille)
{
    if (taille > static_cast<size_t> (std::numeric_limits<int>::max()))
        return -1;

    auto& p = fuzz::processeur();
    const auto& depart = etatDeDepart();

    charger (p, depart);
    exiger (etatDe (p) == depart, "a saved state taken back saves the same bytes");
    const auto valeursAvant = valeursDe (p);
    const auto formeAvant = p.lireFormePerso().points;

    p.setStateInformation (donnees, static_cast<int> (taille));

    const bool pris = estPris (donnees, taille);

    const auto apres = etatDe (p);
    if (!pris)
    {
        exiger (apres == depart, "a refused state leaves the saved state as it was");
        exiger (valeursDe (p) == valeursAvant, "a refused state leaves every parameter as it was");
        exiger (p.lireFormePerso().points == formeAvant, "a refused state leaves the drawn shape as it was");
        return 0;
    }

    fuzz::verifierParametres (p);
    verifierForme (p);

    charger (p, apres);
    exiger (etatDe (p) == apres, "a state taken, saved and taken again saves the same bytes");
    fuzz::verifierParametres (p);
    verifierForme (p);
    return 0;
}
