// Non-finite and absurd samples: once the input is ordinary again, the output is ordinary again
// within the look-ahead plus one block, and the detector hears the next hits.

#include "Aides.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using marelo::Moteur;

namespace
{
constexpr double fe = 48000.0;
constexpr int bloc = 256;
constexpr int n = static_cast<int> (1.5 * fe);

// Side-chain bursts every 100 ms from 50 ms; the poison lands in the silence before the one at 750 ms,
// in the middle of a block.
constexpr int debutPoison = static_cast<int> (0.7 * fe) + 37;
constexpr int longueurPoison = 16;
constexpr int coupsAvant = 7; // 50 .. 650 ms
constexpr int coupsApres = 8; // 750 .. 1450 ms

struct Poison
{
    const char* nom;
    float valeur;
};
const Poison poisons[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN() },
    { "+inf", std::numeric_limits<float>::infinity() },
    { "-inf", -std::numeric_limits<float>::infinity() },
    { "1e30", 1.0e30f },
    { "-1e30", -1.0e30f },
    { "1e8", 1.0e8f }, // absurd, yet its square still fits a float: only the level bound catches it
};

/** Index of the first sample from which some main channel is not finite or louder than `plafond`,
    searching from `depuis`; -1 when there is none. */
int premierAberrant (const essais::Canaux& canaux, int depuis, float plafond)
{
    for (int i = depuis; i < static_cast<int> (canaux[0].size()); ++i)
        for (const auto& c : canaux)
            if (!(std::fabs (c[std::size_t (i)]) <= plafond))
                return i;
    return -1;
}
} // namespace

TEST (ValeursAberrantes, LeMoteurSeRemetEtEntendLesCoupsSuivants)
{
    struct Cas
    {
        const char* nom;
        bool surSidechain; // the poison lands on the side-chain, else on the main input
        bool modeSidechain;
        bool ecouteAutre;
        bool bande;
    };
    const Cas cas[] = {
        { "principal, Tempo", false, false, false, false },
        { "principal, Tempo, bande", false, false, false, true },
        { "principal, Sidechain, bande", false, true, false, true },
        { "sidechain, kick", true, true, false, false },
        { "sidechain, tout le son", true, true, true, false },
        { "sidechain, kick, bande", true, true, false, true },
        { "sidechain, tout le son, bande", true, true, true, true },
    };

    const auto rafales =
        essais::rafales ({ 50, 150, 250, 350, 450, 550, 650, 750, 850, 950, 1050, 1150, 1250, 1350, 1450 },
                         15.0, 60.0, 0.5, n, fe);
    const std::vector<float> silence (std::size_t (n), 0.0f);

    for (const auto& c : cas)
        for (const auto& p : poisons)
            for (const int nbCanaux : { 1, 2 })
            {
                const std::string ou = std::string (c.nom) + ", " + p.nom + ", " + std::to_string (nbCanaux) +
                                       (nbCanaux == 1 ? " canal" : " canaux");

                // The last channel carries the poison and, on the side-chain, the only bursts, so that a
                // detector listening to one channel only would miss them.
                essais::Canaux canaux, sc;
                for (int k = 0; k < nbCanaux; ++k)
                {
                    canaux.push_back (essais::bruit (std::uint32_t (40 + k), n, 0.25f));
                    sc.push_back (k == nbCanaux - 1 ? rafales : silence);
                }
                auto& cible = c.surSidechain ? sc.back() : canaux.back();
                std::fill_n (cible.begin() + debutPoison, longueurPoison, p.valeur);

                Moteur m;
                m.preparer (fe);
                Moteur::Reglages r;
                r.modeSidechain = c.modeSidechain;
                r.ecouteAutre = c.ecouteAutre;
                r.bande = c.bande;
                r.bas = 100.0f;
                r.haut = 2000.0f;

                // Hits counted up to the block before the poison, and up to the first block end past
                // the poison (before the next burst).
                int coupsAuPoison = -1, coupsApresPoison = -1;
                essais::rendre (m, canaux, sc, r, { true, true, 120.0, 0.0 }, bloc,
                                [&] (int fin)
                                {
                                    if (fin <= debutPoison)
                                        coupsAuPoison = m.coups.load();
                                    else if (coupsApresPoison < 0 && fin >= debutPoison + longueurPoison)
                                        coupsApresPoison = m.coups.load();
                                });

                // The bands add back to about the input, which never exceeds 0.25.
                const int retabli = debutPoison + longueurPoison + m.anticipation() + bloc;
                EXPECT_EQ (premierAberrant (canaux, retabli, 1.0f), -1) << ou;

                if (c.modeSidechain)
                {
                    EXPECT_EQ (coupsAuPoison, coupsAvant) << ou;
                    EXPECT_EQ (m.coups.load() - coupsApresPoison, coupsApres) << ou;
                    EXPECT_TRUE (std::isfinite (m.niveauDb.load())) << ou;
                }
            }
}

TEST (ValeursAberrantes, UneProfondeurNonFinieNeBloquePasLesCreux)
{
    // Parameters come from the host; one block with a NaN depth must not leave the smoothed gain NaN.
    for (const bool bande : { false, true })
    {
        Moteur m;
        m.preparer (fe);
        Moteur::Reglages r;
        r.forme = 5;     // silent for the first half of each 0.5 s cycle
        r.bande = bande; // from 20 to 150 Hz: the constant input is in the band
        r.quantite = std::numeric_limits<float>::quiet_NaN();
        essais::Canaux canaux{ std::vector<float> (bloc, 0.25f) };
        essais::rendre (m, canaux, {}, r, {}, bloc);

        r.quantite = 100.0f;
        canaux = { std::vector<float> (std::size_t (fe), 0.25f) };
        float plusBas = 1.0f;
        essais::rendre (m, canaux, {}, r, {}, bloc,
                        [&] (int) { plusBas = std::min (plusBas, m.gainMin.load()); });
        EXPECT_LT (plusBas, 0.001f) << bande;
        EXPECT_EQ (premierAberrant (canaux, 0, 1.0f), -1) << bande;
    }
}
