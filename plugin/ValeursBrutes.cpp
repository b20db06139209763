#include "ValeursBrutes.h"

#include "Parametres.h"

#include <cmath>
#include <cstring>

namespace marelo
{
namespace
{
    /** The plain value of a normalised one, exactly as the value tree would hold it: the same
        conversion of the same normalised value. Arithmetic only. */
    float lire (const juce::RangedAudioParameter& parametre, float normalise) noexcept
    {
        return parametre.convertFrom0to1 (normalise);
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
    // The normalised values each block (an atomic load and, for most, a cheap conversion); the
    // plain ones only when some value's bits changed.
    const Normalises normalises{ quantite.getValue(), forme.getValue(), vitesse.getValue(),
                                 ternaire.getValue(), mode.getValue(),  seuil.getValue(),
                                 ecoute.getValue(),   bande.getValue(), bas.getValue(),
                                 haut.getValue() };
    if (!dejaLu || std::memcmp (normalises.data(), derniers.data(), sizeof (Normalises)) != 0)
    {
        derniersReglages = convertir (normalises);
        derniers = normalises;
        dejaLu = true;
    }
    return derniersReglages;
}

Moteur::Reglages ValeursBrutes::convertir (const Normalises& n) const noexcept
{
    Moteur::Reglages r;
    r.quantite = finiOu (lire (quantite, n[0]), r.quantite);
    r.forme = indexDe (lire (forme, n[1]));
    r.vitesse = indexDe (lire (vitesse, n[2]));
    r.ternaire = active (lire (ternaire, n[3]));
    r.modeSidechain = active (lire (mode, n[4]));
    r.seuil = finiOu (lire (seuil, n[5]), r.seuil);
    r.ecouteAutre = active (lire (ecoute, n[6]));
    r.bande = active (lire (bande, n[7]));
    r.bas = finiOu (lire (bas, n[8]), r.bas);
    r.haut = finiOu (lire (haut, n[9]), r.haut);
    return r;
}
} // namespace marelo
