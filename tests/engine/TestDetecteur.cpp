// Side-chain hit detector: hits per burst pattern, the transient path, the level meter.

#include "Aides.h"

#include <gtest/gtest.h>

using marelo::Moteur;

namespace
{
constexpr double fe = 48000.0;

struct Ecoute
{
    int coups;
    float niveauDb;
    bool sidechainPresente;
};

Ecoute ecouter (const essais::Canaux& sc, bool ecouteAutre, float seuil = -24.0f, bool modeSidechain = true)
{
    Moteur m;
    m.preparer (fe);
    Moteur::Reglages r;
    r.modeSidechain = modeSidechain;
    r.ecouteAutre = ecouteAutre;
    r.seuil = seuil;
    const std::size_t n = sc.empty() ? 48000 : sc[0].size();
    essais::Canaux canaux{ std::vector<float> (n), std::vector<float> (n) };
    essais::rendre (m, canaux, sc, r);
    return { m.coups.load(), m.niveauDb.load(), m.sidechainPresente.load() };
}

std::vector<double> tousLes (double intervalleMs, int nombre)
{
    return essais::debutsReguliers (50.0, intervalleMs, nombre);
}
} // namespace

TEST (Detecteur, CoupsParMotifDeRafales)
{
    // Threshold -24 dB; "+20" bursts are 20 dB above it once listened (60 Hz passes the kick
    // filter unchanged), "-1" bursts 1 dB under it.
    struct Cas
    {
        const char* nom;
        std::vector<double> debutsMs;
        double dureeMs;
        double dbSurSeuil;
        bool ecouteAutre;
        int coups;
    };
    const Cas cas[] = {
        { "toutes les 100 ms, kick", tousLes (100.0, 10), 15.0, 20.0, false, 10 },
        { "toutes les 100 ms, tout le son", tousLes (100.0, 10), 15.0, 20.0, true, 10 },
        { "60 ms d'ecart, tout le son", { 50.0, 110.0 }, 15.0, 20.0, true, 2 },
        { "60 ms d'ecart, kick", { 50.0, 110.0 }, 15.0, 20.0, false, 1 },
        { "son tenu, kick", { 50.0 }, 1500.0, 20.0, false, 1 },
        { "son tenu, tout le son", { 50.0 }, 1500.0, 20.0, true, 1 },
        { "1 dB sous le seuil, kick", tousLes (100.0, 10), 15.0, -1.0, false, 0 },
        { "1 dB sous le seuil, tout le son", tousLes (100.0, 10), 15.0, -1.0, true, 0 },
        { "son tenu 1 dB sous le seuil", { 50.0 }, 1500.0, -1.0, false, 0 },
    };

    const double seuil = std::pow (10.0, -24.0 / 20.0);
    for (const auto& c : cas)
    {
        const double amplitude = seuil * std::pow (10.0, c.dbSurSeuil / 20.0);
        const int n = static_cast<int> (2.0 * fe);
        const auto sc = essais::rafales (c.debutsMs, c.dureeMs, 60.0, amplitude, n, fe);
        EXPECT_EQ (ecouter ({ sc, sc }, c.ecouteAutre).coups, c.coups) << c.nom;
        EXPECT_EQ (ecouter ({ sc }, c.ecouteAutre).coups, c.coups) << c.nom << " (mono)";
    }
}

TEST (Detecteur, EcouteLeCanalLePlusFort)
{
    const int n = static_cast<int> (fe);
    const auto fort = essais::rafales (tousLes (100.0, 5), 15.0, 60.0, 0.5, n, fe);
    const std::vector<float> silence (std::size_t (n), 0.0f);
    EXPECT_EQ (ecouter ({ silence, fort }, false).coups, 5);
    EXPECT_EQ (ecouter ({ fort, silence }, true).coups, 5);
}

TEST (Detecteur, LeKickIgnoreLAiguEtToutLeSonLEntend)
{
    // 3 kHz bursts without a click: far below the kick filter, plainly there for the whole sound.
    const int n = static_cast<int> (fe);
    const auto aigu = essais::rafales (tousLes (100.0, 5), 15.0, 3000.0, 0.5, n, fe);
    EXPECT_EQ (ecouter ({ aigu }, false).coups, 0);
    EXPECT_EQ (ecouter ({ aigu }, true).coups, 5);
}

TEST (Detecteur, SansSidechainNiModeSidechainRienNeSeDeclenche)
{
    const int n = static_cast<int> (fe);
    const auto sc = essais::rafales (tousLes (100.0, 5), 15.0, 60.0, 0.5, n, fe);

    const Ecoute tempo = ecouter ({ sc }, false, -24.0f, false);
    EXPECT_EQ (tempo.coups, 0);
    EXPECT_EQ (tempo.niveauDb, -100.0f);
    EXPECT_TRUE (tempo.sidechainPresente);

    const Ecoute sans = ecouter ({}, false);
    EXPECT_EQ (sans.coups, 0);
    EXPECT_EQ (sans.niveauDb, -100.0f);
    EXPECT_FALSE (sans.sidechainPresente);
}

TEST (Detecteur, NiveauDb)
{
    const int n = static_cast<int> (fe);
    // A steady 1 kHz tone heard whole reads its peak level.
    const auto ton = essais::sinus (1000.0, 0.25, n, fe);
    EXPECT_NEAR (ecouter ({ ton }, true).niveauDb, essais::decibels (0.25), 0.05);

    // Silence after a burst: the meter falls by x0.9 per block and reads -100 once below 1e-5.
    const auto rafale = essais::rafales ({ 10.0 }, 15.0, 60.0, 0.5, n, fe);
    const Ecoute apres = ecouter ({ rafale }, true);
    EXPECT_EQ (apres.coups, 1);
    EXPECT_EQ (apres.niveauDb, -100.0f);

    // Measured on the listened signal: the kick filter hides a 3 kHz tone.
    const auto aigu = essais::sinus (3000.0, 0.5, n, fe);
    EXPECT_LT (ecouter ({ aigu }, false).niveauDb, essais::decibels (0.5) - 20.0);
}

TEST (Detecteur, UnCoupDeNiveauLanceLeCreux2MsPlusTardEt4MsAvantLeSon)
{
    // A side-chain step at sample 1000, main input constant: the level hit is seen at once, the
    // dip starts 96 samples later, 192 samples before the delayed audio reaches the step.
    Moteur m;
    m.preparer (fe);
    Moteur::Reglages r;
    r.modeSidechain = true;
    r.ecouteAutre = true;
    r.forme = 5;
    const int n = 4000, pas = 1000;
    essais::Canaux canaux{ std::vector<float> (n, 1.0f) };
    essais::Canaux sc{ std::vector<float> (n, 0.0f) };
    std::fill (sc[0].begin() + pas, sc[0].end(), 0.5f);
    essais::rendre (m, canaux, sc, r);

    EXPECT_EQ (m.coups.load(), 1);
    EXPECT_EQ (canaux[0][pas + 95], 1.0f);
    EXPECT_LT (canaux[0][pas + 96], 1.0f);
    EXPECT_EQ (pas + m.anticipation() - (pas + 96), 192);
}

TEST (Detecteur, UnNouveauCoupRelanceLeCreux)
{
    // 1/1 dips last 2 s; a second hit 300 ms after the first restarts the dip from 0.
    Moteur m;
    m.preparer (fe);
    Moteur::Reglages r;
    r.modeSidechain = true;
    r.ecouteAutre = true;
    r.vitesse = 0;
    const int n = static_cast<int> (0.5 * fe);
    essais::Canaux canaux{ std::vector<float> (std::size_t (n)) };
    const essais::Canaux sc{ essais::rafales ({ 0.0, 300.0 }, 15.0, 60.0, 0.5, n, fe) };
    essais::rendre (m, canaux, sc, r);

    ASSERT_EQ (m.coups.load(), 2);
    const double secondesDepuisRelance = 0.5 - 0.3 - 0.002; // the dip starts 2 ms after its hit
    EXPECT_NEAR (m.phaseAffichee.load(), secondesDepuisRelance / 2.0, 0.002);
}

TEST (Detecteur, UnClicSurUneBasseTenueDeclencheParLeTransitoire)
{
    // A held bass keeps the level path disarmed after its first hit; a kick with a click on top
    // of it then fires through the transient path, which starts the dip at once (countdown 0 at
    // 48 kHz, against 96 samples for a level hit), about 4 ms after the click.
    const int n = static_cast<int> (0.6 * fe);
    const int clic = static_cast<int> (0.4 * fe);
    std::vector<float> sc = essais::sinus (60.0, 0.3, n, fe);
    for (int k = 0; k < static_cast<int> (0.05 * fe); ++k)
    {
        const double t = k / fe;
        const double aigu = t < 0.003 ? 0.5 * std::sin (2.0 * essais::pi * 5000.0 * t) : 0.0;
        const double corps = 0.4 * std::exp (-t / 0.03) * std::sin (2.0 * essais::pi * 55.0 * t);
        sc[std::size_t (clic + k)] += static_cast<float> (aigu + corps);
    }

    for (const bool ecouteAutre : { false, true })
    {
        marelo::Detecteur detecteur;
        detecteur.preparer (fe);
        detecteur.debutBloc (-24.0f, ecouteAutre);
        const float* canaux[1] = { sc.data() };
        std::vector<std::pair<int, int>> coups; // (sample, countdown)
        for (int j = 0; j < n; ++j)
        {
            const int compte = detecteur.echantillon (canaux, 1, j);
            if (compte >= 0)
                coups.emplace_back (j, compte);
        }

        // Listening to the whole sound there is no transient path: the kick goes unnoticed.
        ASSERT_EQ (coups.size(), ecouteAutre ? 1u : 2u);
        EXPECT_LT (coups[0].first, 480);
        EXPECT_EQ (coups[0].second, 96);
        if (!ecouteAutre)
        {
            EXPECT_EQ (coups[1].second, 0);
            EXPECT_NEAR (coups[1].first, clic + 192, 16);
        }
    }
}

TEST (Detecteur, PreparerGardeLeCompteDeCoupsEtRemetLesLectures)
{
    Moteur m;
    m.preparer (fe);
    Moteur::Reglages r;
    r.modeSidechain = true;
    const int n = static_cast<int> (0.5 * fe);
    essais::Canaux canaux{ std::vector<float> (std::size_t (n)) };
    const essais::Canaux sc{ essais::rafales (tousLes (100.0, 3), 15.0, 60.0, 0.5, n, fe) };
    essais::rendre (m, canaux, sc, r);
    ASSERT_EQ (m.coups.load(), 3);
    ASSERT_TRUE (m.sidechainPresente.load());

    m.preparer (44100.0);
    EXPECT_EQ (m.coups.load(), 3);
    EXPECT_EQ (m.niveauDb.load(), -100.0f);
    EXPECT_FALSE (m.sidechainPresente.load());
    EXPECT_EQ (m.gainMin.load(), 1.0f);
    EXPECT_EQ (m.phaseAffichee.load(), 0.0f);
}
