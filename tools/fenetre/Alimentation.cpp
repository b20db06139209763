#include "Alimentation.h"

#include "Demo.h"
#include "Rendu.h"

namespace marelo::fenetre
{
namespace
{
    constexpr double taux = 48000.0;
    constexpr double bpm = 120.0;
    constexpr int tailleBloc = 512;
    /** Time from the last kick to the end of the last block. */
    constexpr double apresLeCoup = 0.03;
} // namespace

bool alimenter (juce::AudioPluginInstance& plugin, int blocs, juce::String& erreur)
{
    if (blocs <= 0)
        return true;

    const int n = blocs * tailleBloc;
    const int battement = static_cast<int> (taux * 60.0 / bpm);
    const int mesures = (n + battement) / (4 * battement) + 1;
    const auto boucle = rendu::genererBoucle (taux, bpm, mesures);

    // The loop has a kick at every multiple of battement: start reading where the end falls just after one.
    const int cible = static_cast<int> (apresLeCoup * taux);
    const int debut = ((cible - n) % battement + battement) % battement;

    juce::AudioBuffer<float> entree (2, n), sidechain (1, n);
    for (int c = 0; c < 2; ++c)
        entree.copyFrom (c, 0, boucle.accord, c, debut, n);
    sidechain.copyFrom (0, 0, boucle.kick, 0, debut, n);

    rendu::Deroulement d;
    d.taux = taux;
    d.tailleBloc = tailleBloc;
    d.transport.bpm = bpm;
    // No extra blocks to flush the latency: the last block is the one the window shows.
    d.compenserLatence = false;

    rendu::Resultat r;
    const bool ok = rendu::rendre (plugin, entree, &sidechain, d, r, erreur);
    plugin.setNonRealtime (false);
    return ok;
}
} // namespace marelo::fenetre
