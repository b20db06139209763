#include "ValeursBrutes.h"

#include "Parametres.h"

#include <cmath>

namespace marelo
{
namespace
{
    float lire (const std::atomic<float>& valeur) noexcept
    {
        return valeur.load (std::memory_order_relaxed);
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
    : quantite (valeurBruteDe (arbre, ids::quantite))
    , forme (valeurBruteDe (arbre, ids::forme))
    , vitesse (valeurBruteDe (arbre, ids::vitesse))
    , ternaire (valeurBruteDe (arbre, ids::ternaire))
    , mode (valeurBruteDe (arbre, ids::mode))
    , seuil (valeurBruteDe (arbre, ids::seuil))
    , ecoute (valeurBruteDe (arbre, ids::ecoute))
    , bande (valeurBruteDe (arbre, ids::bande))
    , bas (valeurBruteDe (arbre, ids::bas))
    , haut (valeurBruteDe (arbre, ids::haut))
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
