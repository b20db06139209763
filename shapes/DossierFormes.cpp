/*
 * Places shape files under the per-user base and tests names by suffix alone, so a bare
 * ".mareloforme" passes too.
 */
#include "DossierFormes.h"
#include "DossiersUtilisateur.h"

namespace marelo::formes
{
juce::File dossierFormes()
{
    return dossierApplicationUtilisateur()
        .getChildFile ("Application Support")
        .getChildFile ("SOLVANE")
        .getChildFile ("Marelo")
        .getChildFile ("Formes");
}

bool estNomDeForme (const juce::String& nomFichier)
{
    return nomFichier.endsWithIgnoreCase (extensionForme);
}
} // namespace marelo::formes
