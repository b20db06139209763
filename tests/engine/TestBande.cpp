// Band split: edge rules, redesign and state resets, and what dips through the engine.

#include "Aides.h"

#include <gtest/gtest.h>
#include <string>

using marelo::Biquad;
using marelo::Moteur;
using marelo::SeparateurBande;

namespace
{
/** Block starts with these settings over `secondes` of silence, long enough for any glide to end
    (and for an edge that opens to leave use). */
void amener (SeparateurBande& s, bool bande, float bas, float haut, double fe = 48000.0,
             double secondes = 0.15)
{
    const float zeros[256] = {};
    float sortie[256];
    for (int fait = 0; fait < secondes * fe; fait += 256)
    {
        s.debutBloc (bande, bas, haut);
        s.traiterStereo (zeros, zeros, sortie, sortie, zeros, 256);
    }
    s.debutBloc (bande, bas, haut);
}
} // namespace

TEST (Bande, ReglesDesBords)
{
    struct Cas
    {
        bool bande;
        float bas, haut;
        bool basActif, hautActif;
        double lo, hi; // edges designed, for the edges in use
    };
    const Cas cas[] = {
        { false, 1000.0f, 5000.0f, false, false, 150.0, 2000.0 }, // off: nothing redesigned
        { true, 20.0f, 20000.0f, false, false, 150.0, 2000.0 },   // both open: whole sound dips
        { true, 20.0f, 150.0f, false, true, 20.0, 150.0 },        // defaults
        { true, 20.5f, 150.0f, false, true, 20.5, 150.0 },        // 20.5 Hz still open
        { true, 20.6f, 150.0f, true, true, double (20.6f), 150.0 },
        { true, 2000.0f, 20000.0f, true, false, 2000.0, 20000.0 },
        { true, 2000.0f, 19900.0f, true, false, 2000.0, 19900.0 }, // 19900 Hz still open
        { true, 2000.0f, 19899.0f, true, true, 2000.0, 19899.0 },
        { true, 1000.0f, 1500.0f, true, true, 1000.0, 2000.0 }, // upper raised to 2 x lower
        { true, 15000.0f, 18000.0f, true, true, 10000.0, 20000.0 },
        { true, 20.0f, 30.0f, false, true, 20.0, 40.0 }, // lower open: upper at least 40
        { true, 5.0f, 100.0f, false, true, 20.0, 100.0 },
    };
    for (const auto& c : cas)
    {
        SeparateurBande s;
        s.preparer (48000.0);
        amener (s, c.bande, c.bas, c.haut);
        EXPECT_EQ (s.basActif(), c.basActif) << c.bas << " / " << c.haut;
        EXPECT_EQ (s.hautActif(), c.hautActif) << c.bas << " / " << c.haut;
        EXPECT_EQ (s.actif(), c.basActif || c.hautActif);
        EXPECT_FALSE (s.glisse());
        if (!s.actif())
        {
            EXPECT_DOUBLE_EQ (s.bordBas(), c.lo) << c.bas << " / " << c.haut;
            EXPECT_DOUBLE_EQ (s.bordHaut(), c.hi) << c.bas << " / " << c.haut;
        }

        Biquad passeBas, passeHaut;
        passeBas.concevoirPasseBas (c.hi, 48000.0);
        passeHaut.concevoirPasseHaut (c.lo, 48000.0);
        for (const int canal : { 0, 1 })
        {
            if (s.hautActif())
            {
                EXPECT_DOUBLE_EQ (s.bordHaut(), c.hi) << c.bas << " / " << c.haut;
                EXPECT_TRUE (s.section (canal, 4).memesCoefficients (passeBas));
                EXPECT_TRUE (s.section (canal, 9).memesCoefficients (passeBas));
            }
            if (s.basActif())
            {
                EXPECT_DOUBLE_EQ (s.bordBas(), c.lo) << c.bas << " / " << c.haut;
                EXPECT_TRUE (s.section (canal, 3).memesCoefficients (passeHaut));
            }
        }
    }
}

TEST (Bande, CoupureLimiteeA045FoisLaFrequence)
{
    SeparateurBande s;
    s.preparer (44100.0);
    amener (s, true, 15000.0f, 18000.0f, 44100.0);
    ASSERT_DOUBLE_EQ (s.bordHaut(), 20000.0);

    Biquad attendu;
    attendu.concevoirPasseBas (19845.0, 44100.0);
    EXPECT_TRUE (s.section (0, 4).memesCoefficients (attendu));

    // At 48 kHz the cap is 21600 Hz: the same edge is designed as asked.
    SeparateurBande s48;
    s48.preparer (48000.0);
    amener (s48, true, 15000.0f, 18000.0f);
    Biquad a20000;
    a20000.concevoirPasseBas (20000.0, 48000.0);
    EXPECT_TRUE (s48.section (0, 4).memesCoefficients (a20000));
}

TEST (Bande, RecalculSeulementAuDelaDe001Hz)
{
    SeparateurBande s;
    s.preparer (48000.0);
    amener (s, true, 1000.0f, 5000.0f);
    const Biquad avant = s.section (1, 0);

    s.debutBloc (true, 1000.005f, 5000.0f);
    EXPECT_TRUE (s.section (1, 0).memesCoefficients (avant));
    EXPECT_EQ (s.bordBas(), 1000.0);

    s.debutBloc (true, 1000.0f, 5000.005f);
    EXPECT_EQ (s.bordHaut(), 5000.0);

    s.debutBloc (true, 1000.02f, 5000.0f);
    EXPECT_FALSE (s.section (1, 0).memesCoefficients (avant));
    EXPECT_DOUBLE_EQ (s.bordBas(), double (1000.02f));
}

TEST (Bande, EtatsEffacesQuandUnBordRevient)
{
    // Each step: edges for 0.15 s of blocks (long enough for an edge that opens to glide out and
    // leave use), then which section groups must start from cleared states at the step's first
    // block (the others keep what the previous blocks left).
    struct Etape
    {
        float bas, haut;
        bool efface0a3, efface4a7, efface8a11;
    };
    const Etape etapes[] = {
        { 100.0f, 1000.0f, true, true, true },     // both edges come into use
        { 120.0f, 1100.0f, false, false, false },  // moving them keeps the states
        { 20.0f, 1100.0f, false, false, false },   // lower edge opens
        { 100.0f, 1100.0f, true, false, true },    // and comes back
        { 100.0f, 20000.0f, false, false, false }, // upper edge opens
        { 100.0f, 1000.0f, false, true, true },    // and comes back
    };

    SeparateurBande s;
    s.preparer (48000.0);
    const auto bruit = essais::bruit (11, 512);
    auto efface = [&] (int premiere, int derniere)
    {
        for (int canal : { 0, 1 })
            for (int i = premiere; i <= derniere; ++i)
                if (s.section (canal, i).s1 != 0.0 || s.section (canal, i).s2 != 0.0)
                    return false;
        return true;
    };

    for (const auto& e : etapes)
    {
        s.debutBloc (true, e.bas, e.haut);
        // Groups not in use are not checked; groups in use either were just cleared or kept
        // the state left by the previous blocks.
        const std::string ou = std::to_string (e.bas) + " / " + std::to_string (e.haut);
        if (e.efface0a3 || s.basActif())
        {
            EXPECT_EQ (efface (0, 3), e.efface0a3) << ou;
        }
        if (e.efface4a7 || s.hautActif())
        {
            EXPECT_EQ (efface (4, 7), e.efface4a7) << ou;
        }
        if (e.efface8a11 || (s.basActif() && s.hautActif()))
        {
            EXPECT_EQ (efface (8, 11), e.efface8a11) << ou;
        }

        const std::vector<float> gains (bruit.size(), 0.5f);
        std::vector<float> g (bruit.size()), d (bruit.size());
        for (int k = 0; k < 14; ++k)
        {
            if (k > 0)
                s.debutBloc (true, e.bas, e.haut);
            s.traiterStereo (bruit.data(), bruit.data(), g.data(), d.data(), gains.data(),
                             int (bruit.size()));
        }
    }
}

namespace
{
// Level change in dB of a sine through the engine: Tempo, Porte at full depth, measured inside
// the silent half of a cycle (input samples 3000..9000 of each 24000-sample cycle).
double attenuationDansLeCreux (double frequence, float bas, float haut, float quantite = 100.0f)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    r.forme = 5;
    r.quantite = quantite;
    r.bande = true;
    r.bas = bas;
    r.haut = haut;
    const int n = 48000;
    const auto entree = essais::sinus (frequence, 0.5, n, 48000.0);
    essais::Canaux canaux{ entree, entree };
    essais::rendre (m, canaux, {}, r, { true, true, 120.0, 0.0 });

    const int a = m.anticipation();
    return essais::decibels (essais::rms (canaux[1], 24000 + 3000 + a, 24000 + 9000 + a) /
                             essais::rms (entree, 24000 + 3000, 24000 + 9000));
}
} // namespace

TEST (Bande, SeuleLaBandeDescend)
{
    struct Cas
    {
        float bas, haut;
        double frequence;
        bool descend;
    };
    const Cas cas[] = {
        { 20.0f, 150.0f, 40.0, true },       { 20.0f, 150.0f, 3000.0, false },
        { 2000.0f, 20000.0f, 8000.0, true }, { 2000.0f, 20000.0f, 200.0, false },
        { 300.0f, 6000.0f, 1340.0, true },   { 300.0f, 6000.0f, 60.0, false },
        { 300.0f, 6000.0f, 16000.0, false }, { 20.0f, 20000.0f, 3000.0, true }, // both open: everything dips
    };
    for (const auto& c : cas)
    {
        const double db = attenuationDansLeCreux (c.frequence, c.bas, c.haut);
        if (c.descend)
            EXPECT_LT (db, -30.0) << c.frequence << " Hz in " << c.bas << ".." << c.haut;
        else
            EXPECT_NEAR (db, 0.0, 0.5) << c.frequence << " Hz in " << c.bas << ".." << c.haut;
    }
}

TEST (Bande, ProfondeurNulleRecombineLesBandesSansChangerLeNiveau)
{
    for (const double f : { 50.0, 500.0, 1000.0, 4000.0, 15000.0 })
        EXPECT_NEAR (attenuationDansLeCreux (f, 500.0f, 4000.0f, 0.0f), 0.0, 0.05) << f;
}

TEST (Bande, StereoEtMonoDonnentLesMemesBits)
{
    // Stereo runs both channels side by side; each channel must match a mono run exactly.
    // Edges that move halfway through, so that their glides are compared too.
    struct Cas
    {
        float bas, haut, basEnsuite, hautEnsuite;
    };
    const Cas cas[] = { { 200.0f, 3000.0f, 200.0f, 3000.0f },
                        { 20.0f, 3000.0f, 20.0f, 3000.0f },
                        { 200.0f, 20000.0f, 200.0f, 20000.0f },
                        { 200.0f, 3000.0f, 8000.0f, 9000.0f },
                        { 200.0f, 3000.0f, 20.0f, 20000.0f } };
    for (const auto& c : cas)
    {
        Moteur::Reglages r;
        r.bande = true;
        const Moteur::Hote hote{ true, true, 128.0, 0.0 };
        const int n = 20000;
        essais::Canaux stereo{ essais::bruit (31, n), essais::bruit (32, n) };
        essais::Canaux gauche{ stereo[0] }, droite{ stereo[1] };

        Moteur a, b, d;
        for (Moteur* m : { &a, &b, &d })
        {
            m->preparer (44100.0);
            r.bas = c.bas;
            r.haut = c.haut;
            essais::rendre (*m,
                            m == &a   ? stereo
                            : m == &b ? gauche
                                      : droite,
                            {}, r, hote, 300,
                            [&] (int fin)
                            {
                                if (fin >= n / 2)
                                {
                                    r.bas = c.basEnsuite;
                                    r.haut = c.hautEnsuite;
                                }
                            });
        }
        EXPECT_EQ (stereo[0], gauche[0]) << c.bas << " / " << c.haut;
        EXPECT_EQ (stereo[1], droite[0]) << c.bas << " / " << c.haut;
    }
}
