// Gain smoothing and the look-ahead delay: what an idle engine lets through.

#include "Aides.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using marelo::Moteur;

namespace
{
// True when out[i] == in[i - retard] for every i in [debut, fin), with zeros before the input.
::testing::AssertionResult retardeExactement (const std::vector<float>& entree,
                                              const std::vector<float>& sortie, int retard, int debut,
                                              int fin)
{
    for (int i = debut; i < fin; ++i)
    {
        const float attendu = i >= retard ? entree[std::size_t (i - retard)] : 0.0f;
        if (std::memcmp (&attendu, &sortie[std::size_t (i)], sizeof (float)) != 0)
            return ::testing::AssertionFailure()
                   << "sample " << i << ": " << sortie[std::size_t (i)] << " instead of " << attendu;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (Lissage, ProfondeurNulleRendLEntreeRetardeeAuBitPres)
{
    for (const double fe : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int bloc : { 1, 64, 256, 1000 })
        {
            Moteur m;
            m.preparer (fe);
            Moteur::Reglages r;
            r.quantite = 0.0f;
            const int n = 8000;
            const essais::Canaux entree{ essais::bruit (1, n), essais::bruit (2, n) };
            essais::Canaux canaux = entree;
            essais::rendre (m, canaux, {}, r, {}, bloc);
            EXPECT_TRUE (retardeExactement (entree[0], canaux[0], m.anticipation(), 0, n))
                << fe << " / " << bloc;
            EXPECT_TRUE (retardeExactement (entree[1], canaux[1], m.anticipation(), 0, n))
                << fe << " / " << bloc;
            EXPECT_EQ (m.gainMin.load(), 1.0f);
        }
    }
}

TEST (Lissage, ApresUnCreuxLeGainRevientExactementA1)
{
    // A single-precision follower stalls just below 1; the block-end settle must still bring an
    // idle engine back to a bit-exact pass-through, whatever the rate.
    for (const double fe : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const bool sidechain : { false, true })
        {
            Moteur m;
            m.preparer (fe);
            Moteur::Reglages r;
            r.modeSidechain = sidechain;
            const int n = static_cast<int> (0.5 * fe);

            // A dip: Tempo cycles at full depth, or one side-chain hit.
            essais::Canaux canaux{ essais::bruit (3, n), essais::bruit (4, n) };
            const essais::Canaux sc{ essais::rafales ({ 10.0 }, 20.0, 60.0, 0.9, n, fe) };
            float plusBas = 1.0f;
            essais::rendre (m, canaux, sc, r, {}, 256,
                            [&] (int) { plusBas = std::min (plusBas, m.gainMin.load()); });
            ASSERT_LT (plusBas, 0.01f) << fe;

            // Then depth 0 (Tempo) or silence (Sidechain) for long enough to settle.
            r.quantite = sidechain ? 100.0f : 0.0f;
            const essais::Canaux entree{ essais::bruit (5, n), essais::bruit (6, n) };
            canaux = entree;
            float dernierGainMin = 0.0f;
            essais::rendre (m, canaux, { std::vector<float> (std::size_t (n)) }, r, {}, 256,
                            [&] (int) { dernierGainMin = m.gainMin.load(); });

            EXPECT_EQ (dernierGainMin, 1.0f) << fe;
            const int debut = n / 2; // well past the dip and the delay
            EXPECT_TRUE (retardeExactement (entree[0], canaux[0], m.anticipation(), debut, n)) << fe;
            EXPECT_TRUE (retardeExactement (entree[1], canaux[1], m.anticipation(), debut, n)) << fe;
        }
    }
}

TEST (Lissage, ConstanteDeTempsDe1Virgule2Ms)
{
    // Constant input, Porte at full depth, the host placing the cycle at 0.9: the dip starts
    // 2400 samples in, and 58 samples later the gain has fallen to e^(-58 / 57.6).
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    r.forme = 5;
    const int n = 4000;
    essais::Canaux canaux{ std::vector<float> (n, 1.0f) };
    float* p[1] = { canaux[0].data() };
    m.traiter (p, 1, nullptr, 0, n, r, { true, true, 120.0, 0.906 });

    const auto debut = std::find_if (canaux[0].begin() + m.anticipation(), canaux[0].end(),
                                     [] (float v) { return v < 1.0f; }) -
                       canaux[0].begin();
    ASSERT_NEAR (debut, 2400, 1);
    EXPECT_NEAR (canaux[0][std::size_t (debut + 57)], std::exp (-58.0 / 57.6), 1e-4);
    EXPECT_LT (m.gainMin.load(), 1e-6f);
}

TEST (Lissage, GainMinParBloc)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    r.forme = 5;
    float* rien[1] = { nullptr };
    m.traiter (rien, 0, nullptr, 0, 0, r, {});
    EXPECT_EQ (m.gainMin.load(), 1.0f); // empty block

    essais::Canaux canaux{ std::vector<float> (2400, 1.0f) };
    essais::rendre (m, canaux, {}, r, {}, 2400);
    EXPECT_LT (m.gainMin.load(), 1e-6f); // a block inside the first half of a Porte cycle
}

TEST (Lissage, MonoLaisseLaSecondeLigneIntacte)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    r.quantite = 0.0f;
    essais::Canaux mono{ essais::bruit (7, 1000) };
    essais::rendre (m, mono, {}, r);

    // The second line still holds its zeros when a stereo block follows.
    const essais::Canaux entree{ essais::bruit (8, 500), essais::bruit (9, 500) };
    essais::Canaux stereo = entree;
    essais::rendre (m, stereo, {}, r);
    for (int i = 0; i < m.anticipation(); ++i)
        ASSERT_EQ (stereo[1][std::size_t (i)], 0.0f);
    EXPECT_TRUE (retardeExactement (entree[1], stereo[1], m.anticipation(), 0, 500));
}
