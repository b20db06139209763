// Cycle clock: look-ahead, cycle lengths, tempo acceptance, phase lock.

#include "Aides.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using marelo::Moteur;

TEST (Horloge, AnticipationEstSixMillisecondesArrondies)
{
    struct Cas
    {
        double fe;
        int anticipation;
        double feRetenue;
    };
    const Cas cas[] = { { 44100.0, 265, 44100.0 },  { 48000.0, 288, 48000.0 },      { 96000.0, 576, 96000.0 },
                        { 1001.0, 6, 1001.0 },      { 1000.0, 288, 48000.0 },       { 0.0, 288, 48000.0 },
                        { -44100.0, 288, 48000.0 }, { std::nan (""), 288, 48000.0 } };

    EXPECT_EQ (Moteur().anticipation(), 0);
    for (const auto& c : cas)
    {
        Moteur m;
        m.preparer (c.fe);
        EXPECT_EQ (m.anticipation(), c.anticipation) << c.fe;
        EXPECT_EQ (m.frequenceEchantillonnage(), c.feRetenue) << c.fe;
    }
}

TEST (Horloge, DureeDuCycleSuitLaValeurDeNote)
{
    struct Cas
    {
        int vitesse;
        bool ternaire;
        double secondesA120;
    };
    const Cas cas[] = { { 0, false, 2.0 },      { 1, false, 1.0 },   { 2, false, 0.5 },
                        { 3, false, 0.25 },     { 4, false, 0.125 }, { 2, true, 1.0 / 3.0 },
                        { 0, true, 4.0 / 3.0 }, { -3, false, 2.0 },  { 9, false, 0.125 } };

    for (const auto& c : cas)
    {
        EXPECT_DOUBLE_EQ (Moteur::tempsParCycle (c.vitesse, c.ternaire) * 60.0 / 120.0, c.secondesA120)
            << c.vitesse << (c.ternaire ? "T" : "");

        // The running clock completes one cycle in that time: halfway after half of it.
        Moteur m;
        m.preparer (48000.0);
        Moteur::Reglages r;
        r.vitesse = c.vitesse;
        r.ternaire = c.ternaire;
        const int demi = static_cast<int> (std::lround (c.secondesA120 * 48000.0 / 2.0));
        essais::Canaux canaux{ std::vector<float> (static_cast<std::size_t> (demi)) };
        essais::rendre (m, canaux, {}, r);
        EXPECT_NEAR (m.phaseAffichee.load(), 0.5, 1e-4) << c.vitesse << (c.ternaire ? "T" : "");
    }
}

TEST (Horloge, TempoHoteAccepteEntre20Et400Exclus)
{
    struct Cas
    {
        double bpmHote;
        bool positionConnue;
        double bpmAttendu;
    };
    // The engine starts at 90 BPM (taken from a first host block), then sees the host tempo.
    const Cas cas[] = { { 400.0, true, 90.0 },         { 20.0, true, 90.0 },   { 399.9, true, 399.9 },
                        { 20.1, true, 20.1 },          { 150.0, false, 90.0 }, { -120.0, true, 90.0 },
                        { std::nan (""), true, 90.0 }, { 1e300, true, 90.0 } };

    for (const auto& c : cas)
    {
        Moteur m;
        m.preparer (48000.0);
        Moteur::Reglages r;
        float* rien[1] = { nullptr };
        m.traiter (rien, 0, nullptr, 0, 0, r, { true, false, 90.0, 0.0 });

        // Host stopped: no lock, the phase runs free from 0 at the tempo in use.
        essais::Canaux canaux{ std::vector<float> (480) };
        essais::rendre (m, canaux, {}, r, { c.positionConnue, false, c.bpmHote, 0.0 });
        EXPECT_NEAR (m.phaseAffichee.load(), 480.0 * c.bpmAttendu / 60.0 / 48000.0, 1e-6) << c.bpmHote;
    }
}

TEST (Horloge, TempoSurvitAPreparer)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    float* rien[1] = { nullptr };
    m.traiter (rien, 0, nullptr, 0, 0, r, { true, true, 150.0, 3.3 });
    m.preparer (44100.0);
    EXPECT_EQ (m.phaseAffichee.load(), 0.0f);

    essais::Canaux canaux{ std::vector<float> (441) };
    essais::rendre (m, canaux, {}, r);
    EXPECT_NEAR (m.phaseAffichee.load(), 441.0 * 150.0 / 60.0 / 44100.0, 1e-6);
}

TEST (Horloge, VerrouillageSurLaPositionDeLHote)
{
    struct Cas
    {
        double ppq;
        double bpm;
        int vitesse;
        double phase;
    };
    // (ppq - (anticipation / fe - 3 ms) * bpm / 60) / beats, modulo 1; at 48 kHz the shift is 3 ms.
    const Cas cas[] = { { 0.0, 120.0, 2, 0.994 },  { 0.5, 120.0, 2, 0.494 },
                        { 5.25, 120.0, 2, 0.244 }, { 6.0, 120.0, 0, 0.5 - 0.006 / 4.0 },
                        { 0.0, 60.0, 2, 0.997 },   { 1000.75, 120.0, 4, 0.976 } };

    for (const auto& c : cas)
    {
        Moteur m;
        m.preparer (48000.0);
        Moteur::Reglages r;
        r.vitesse = c.vitesse;
        float* rien[1] = { nullptr };
        m.traiter (rien, 0, nullptr, 0, 0, r, { true, true, c.bpm, c.ppq });
        EXPECT_NEAR (m.phaseAffichee.load(), c.phase, 1e-6) << c.ppq;
    }
}

TEST (Horloge, PositionDeLaSortieRameneeACelleDeLEntree)
{
    // A host that gives the position of the audio leaving the plug-in gives it `anticipation` earlier:
    // the dips must land where they do with a host that gives the position of the audio entering it.
    const struct
    {
        double fe, bpm, ppq;
        int vitesse;
    } cas[] = { { 48000.0, 120.0, 0.0, 2 },
                { 44100.0, 97.0, 3.3, 3 },
                { 96000.0, 174.0, 17.9, 4 },
                { 192000.0, 60.0, 0.001, 0 } };

    for (const auto& c : cas)
    {
        float* rien[1] = { nullptr };
        Moteur::Reglages r;
        r.vitesse = c.vitesse;

        Moteur entree;
        entree.preparer (c.fe);
        entree.traiter (rien, 0, nullptr, 0, 0, r, { true, true, c.bpm, c.ppq });

        Moteur sortie;
        sortie.preparer (c.fe);
        const double recul = sortie.anticipation() / c.fe * c.bpm / 60.0;
        sortie.traiter (rien, 0, nullptr, 0, 0, r, { true, true, c.bpm, c.ppq - recul, true });

        EXPECT_NEAR (sortie.phaseAffichee.load(), entree.phaseAffichee.load(), 1e-6) << c.fe << " " << c.ppq;
    }
}

TEST (Horloge, PasDeVerrouillageArreteOuEnSidechain)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    essais::Canaux canaux{ std::vector<float> (4800) };
    essais::rendre (m, canaux, {}, r); // 0.1 s free running: phase 0.2
    ASSERT_NEAR (m.phaseAffichee.load(), 0.2, 1e-6);

    float* rien[1] = { nullptr };
    m.traiter (rien, 0, nullptr, 0, 0, r, { true, false, 120.0, 0.0 }); // stopped
    EXPECT_NEAR (m.phaseAffichee.load(), 0.2, 1e-6);

    r.modeSidechain = true; // playing, but the Sidechain clock ignores the host position
    m.traiter (rien, 0, nullptr, 0, 0, r, { true, true, 120.0, 0.0 });
    EXPECT_EQ (m.phaseAffichee.load(), -1.0f);

    r.modeSidechain = false; // back in Tempo mode the phase has kept its value
    m.traiter (rien, 0, nullptr, 0, 0, r, { false, false, 120.0, 0.0 });
    EXPECT_NEAR (m.phaseAffichee.load(), 0.2, 1e-6);
}

TEST (Horloge, PositionOuTempoNonFiniNeVerrouillePas)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Cas
    {
        const char* nom;
        double bpm;
        std::optional<double> ppq; // empty: the host's true position
        bool verrouille;           // the block still locks (at the tempo in use)
    };
    // 1e308 beats is finite but overflows once divided by the 1/6 beat cycle.
    const Cas cas[] = { { "ppq NaN", 120.0, nan, false },     { "ppq +inf", 120.0, inf, false },
                        { "ppq -inf", 120.0, -inf, false },   { "ppq 1e308", 120.0, 1e308, false },
                        { "bpm NaN", nan, {}, true },         { "bpm +inf", inf, {}, true },
                        { "bpm et ppq NaN", nan, nan, false } };

    // 1/16 triplets at 120 BPM, "Porte" at full depth: a cycle of 4000 samples, played from ppq 0.
    // Block 4 carries the faulty transport; the reference run gets for that block what the
    // engine must make of it: no position at all, or the true position at the tempo in use.
    Moteur::Reglages r;
    r.forme = 5;
    r.vitesse = 4;
    r.ternaire = true;
    constexpr int bloc = 256, nbBlocs = 40, fautif = 4;
    const auto rendre = [&] (const Moteur::Hote& hoteFautif)
    {
        Moteur m;
        m.preparer (48000.0);
        auto signal = essais::bruit (3, bloc * nbBlocs);
        for (int k = 0; k < nbBlocs; ++k)
        {
            float* p[1] = { signal.data() + k * bloc };
            const Moteur::Hote vrai{ true, true, 120.0, k * bloc / 48000.0 * 2.0 };
            m.traiter (p, 1, nullptr, 0, bloc, r, k == fautif ? hoteFautif : vrai);
        }
        return signal;
    };

    for (const auto& c : cas)
    {
        const double ppqVrai = fautif * bloc / 48000.0 * 2.0;
        const auto sortie = rendre ({ true, true, c.bpm, c.ppq.value_or (ppqVrai) });
        const auto attendue =
            rendre (c.verrouille ? Moteur::Hote{ true, true, 120.0, ppqVrai } : Moteur::Hote{});
        for (float v : sortie)
            ASSERT_TRUE (std::isfinite (v)) << c.nom;
        EXPECT_EQ (sortie, attendue) << c.nom;
    }
}
