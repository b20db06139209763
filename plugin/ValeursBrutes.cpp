#include "ValeursBrutes.h"

#include "Parametres.h"

#include <cmath>

namespace marelo
{
namespace
{
    /** The plain value, exactly as the value tree would hold it: the same conversion of the same
        normalised value. Atomic loads and arithmetic only. */
    float lire (const juce::RangedAudioParameter& parametre) noexcept
    {
        return parametre.convertFrom0to1 (parametre.getValue());
    }

    /** Rounds a choice's raw value half away from zero; a value that is not a number counts as 0. */
    int indexDe (float brut) noexcept
    {
        return std::isfinite (brut) ? static_cast<int> (std::lround (juce::jlimit (-1000.0f, 1000.0f, brut)))
                                    : 0;
    }

    /** A raw number, or the fallback when it is not finite (so NaN never reaches the audio). */
    float finiOu (float brut, float repli) noexcept
    {
        return std::isfinite (brut) ? brut : repli;
    }

    bool active (float brut) noexcept
    {
        return brut > 0.5f;
    }
} // namespace

ValeursBrutes::ValeursBrutes (juce::AudioProcessorValueTreeState& arbre)
    : quantite (parametreDe (arbre, ids::quantite))
    , forme (parametreDe (arbre, ids::forme))
    , vitesse (parametreDe (arbre, ids::vitesse))
    , ternaire (parametreDe (arbre, ids::ternaire))
    , mode (parametreDe (arbre, ids::mode))
    , seuil (parametreDe (arbre, ids::seuil))
    , ecoute (parametreDe (arbre, ids::ecoute))
    , bande (parametreDe (arbre, ids::bande))
    , bas (parametreDe (arbre, ids::bas))
    , haut (parametreDe (arbre, ids::haut))
{
}

Moteur::Reglages ValeursBrutes::reglages() const noexcept
{
    Moteur::Reglages r;
    r.quantite = finiOu (lire (quantite), r.quantite);
    r.forme = indexDe (lire (forme));
    r.vitesse = indexDe (lire (vitesse));
    r.ternaire = active (lire (ternaire));
    r.modeSidechain = active (lire (mode));
    r.seuil = finiOu (lire (seuil), r.seuil);
    r.ecouteAutre = active (lire (ecoute));
    r.bande = active (lire (bande));
    r.bas = finiOu (lire (bas), r.bas);
    r.haut = finiOu (lire (haut), r.haut);
    return r;
}
} // namespace marelo
