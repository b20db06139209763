#include "Aides.h"
#include "CompteurAllocations.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace marelo::essais;

namespace
{
struct Bloc : ::testing::Test
{
    MareloProcessor p;
    TeteDeLecture tete;

    void SetUp() override
    {
        p.setPlayHead (&tete);
        p.prepareToPlay (48000.0, 512);
    }

    void traiter (int nbCanaux, int nbEchantillons, float valeur = 0.0f)
    {
        juce::AudioBuffer<float> tampon (nbCanaux, nbEchantillons);
        for (int c = 0; c < nbCanaux; ++c)
            juce::FloatVectorOperations::fill (tampon.getWritePointer (c), valeur, nbEchantillons);
        juce::MidiBuffer midi;
        p.processBlock (tampon, midi);
    }

    float phase() const { return p.getMoteur().phaseAffichee.load(); }
};
} // namespace

namespace
{
auto champs (const marelo::Moteur::Reglages& r)
{
    return std::make_tuple (r.quantite, r.forme, r.vitesse, r.ternaire, r.modeSidechain, r.seuil,
                            r.ecouteAutre, r.bande, r.bas, r.haut);
}
} // namespace

// Each parameter's value reaches its own setting and no other, also when the settings were read just
// before the change. A value that is not a number leaves the default; a host's normalised value beyond
// an end stops at that end.
TEST (ValeursBrutes, ChaqueParametreDonneSonReglage)
{
    using Reglages = marelo::Moteur::Reglages;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infini = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* id;
        float brut;
        void (*attendu) (Reglages&);
    } cas[] = {
        { "quantite", 37.0f, [] (Reglages& r) { r.quantite = 37.0f; } },
        { "forme", 3.0f, [] (Reglages& r) { r.forme = 3; } },
        { "vitesse", 4.0f, [] (Reglages& r) { r.vitesse = 4; } },
        { "ternaire", 0.6f, [] (Reglages& r) { r.ternaire = true; } },
        { "mode", 1.0f, [] (Reglages& r) { r.modeSidechain = true; } },
        { "seuil", -7.0f, [] (Reglages& r) { r.seuil = -7.0f; } },
        { "ecoute", 1.0f, [] (Reglages& r) { r.ecouteAutre = true; } },
        { "bande", 1.0f, [] (Reglages& r) { r.bande = true; } },
        { "bas", 333.0f, [] (Reglages& r) { r.bas = 333.0f; } },
        { "haut", 4440.0f, [] (Reglages& r) { r.haut = 4440.0f; } },
        { "quantite", nan, [] (Reglages&) {} },
        { "seuil", nan, [] (Reglages&) {} },
        { "forme", infini, [] (Reglages& r) { r.forme = 6; } }, // the last choice
        { "haut", -infini, [] (Reglages& r) { r.haut = 40.0f; } },
    };

    // The parameters' defaults are the engine's.
    EXPECT_EQ (champs (marelo::ValeursBrutes (MareloProcessor().getArbre()).reglages()), champs (Reglages{}));

    for (const auto& c : cas)
    {
        MareloProcessor p;
        const marelo::ValeursBrutes valeurs (p.getArbre());
        // Read once before the change, as the block before it would: the next read must see it.
        ASSERT_EQ (champs (valeurs.reglages()), champs (Reglages{}));
        brut (p, c.id, c.brut);
        Reglages attendu;
        c.attendu (attendu);
        EXPECT_EQ (champs (valeurs.reglages()), champs (attendu)) << c.id << " = " << c.brut;
    }
}

TEST_F (Bloc, LaVitesseFixeLaDureeDuCycle)
{
    // Host stopped: the clock runs free at 120 BPM. 3000 samples are a quarter of a 1/8 cycle
    // (choice 3; 1/4 would read 0.125).
    tete.enLecture = false;
    brut (p, "vitesse", 3.0f);
    traiter (2, 3000);
    EXPECT_NEAR (phase(), 0.25f, 1e-4f);

    p.prepareToPlay (44100.0, 512);
    p.prepareToPlay (48000.0, 512);
    brut (p, "vitesse", 4.0f); // 1/16: a cycle is a quarter beat, 6000 samples
    traiter (2, 3000);
    EXPECT_NEAR (phase(), 0.5f, 1e-4f);
}

TEST_F (Bloc, TransportPublie)
{
    const struct
    {
        bool position, lecture;
        double bpm;
        double bpmAttendu;
        bool lectureAttendue;
    } cas[] = {
        { true, true, 90.0, 90.0, true },
        { true, false, 133.0, 133.0, false }, // stopped: still the host's tempo
        { true, true, 500.0, 500.0, true },   // out of the engine's range, published as is
        { false, true, 90.0, 120.0, false },  // no position: defaults
    };

    for (const auto& c : cas)
    {
        tete.donnePosition = c.position;
        tete.enLecture = c.lecture;
        tete.bpm = c.bpm;
        traiter (2, 0); // an empty block still publishes the transport
        EXPECT_EQ (p.bpmHote.load(), c.bpmAttendu);
        EXPECT_EQ (p.hoteEnLecture.load(), c.lectureAttendue);
        EXPECT_EQ (p.getMoteur().gainMin.load(), 1.0f);
    }

    p.setPlayHead (nullptr);
    traiter (2, 16);
    EXPECT_EQ (p.bpmHote.load(), 120.0);
    EXPECT_FALSE (p.hoteEnLecture.load());
}

TEST_F (Bloc, ModeSidechainDepuisLaValeurBrute)
{
    brut (p, "mode", 0.6f);
    traiter (2, 256);
    EXPECT_EQ (phase(), -1.0f); // no dip pending
    brut (p, "mode", 0.4f);
    traiter (2, 256);
    EXPECT_GE (phase(), 0.0f);
}

TEST_F (Bloc, SansSidechain)
{
    essais::regler (p, "mode", 1.0f);
    traiter (2, 512, 0.5f);
    EXPECT_FALSE (p.getMoteur().sidechainPresente.load());
    EXPECT_EQ (p.getMoteur().niveauDb.load(), -100.0f);
    EXPECT_EQ (p.getMoteur().coups.load(), 0);
}

TEST_F (Bloc, PisteMonoSidechainStereo)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (juce::AudioChannelSet::mono());
    l.inputBuses.add (juce::AudioChannelSet::stereo());
    l.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (l));
    p.prepareToPlay (48000.0, 512);

    essais::regler (p, "mode", 1.0f);
    essais::regler (p, "ecoute", 1.0f);

    // Channel 0 is the main input; the hits arrive only on the side-chain's second channel (index 2).
    juce::AudioBuffer<float> tampon (3, 4800);
    tampon.clear();
    for (int i = 0; i < 480; ++i)
        tampon.setSample (2, 2400 + i, 0.8f);
    for (int i = 0; i < 4800; ++i)
        tampon.setSample (0, i, 0.25f);

    juce::MidiBuffer midi;
    p.processBlock (tampon, midi);

    EXPECT_TRUE (p.getMoteur().sidechainPresente.load());
    EXPECT_EQ (p.getMoteur().coups.load(), 1);
    EXPECT_GT (p.getMoteur().niveauDb.load(), -10.0f);
    // The main channel went through the engine: the 6 ms look-ahead delays it.
    EXPECT_EQ (tampon.getSample (0, 0), 0.0f);
    EXPECT_GT (tampon.getSample (0, 300), 0.0f);
}

TEST_F (Bloc, TamponSansCanalFaitTournerLeMoteur)
{
    // Band and Sidechain mode take the engine's paths that read the channels.
    tete.enLecture = false;
    essais::regler (p, "bande", 1.0f);
    traiter (0, 6000);
    EXPECT_NEAR (phase(), 0.25f, 1e-4f); // a quarter of a 1/4 cycle at 120 BPM
    essais::regler (p, "mode", 1.0f);
    traiter (0, 512);
    EXPECT_EQ (phase(), -1.0f);
}

TEST_F (Bloc, ValeursNonFiniesSansEffet)
{
    brut (p, "quantite", std::numeric_limits<float>::quiet_NaN());
    brut (p, "forme", std::numeric_limits<float>::infinity());
    brut (p, "bas", std::numeric_limits<float>::quiet_NaN());
    brut (p, "bande", 1.0f);
    juce::AudioBuffer<float> tampon (2, 4800);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (tampon.getWritePointer (c), 0.5f, 4800);
    juce::MidiBuffer midi;
    p.processBlock (tampon, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4800; ++i)
            ASSERT_TRUE (std::isfinite (tampon.getSample (c, i))) << i;
}

TEST_F (Bloc, ProcessBlockNAlloueRien)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (juce::AudioChannelSet::stereo());
    l.inputBuses.add (juce::AudioChannelSet::stereo());
    l.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (l));
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> tampon (4, 512);
    juce::MidiBuffer midi;
    juce::Random hasard (7);

    const char* reglages[][2] = { { "mode", "0" }, { "mode", "1" }, { "bande", "1" }, { "forme", "6" } };
    for (auto& [id, valeur] : reglages)
    {
        essais::regler (p, id, juce::String (valeur).getFloatValue());
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 512; ++i)
                tampon.setSample (c, i, hasard.nextFloat() * 2.0f - 1.0f);

        const essais::CompteurAllocations allocations;
        for (int n = 0; n < 20; ++n)
            p.processBlock (tampon, midi);
        EXPECT_EQ (allocations.nombre(), 0) << id << "=" << valeur;
    }
}
