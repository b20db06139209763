// The side-chain listening's two ways, AVX and two lanes, give the same output bit for bit.

#include "Aides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using marelo::Moteur;

namespace
{
constexpr double fe = 48000.0;
constexpr int n = static_cast<int> (1.5 * fe);

struct Rendu
{
    essais::Canaux sortie;
    int coups;
    float niveauDb, gainMin, phase;
};

Rendu rendre (bool avx, const essais::Canaux& sc, const Moteur::Reglages& r, int bloc)
{
    Moteur m;
    m.preparer (fe);
    m.choisirAvx (avx);
    essais::Canaux canaux{ essais::bruit (3, n), essais::bruit (4, n) };
    essais::rendre (m, canaux, sc, r, {}, bloc);
    return { canaux, m.coups.load(), m.niveauDb.load(), m.gainMin.load(), m.phaseAffichee.load() };
}

bool memesBits (const essais::Canaux& a, const essais::Canaux& b)
{
    for (std::size_t c = 0; c < a.size(); ++c)
        if (std::memcmp (a[c].data(), b[c].data(), a[c].size() * sizeof (float)) != 0)
            return false;
    return true;
}
} // namespace

TEST (VoiesAvx, LesDeuxVoiesDonnentLesMemesBits)
{
    if (!marelo::avxDisponible())
        GTEST_SKIP() << "this processor has no AVX: only the two-lane way runs";

    // Two different channels, so that every lane carries its own signal: kicks with a click on the
    // left, the same kicks softer and late under pink noise on the right.
    const auto kicks = essais::debutsReguliers (40.0, 230.0, 6);
    auto gauche = essais::rafales (kicks, 40.0, 55.0, 0.6, n, fe);
    const auto clics = essais::rafales (kicks, 2.0, 5000.0, 0.4, n, fe);
    auto droite = essais::rafales (kicks, 40.0, 60.0, 0.2, n, fe);
    const auto rose = essais::bruitRose (9, n, 0.05f);
    for (std::size_t i = 0; i < gauche.size(); ++i)
    {
        gauche[i] += clics[i];
        droite[i] += rose[i];
    }
    const essais::Canaux stereo{ gauche, droite };

    // The same with a NaN burst, an absurd level and denormals, which the detector cleans away.
    // The NaNs come on the right just before a kick on the left, in the same pass: which level
    // wins over a NaN then decides whether the kick is heard before the detector starts afresh.
    auto abimee = stereo;
    for (int i = 23990; i < 23996; ++i)
        abimee[1][std::size_t (i)] = std::numeric_limits<float>::quiet_NaN();
    abimee[0][30000] = 1.0e7f;
    for (int i = 40000; i < 48000; ++i)
        abimee[0][std::size_t (i)] = abimee[1][std::size_t (i)] = 1.0e-40f;

    Moteur::Reglages grave;
    grave.modeSidechain = true;
    grave.seuil = -30.0f;
    auto toutLeSon = grave;
    toutLeSon.ecouteAutre = true;
    toutLeSon.forme = 3;
    auto bande = grave;
    bande.bande = true;
    bande.bas = 60.0f;
    bande.haut = 2500.0f;
    bande.forme = marelo::indexPerso;

    struct Cas
    {
        const char* nom;
        const essais::Canaux& sc;
        Moteur::Reglages r;
        int bloc;
    };
    const Cas cas[] = {
        { "grave", stereo, grave, 256 },           { "grave, blocs de 37", stereo, grave, 37 },
        { "tout le son", stereo, toutLeSon, 256 }, { "bande", stereo, bande, 100 },
        { "entree abimee", abimee, grave, 256 },   { "entree abimee, tout le son", abimee, toutLeSon, 64 },
    };
    for (const auto& c : cas)
    {
        const auto avx = rendre (true, c.sc, c.r, c.bloc);
        const auto deuxVoies = rendre (false, c.sc, c.r, c.bloc);
        EXPECT_GT (avx.coups, 0) << c.nom;
        EXPECT_EQ (avx.coups, deuxVoies.coups) << c.nom;
        EXPECT_TRUE (memesBits (avx.sortie, deuxVoies.sortie)) << c.nom;
        EXPECT_EQ (avx.niveauDb, deuxVoies.niveauDb) << c.nom;
        EXPECT_EQ (avx.gainMin, deuxVoies.gainMin) << c.nom;
        EXPECT_EQ (avx.phase, deuxVoies.phase) << c.nom;
    }
}
