// Renders through the built VST3 module in-process, as the marelo-rendu tool does.
#include "ChargeurVst3.h"
#include "Etat.h"
#include "ReglagesHote.h"
#include "Releve.h"
#include "Rendu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using marelo::rendu::Deroulement;
using marelo::rendu::Resultat;

constexpr double taux = 48000.0;

juce::AudioBuffer<float> constant (int canaux, int n, float valeur)
{
    juce::AudioBuffer<float> b (canaux, n);
    for (int c = 0; c < canaux; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), valeur, n);
    return b;
}

class RenduModule : public ::testing::Test
{
protected:
    void SetUp() override { plugin = charger(); }

    void TearDown() override
    {
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    static std::unique_ptr<juce::AudioPluginInstance> charger()
    {
        juce::String erreur;
        auto p = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), taux, 512, erreur);
        EXPECT_NE (p, nullptr) << erreur;
        return p;
    }

    void regler (const char* id, const char* valeur)
    {
        juce::String erreur;
        ASSERT_TRUE (marelo::rendu::appliquerReglage (*plugin, id, valeur, erreur)) << erreur;
    }

    Resultat rendre (const juce::AudioBuffer<float>& entree,
                     const juce::AudioBuffer<float>* sidechain = nullptr, bool compenser = true)
    {
        Deroulement d;
        d.taux = taux;
        d.tailleBloc = 512;
        d.compenserLatence = compenser;
        Resultat r;
        juce::String erreur;
        EXPECT_TRUE (marelo::rendu::rendre (*plugin, entree, sidechain, d, r, erreur)) << erreur;
        return r;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

// With no depth the module is a pure delay: compensation must give the input back exactly, and
// without it the output is the input 288 samples late.
TEST_F (RenduModule, LatenceDe288EchantillonsCompensee)
{
    ASSERT_NE (plugin, nullptr);
    regler ("quantite", "0");

    juce::AudioBuffer<float> entree (2, 5000);
    juce::Random hasard (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < entree.getNumSamples(); ++i)
            entree.setSample (c, i, hasard.nextFloat() - 0.5f);

    for (const bool compenser : { true, false })
    {
        const auto r = rendre (entree, nullptr, compenser);
        EXPECT_EQ (r.latence, 288);
        ASSERT_EQ (r.audio.getNumSamples(), entree.getNumSamples());
        const int decalage = compenser ? 0 : 288;
        for (int c = 0; c < 2; ++c)
            for (int i = decalage; i < entree.getNumSamples(); ++i)
                ASSERT_EQ (r.audio.getSample (c, i), entree.getSample (c, i - decalage))
                    << "compenser " << compenser << " canal " << c << " echantillon " << i;
    }
}

// "Porte" at full depth, 1/4: cycles of one beat whose first half is silent, on the host's grid
// (tempo and start position come from the play head). The edges are smoothed (1.2 ms) and lead the
// grid by a few milliseconds, so each half is checked away from them and every crossing of
// half level is located within 5 ms of a half-cycle boundary.
TEST_F (RenduModule, PorteEnTempoCoupeLaPremiereMoitieDeChaqueCycle)
{
    ASSERT_NE (plugin, nullptr);
    regler ("quantite", "100");
    regler ("forme", "5");
    regler ("mode", "0");

    const struct
    {
        double bpm, ppqDebut;
        int cycle; // samples per beat
    } cas[] = { { 120.0, 0.0, 24000 }, { 120.0, 0.5, 24000 }, { 90.0, 0.25, 32000 } };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM, ppq " + juce::String (c.ppqDebut));
        const int n = 4 * c.cycle, marge = 480, tolerance = 240;
        // Position of sample i in its cycle, in samples.
        const auto dansCycle = [&] (int i)
        { return (i + static_cast<int> (std::lround (c.ppqDebut * c.cycle))) % c.cycle; };

        Deroulement d;
        d.transport.bpm = c.bpm;
        d.transport.ppqDebut = c.ppqDebut;
        Resultat r;
        juce::String erreur;
        ASSERT_TRUE (marelo::rendu::rendre (*plugin, constant (2, n, 0.5f), nullptr, d, r, erreur)) << erreur;
        ASSERT_EQ (r.audio.getNumSamples(), n);

        for (int canal = 0; canal < 2; ++canal)
        {
            const float* s = r.audio.getReadPointer (canal);
            int croisements = 0;
            for (int i = 0; i < n; ++i)
            {
                const int p = dansCycle (i);
                // The gain starts at full level when the rendering starts: the file's start is an edge too.
                const int versBord = std::min ({ p, std::abs (p - c.cycle / 2), c.cycle - p, i });
                if (versBord > marge)
                {
                    if (p < c.cycle / 2)
                        ASSERT_LT (std::abs (s[i]), 0.5f * 1.0e-3f) << "echantillon " << i;
                    else
                        ASSERT_NEAR (s[i], 0.5f, 0.5f * 1.0e-3f) << "echantillon " << i;
                }

                if (i > 0 && (s[i - 1] < 0.25f) != (s[i] < 0.25f))
                {
                    ++croisements;
                    EXPECT_LE (std::min ({ p, std::abs (p - c.cycle / 2), c.cycle - p }), tolerance)
                        << "croisement a l'echantillon " << i;
                }
            }
            // Eight half-cycle boundaries in four cycles, less the one at the very start when the
            // file starts on the beat (the gain starts at full level).
            EXPECT_GE (croisements, 7);
            EXPECT_LE (croisements, 8);
        }
    }
}

// Sidechain mode: five kick-like bursts 400 ms apart give five separate dips (1/8 at 120 BPM lasts
// 250 ms), each starting at its burst.
TEST_F (RenduModule, TrainDeCoupsSidechainUnCreuxParCoup)
{
    ASSERT_NE (plugin, nullptr);
    regler ("mode", "1");
    regler ("quantite", "100");
    regler ("vitesse", "3");

    const int ecart = 19200, nCoups = 5, n = nCoups * ecart;
    juce::AudioBuffer<float> sidechain (1, n);
    sidechain.clear();
    std::vector<int> departs;
    for (int k = 0; k < nCoups; ++k)
    {
        const int depart = 4800 + k * ecart;
        departs.push_back (depart);
        for (int i = 0; i < 2400; ++i)
        {
            const double t = i / taux;
            sidechain.setSample (
                0, depart + i,
                static_cast<float> (0.8 * std::exp (-t / 0.02) * std::sin (2.0 * M_PI * 60.0 * t)));
        }
    }

    const auto r = rendre (constant (2, n, 0.5f), &sidechain);

    std::vector<int> creux;
    const float* s = r.audio.getReadPointer (0);
    bool dansCreux = false;
    for (int i = 0; i < n; ++i)
    {
        if (!dansCreux && s[i] < 0.25f)
            creux.push_back (i);
        dansCreux = s[i] < 0.25f ? true : (s[i] > 0.45f ? false : dansCreux);
    }

    ASSERT_EQ (creux.size(), departs.size());
    for (size_t k = 0; k < creux.size(); ++k)
        EXPECT_NEAR (creux[k], departs[k], 960) << "coup " << k; // within 20 ms of the burst
    // Between dips the sound is back at full level.
    for (int k = 0; k + 1 < nCoups; ++k)
        EXPECT_NEAR (s[departs[static_cast<size_t> (k + 1)] - 480], 0.5f, 1.0e-3f) << k;
}

// What the renderer's picture shows: the side-chain's hits where the bursts start, and the gain the
// plug-in applied, measured with a steady probe (a constant level for the whole sound, a sine at
// the band's centre for one band), falling at each hit and back up before the next.
TEST_F (RenduModule, ReleveDesCoupsEtDuGain)
{
    struct Cas
    {
        const char* bande;
        float creuxAuPlus; // the gain reached inside a dip
    };
    for (const auto& cas : { Cas{ "0", 0.05f }, Cas{ "1", 0.5f } })
    {
        SCOPED_TRACE (juce::String ("bande=") + cas.bande);
        auto instance = charger();
        ASSERT_NE (instance, nullptr);
        juce::String erreur;
        for (const auto& [id, valeur] : { std::pair{ "mode", "1" }, std::pair{ "quantite", "100" },
                                          std::pair{ "vitesse", "3" }, std::pair{ "bande", cas.bande } })
            ASSERT_TRUE (marelo::rendu::appliquerReglage (*instance, id, valeur, erreur)) << erreur;

        const int ecart = 19200, nCoups = 4, n = nCoups * ecart;
        juce::AudioBuffer<float> sidechain (1, n);
        sidechain.clear();
        std::vector<int> departs;
        for (int k = 0; k < nCoups; ++k)
        {
            departs.push_back (4800 + k * ecart);
            for (int i = 0; i < 2400; ++i)
                sidechain.setSample (0, departs.back() + i,
                                     static_cast<float> (0.8 * std::exp (-i / taux / 0.02) *
                                                         std::sin (2.0 * M_PI * 60.0 * i / taux)));
        }

        Deroulement d;
        d.taux = taux;
        marelo::rendu::Releve releve;
        ASSERT_TRUE (marelo::rendu::relever (*instance, n, 2, &sidechain, d, releve, erreur)) << erreur;
        instance.reset();

        EXPECT_TRUE (releve.modeSidechain);
        ASSERT_EQ (releve.coups.size(), departs.size());
        ASSERT_EQ (releve.gain.size(), static_cast<size_t> (n));
        for (size_t k = 0; k < departs.size(); ++k)
        {
            EXPECT_NEAR (releve.coups[k], departs[k], 480) << "coup " << k; // within 10 ms of the burst
            const auto debut = releve.gain.begin() + departs[k];
            EXPECT_LT (*std::min_element (debut, debut + 4800), cas.creuxAuPlus) << "coup " << k;
            EXPECT_GT (releve.gain[static_cast<size_t> (departs[k] - 480)], 0.95f) << "coup " << k;
        }
    }
}
