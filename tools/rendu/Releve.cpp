/*
 * Measures a plug-in's gain curve by rendering a probe of known level through it and following the
 * level that comes out. The settings are read from the instance first, because they decide the
 * probe's shape and whether the side-chain is searched for hits. The probe then takes the same
 * rendering path as a real sound, and a sliding maximum turns its output into one gain per sample.
 * If that rendering fails, the gain is left as it was, although the mode and the hits may already
 * be filled in.
 */
#include "Releve.h"

#include "Detecteur.h"
#include "Parametres.h"
#include "ReglagesHote.h"

#include <cmath>
#include <deque>

namespace marelo::rendu
{
namespace
{
    double lire (juce::AudioPluginInstance& plugin, const char* id, double parDefaut)
    {
        double v = parDefaut;
        // The default is returned explicitly, since v may not hold it any more after a failed
        // read.
        return valeurActuelle (plugin, id, v) ? v : parDefaut;
    }

    /** The samples where the detector hears a hit, block by block as the engine runs it. */
    std::vector<int> coupsDe (const juce::AudioBuffer<float>& sc, int n, double taux, int tailleBloc,
                              float seuilDb, bool ecouteAutre)
    {
        struct Noter
        {
            std::vector<int>* coups;
            int base;
            void operator() (int j, int compte) noexcept
            {
                // The detector counts j from the start of the pass, so base brings it back to the
                // whole sound: j = 10 in the pass at 512 is sample 522. Negative counts are not
                // recorded.
                if (compte >= 0)
                    coups->push_back (base + j);
            }
        };

        std::vector<int> coups;
        Detecteur detecteur;
        detecteur.preparer (taux);
        const int nbCanaux = juce::jmin (2, sc.getNumChannels());
        // With a mono side-chain both pointers are channel 0. At least one channel is required,
        // which the caller checks.
        const float* canaux[2] = { sc.getReadPointer (0), sc.getReadPointer (nbCanaux - 1) };
        const int longueur = juce::jmin (n, sc.getNumSamples());
        for (int debut = 0; debut < longueur; debut += tailleBloc)
        {
            detecteur.debutBloc (seuilDb, ecouteAutre);
            const int fin = juce::jmin (longueur, debut + tailleBloc);
            // Each block is cut into passes of at most 256 samples, between one debutBloc and one
            // finBloc: a block of 600 gives 256, 256 and 88.
            for (int passe = debut; passe < fin; passe += 256)
            {
                Noter noter{ &coups, passe };
                detecteur.parcourir (canaux, nbCanaux, passe, juce::jmin (256, fin - passe), noter);
                detecteur.assainir();
            }
            detecteur.finBloc();
        }
        return coups;
    }
} // namespace

bool relever (juce::AudioPluginInstance& plugin, int n, int nbCanaux,
              const juce::AudioBuffer<float>* sidechain, const Deroulement& d, Releve& releve,
              juce::String& erreur)
{
    releve.modeSidechain = lire (plugin, ids::mode, 0.0) >= 1.0;
    if (releve.modeSidechain && sidechain != nullptr && sidechain->getNumChannels() > 0)
        releve.coups = coupsDe (*sidechain, n, d.taux, d.tailleBloc,
                                static_cast<float> (lire (plugin, ids::seuil, -24.0)),
                                lire (plugin, ids::ecoute, 0.0) >= 1.0);

    // The probe: a level the dip can only lower, at a frequency the dip reaches.
    constexpr float niveau = 0.5f;
    const bool bande = lire (plugin, ids::bande, 0.0) >= 1.0;
    // For a band from 20 to 150 Hz this is sqrt(3000), about 54.8 Hz. Zero stands for the constant
    // probe from here on.
    const double frequence =
        bande ? std::sqrt (lire (plugin, ids::bas, 20.0) * lire (plugin, ids::haut, 150.0)) : 0.0;
    juce::AudioBuffer<float> sonde (nbCanaux, n);
    for (int i = 0; i < n; ++i)
    {
        const auto v = frequence > 0.0
                           ? niveau * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi *
                                                                    frequence * i / d.taux))
                           : niveau;
        for (int c = 0; c < nbCanaux; ++c)
            sonde.setSample (c, i, v);
    }

    // A copy without the callback, so the measurement does not report its progress as if it were
    // the caller's own rendering.
    auto deroulement = d;
    deroulement.progression = {};
    Resultat r;
    if (!rendre (plugin, sonde, sidechain, deroulement, r, erreur))
        return false;

    // A sine's level is its peak over one period around each sample (a running maximum).
    const int demiPeriode = frequence > 0.0 ? static_cast<int> (std::ceil (d.taux / frequence / 2.0)) : 0;
    const auto* sortie = r.audio.getReadPointer (0);
    const int m = r.audio.getNumSamples();
    releve.gain.assign (static_cast<size_t> (m), 1.0f);
    std::deque<int> candidats;
    for (int i = 0, entre = 0; i < m; ++i)
    {
        for (; entre < m && entre <= i + demiPeriode; ++entre)
        {
            // Keeps the candidates' levels strictly decreasing from front to back, so the front is
            // the window's maximum. With 0.2, 0.5, 0.3 the 0.5 evicts 0.2, while 0.3 stays for
            // when 0.5 leaves the window.
            while (!candidats.empty() && std::abs (sortie[candidats.back()]) <= std::abs (sortie[entre]))
                candidats.pop_back();
            candidats.push_back (entre);
        }
        // The deque cannot run empty here: the last index pushed is never before i.
        while (candidats.front() < i - demiPeriode)
            candidats.pop_front();
        // An output peak of 0.25 over the probe's 0.5 gives a gain of 0.5.
        releve.gain[static_cast<size_t> (i)] =
            juce::jlimit (0.0f, 1.0f, std::abs (sortie[candidats.front()]) / niveau);
    }
    return true;
}
} // namespace marelo::rendu
