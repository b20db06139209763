// The engine given no main channel: in every mode it touches nothing and still runs its clock,
// its detector and its read-outs.

#include "Aides.h"

#include <gtest/gtest.h>

#include <algorithm>

using marelo::Moteur;

TEST (SansCanaux, ChaqueModeTourneSansToucherAuxCanaux)
{
    struct Mode
    {
        const char* nom;
        bool sidechain, bande;
        float bas, haut;
        int forme;
    };
    const Mode modes[] = {
        { "tempo", false, false, 20.0f, 150.0f, 0 },
        { "tempo, le grave", false, true, 20.0f, 150.0f, 1 },
        { "tempo, une bande", false, true, 200.0f, 3000.0f, marelo::indexPerso },
        { "tempo, l'aigu", false, true, 2000.0f, 20000.0f, 5 },
        { "sidechain", true, false, 20.0f, 150.0f, 0 },
        { "sidechain, une bande", true, true, 200.0f, 3000.0f, 3 },
    };

    // A list whose channel must stay untouched, and the ways of giving no channel.
    constexpr int n = 24000, bloc = 256;
    constexpr float temoin = 0.25f;
    std::vector<float> canal (bloc, temoin);
    float* const liste[2] = { canal.data(), canal.data() };
    const struct
    {
        const char* nom;
        float* const* canaux;
        int nb;
    } sans[] = { { "liste nulle", nullptr, 0 },
                 { "liste nulle annoncee stereo", nullptr, 2 },
                 { "aucun canal", liste, 0 },
                 { "nombre negatif", liste, -1 } };

    const auto sc = essais::rafales ({ 50, 150, 250, 350 }, 15.0, 60.0, 0.5, n, 48000.0);

    for (const auto& mode : modes)
    {
        for (const auto& s : sans)
        {
            Moteur m;
            m.preparer (48000.0);
            Moteur::Reglages r;
            r.forme = mode.forme;
            r.modeSidechain = mode.sidechain;
            r.bande = mode.bande;
            r.bas = mode.bas;
            r.haut = mode.haut;
            float gainMin = 1.0f;

            for (int debut = 0; debut < n; debut += bloc)
            {
                const float* const lu[1] = { sc.data() + debut };
                m.traiter (s.canaux, s.nb, lu, 1, std::min (bloc, n - debut), r, {}); // the last block is shorter
                gainMin = std::min (gainMin, m.gainMin.load());
            }

            const auto contexte = std::string (mode.nom) + ", " + s.nom;
            EXPECT_TRUE (std::all_of (canal.begin(), canal.end(), [] (float v) { return v == temoin; }))
                << contexte;
            EXPECT_TRUE (m.sidechainPresente.load()) << contexte;
            // Tempo dips every beat at 120 BPM; in Sidechain mode each of the four bursts is a hit.
            EXPECT_LT (gainMin, 0.1f) << contexte;
            EXPECT_EQ (m.coups.load(), mode.sidechain ? 4 : 0) << contexte;
            if (mode.sidechain)
            {
                EXPECT_GT (m.niveauDb.load(), -100.0f) << contexte;
            }
        }
    }
}
