// Each built module (VST3 and LV2), fed NaN and absurd samples by its host: the sound comes back and the dips
// go on.
#include "ChargeurVst3.h"
#include "FormatsHote.h"
#include "ReglagesHote.h"
#include "Rendu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr double taux = 48000.0;

int echantillon (double ms)
{
    return static_cast<int> (ms * taux / 1000.0);
}

double rms (const juce::AudioBuffer<float>& b, int canal, int debut, int fin)
{
    double somme = 0.0;
    for (int i = debut; i < fin; ++i)
        somme += double (b.getSample (canal, i)) * b.getSample (canal, i);
    return std::sqrt (somme / (fin - debut));
}

class HoteValeursAberrantes : public ::testing::TestWithParam<const char*>
{
};
} // namespace

// Sidechain mode, "Porte" at full depth, 1/8 at 120 BPM: each kick silences the band (up to 150 Hz)
// for 125 ms. A NaN burst reaches the main input, later a single 1e30 sample the side-chain; the
// output must be finite again one block later and every kick after each fault must still dip.
TEST_P (HoteValeursAberrantes, NaNSurLEntreePuis1e30SurLeSidechain)
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerPlugin (juce::File (GetParam()), taux, 512, erreur);
    ASSERT_NE (plugin, nullptr) << erreur;
    const std::pair<const char*, const char*> reglages[] = {
        { "mode", "1" }, { "quantite", "100" }, { "forme", "5" }, { "vitesse", "3" }, { "bande", "1" },
    };
    for (const auto& [id, valeur] : reglages)
        ASSERT_TRUE (marelo::rendu::appliquerReglage (*plugin, id, valeur, erreur)) << id << " : " << erreur;

    const double coupsMs[] = { 100, 500, 900, 1300, 1700, 2100, 2500, 2900 };
    const int debutNaN = echantillon (1150), longueurNaN = 64; // between the kicks at 900 and 1300 ms
    const int crete = echantillon (1950);                      // between the kicks at 1700 and 2100 ms
    const int n = echantillon (3300);

    // A 60 Hz tone on the main input, inside the band; kicks on the mono side-chain.
    juce::AudioBuffer<float> entree (2, n), sidechain (1, n);
    sidechain.clear();
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            entree.setSample (c, i, static_cast<float> (0.5 * std::sin (2.0 * M_PI * 60.0 * i / taux)));
    for (const double ms : coupsMs)
        for (int k = 0; k < echantillon (50); ++k)
        {
            const double t = k / taux;
            sidechain.setSample (
                0, echantillon (ms) + k,
                static_cast<float> (0.8 * std::exp (-t / 0.02) * std::sin (2.0 * M_PI * 60.0 * t)));
        }
    for (int c = 0; c < 2; ++c)
        for (int i = debutNaN; i < debutNaN + longueurNaN; ++i)
            entree.setSample (c, i, std::numeric_limits<float>::quiet_NaN());
    sidechain.setSample (0, crete, 1.0e30f);

    marelo::rendu::Deroulement d; // latency compensated: output sample i lines up with input sample i
    d.taux = taux;
    d.tailleBloc = 512;
    marelo::rendu::Resultat r;
    ASSERT_TRUE (marelo::rendu::rendre (*plugin, entree, &sidechain, d, r, erreur)) << erreur;
    ASSERT_EQ (r.audio.getNumSamples(), n);

    // Only the poisoned samples and what follows them until the end of their block may be non-finite.
    const int retabli = debutNaN + longueurNaN + d.tailleBloc;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            if (i < debutNaN || i >= retabli)
            {
                ASSERT_TRUE (std::isfinite (r.audio.getSample (c, i)))
                    << "canal " << c << ", echantillon " << i;
            }
        }

    // Every kick dips the tone by far (what little stays is the part of 60 Hz that the crossover at
    // 150 Hz leaves above the band); it is back at full level in the second half of each cycle.
    for (const double ms : coupsMs)
        for (int c = 0; c < 2; ++c)
        {
            const int t = echantillon (ms);
            const double creux = rms (r.audio, c, t + echantillon (20), t + echantillon (100));
            const double plein = rms (r.audio, c, t + echantillon (150), t + echantillon (240));
            const double reference = rms (entree, c, t + echantillon (150), t + echantillon (240));
            EXPECT_LT (creux, 0.05 * reference) << "coup a " << ms << " ms, canal " << c;
            EXPECT_NEAR (plein, reference, 0.1 * reference) << "coup a " << ms << " ms, canal " << c;
        }

    plugin.reset();
    marelo::hote::pomperMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Formats, HoteValeursAberrantes, ::testing::ValuesIn (marelo::essais::bundles),
                          marelo::essais::nomDuCas);
