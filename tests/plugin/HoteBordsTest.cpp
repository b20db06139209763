// Each built bundle (VST3 and LV2) with its band edges jumped through their parameters, as a host's
// automation or a quick drag does: no bang.
#include "ChargeurVst3.h"
#include "FormatsHote.h"
#include "ReglagesHote.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Saut
{
    const char* nom;
    const char* id; // the parameter that jumps
    const char* de;
    const char* a;
    const char* bas; // the other edge
    const char* haut;
};

const Saut sauts[] = {
    { "haut 10 kHz <-> 40 Hz", "haut", "10000", "40", "20", nullptr },
    { "bas 21 Hz <-> 10 kHz", "bas", "21", "10000", nullptr, "20000" },
    { "haut 150 Hz <-> 2 kHz", "haut", "150", "2000", "20", nullptr },
    { "bande basculee", "bande", "1", "0", "200", "2000" },
};

/** Peak of the output of a 0.5 sine at `frequence` while `saut` jumps to its other value at 0.3 s and
    back at 0.6 s; the parameters change between blocks, as automation does. */
float crete (const char* bundle, const Saut& saut, double frequence, const char* quantite, double taux)
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerPlugin (juce::File (bundle), taux, 512, erreur);
    EXPECT_NE (plugin, nullptr) << erreur;
    if (plugin == nullptr)
        return 0.0f;

    auto regler = [&] (const char* id, const char* valeur)
    { EXPECT_TRUE (marelo::rendu::appliquerReglage (*plugin, id, valeur, erreur)) << id << " : " << erreur; };
    regler ("quantite", quantite);
    regler ("forme", "5");
    regler ("vitesse", "3");
    regler ("bande", "1");
    if (saut.bas != nullptr)
        regler ("bas", saut.bas);
    if (saut.haut != nullptr)
        regler ("haut", saut.haut);
    regler (saut.id, saut.de);

    plugin->prepareToPlay (taux, 512);
    juce::AudioBuffer<float> tampon (plugin->getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    float plusGrand = 0.0f;
    const int n = static_cast<int> (0.9 * taux);
    bool saute = false, revenu = false;
    for (int debut = 0; debut < n; debut += 512)
    {
        if (!saute && debut >= 0.3 * taux)
        {
            regler (saut.id, saut.a);
            saute = true;
        }
        if (!revenu && debut >= 0.6 * taux)
        {
            regler (saut.id, saut.de);
            revenu = true;
        }
        tampon.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                tampon.setSample (
                    c, i, static_cast<float> (0.5 * std::sin (2.0 * M_PI * frequence * (debut + i) / taux)));
        plugin->processBlock (tampon, midi);
        for (int c = 0; c < 2; ++c)
            plusGrand = std::max (plusGrand, tampon.getMagnitude (c, 0, 512));
    }
    plugin->releaseResources();
    plugin.reset();
    marelo::hote::pomperMessages (10);
    return plusGrand;
}
class HoteBords : public ::testing::TestWithParam<const char*>
{
};
} // namespace

// A few rows of the engine's table, through the module: with depth 0 the output stays within 1.25 times
// the sine's steady peak (0.5, which the recombined bands keep), and at full depth within 1.25 times the
// input's peak (the same 0.5).
TEST_P (HoteBords, UnBordQuiSauteNeFaitPasDeBang)
{
    for (const double taux : { 44100.0, 48000.0 })
        for (const auto& s : sauts)
            for (const double frequence : { 80.0, 1000.0 })
                for (const char* quantite : { "0", "100" })
                    EXPECT_LE (crete (GetParam(), s, frequence, quantite, taux), 1.25f * 0.5f)
                        << s.nom << ", " << frequence << " Hz, profondeur " << quantite << ", " << taux
                        << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Formats, HoteBords, ::testing::ValuesIn (marelo::essais::bundles),
                          marelo::essais::nomDuCas);
