// The other settings changed while the sound plays, at full depth, with and without the band: the gain
// only ever goes down, so no output sample gets much above the input's peak.

#include "Aides.h"

#include <gtest/gtest.h>
#include <string>

using marelo::Moteur;

namespace
{
// Settings change only between blocks, so a jump waits for a multiple of 256: at 48 kHz the window
// opens at sample 14400 and the change is made at 14592, after 57 blocks.
constexpr int bloc = 256;

struct Saut
{
    const char* nom;
    // Writes absolute values, so a call with false undoes a call with true. The lambdas below
    // capture nothing, which lets them convert to this plain function pointer.
    void (*regler) (Moteur::Reglages& r, bool saute);
    bool tableRemplacee; // the drawn shape is replaced instead
};

const Saut sauts[] = {
    { "forme", [] (Moteur::Reglages& r, bool s) { r.forme = s ? 5 : 0; }, false },
    { "vitesse", [] (Moteur::Reglages& r, bool s) { r.vitesse = s ? 4 : 0; }, false },
    { "mode", [] (Moteur::Reglages& r, bool s) { r.modeSidechain = s; }, false },
    { "ecoute",
      [] (Moteur::Reglages& r, bool s)
      {
          r.modeSidechain = true;
          r.ecouteAutre = s;
      },
      false },
    { "quantite", [] (Moteur::Reglages& r, bool s) { r.quantite = s ? 0.0f : 100.0f; }, false },
    { "forme dessinee remplacee", [] (Moteur::Reglages& r, bool) { r.forme = marelo::indexPerso; }, true },
};
} // namespace

// Renders 0.9 s for each of 144 combinations (3 rates, 4 signals, 6 jumps, band off and on). Peaks
// are taken over the whole length, so the engine's delay needs no compensation.
TEST (SautsDeReglages, PasDeCreteAuDessusDeLEntree)
{
    for (const double fe : { 44100.0, 48000.0, 192000.0 })
        for (const double frequence : { 80.0, 1000.0, 5000.0, 0.0 })
            for (const auto& saut : sauts)
                for (const bool bande : { false, true })
                {
                    const int n = static_cast<int> (0.9 * fe);
                    // A frequency of 0.0 selects pink noise instead of a sine.
                    const auto entree = frequence > 0.0 ? essais::sinus (frequence, 0.5, n, fe)
                                                        : essais::bruitRose (17, n, 0.5f);
                    // Side-chain hits every 100 ms, low enough for the kick detector too.
                    std::vector<double> coups;
                    // Nine hits, at 20, 120 and so on to 820 ms: some fall before, some inside and
                    // some after the changed window of 300 to 600 ms.
                    for (double ms = 20.0; ms < 900.0; ms += 100.0)
                        coups.push_back (ms);
                    const essais::Canaux sc{ essais::rafales (coups, 30.0, 60.0, 0.9, n, fe) };

                    Moteur m;
                    m.preparer (fe);
                    Moteur::Reglages r;
                    r.quantite = 100.0f;
                    r.bande = bande;
                    r.bas = 200.0f;
                    r.haut = 2000.0f;
                    r.vitesse = 2;
                    // Comes after the common values so that the entry's own starting value wins:
                    // the "vitesse" entry replaces 2 with 0.
                    saut.regler (r, false);
                    if (saut.tableRemplacee)
                        m.definirTable (marelo::pointsToutFaits (0));

                    essais::Canaux canaux{ entree, entree };
                    bool saute = false, revenu = false;
                    essais::rendre (m, canaux, sc, r, { true, true, 120.0, 0.0 }, bloc,
                                    [&] (int fin)
                                    {
                                        const bool dedans = fin >= 0.3 * fe && fin < 0.6 * fe;
                                        // True twice per render: on entering the window, while
                                        // saute is still false, then at the first call past it,
                                        // while revenu is still false.
                                        if ((dedans && !saute) || (!dedans && saute && !revenu))
                                        {
                                            saut.regler (r, dedans);
                                            if (saut.tableRemplacee)
                                                m.definirTable (marelo::pointsToutFaits (dedans ? 2 : 0));
                                            // revenu must take the old saute, false on the way in
                                            // and true on the way back. With saute set first, the
                                            // return would count as done and the changed setting
                                            // would stay until the end.
                                            revenu = saute;
                                            saute = true;
                                        }
                                    });

                    float crete = 0.0f, creteEntree = 0.0f;
                    for (std::size_t i = 0; i < entree.size(); ++i)
                    {
                        crete = std::max (crete, std::fabs (canaux[0][i]));
                        creteEntree = std::max (creteEntree, std::fabs (entree[i]));
                    }
                    // For an input peak of 0.5 the output may reach 0.625.
                    EXPECT_LE (crete, 1.25f * creteEntree)
                        << saut.nom << (bande ? ", bande" : "") << ", " << frequence << " Hz, " << fe;
                    ::testing::Test::RecordProperty (std::string (saut.nom) + (bande ? "_bande" : "") + "_" +
                                                         std::to_string (int (frequence)) + "_" +
                                                         std::to_string (int (fe)),
                                                     std::to_string (crete / creteEntree));
                }
}
