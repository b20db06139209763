// Where Tempo dips land against the host's beats, through each built bundle (VST3 and LV2). This program is
// built twice: under its own name, and under a name of Ardour's programs (MARELO_HOTE_ARDOUR), which the
// plug-in takes for Ardour, in which case its play head gives the position of the audio leaving the
// plug-in, as Ardour does.
#include "ChargeurVst3.h"
#include "FormatsHote.h"
#include "ReglagesHote.h"

#include <gtest/gtest.h>

namespace
{
/** A host playing at 120 BPM from sample 0, giving at each block either the position of the audio
    entering the plug-in or that of the audio leaving it (the block's start less the latency). */
struct TeteHote : juce::AudioPlayHead
{
    double taux = 48000.0;
    double bpm = 120.0;
    juce::int64 echantillon = 0;
    int recul = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setIsPlaying (true);
        p.setBpm (bpm);
        const auto debut = echantillon - recul;
        p.setTimeInSamples (debut);
        p.setPpqPosition (static_cast<double> (debut) / taux * bpm / 60.0);
        return p;
    }
};

class HorlogeHote : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (HorlogeHote, LesCreuxDevancentLesTempsDeTroisMillisecondes)
{
#ifdef MARELO_HOTE_ARDOUR
    const bool ardour = true;
#else
    const bool ardour = false;
#endif
    SCOPED_TRACE (ardour ? "host seen as Ardour" : "host not seen as Ardour");

    const double taux = 48000.0;
    const int bloc = 512;
    juce::String erreur;
    auto plugin = marelo::hote::chargerPlugin (juce::File (GetParam()), taux, bloc, erreur);
    ASSERT_NE (plugin, nullptr) << erreur;

    // "Porte" at full depth: the gain falls from 1 to 0 as each cycle of a quarter note begins.
    auto* forme = marelo::rendu::trouverParametre (*plugin, "forme");
    ASSERT_NE (forme, nullptr);
    forme->setValueNotifyingHost (5.0f / 6.0f);
    ASSERT_EQ (forme->getCurrentValueAsText(), "Porte");

    juce::AudioBuffer<float> tampon (plugin->getTotalNumInputChannels(), bloc);
    juce::MidiBuffer midi;
    plugin->prepareToPlay (taux, bloc);
    if (marelo::essais::nomDuFormat (GetParam()) == "lv2")
    {
        // An LV2 plug-in writes its latency on a port while it processes: a block of silence shows it,
        // then the plug-in starts afresh.
        tampon.clear();
        plugin->processBlock (tampon, midi);
        plugin->releaseResources();
        plugin->prepareToPlay (taux, bloc);
    }
    marelo::hote::pomperMessages (50);
    const int latence = plugin->getLatencySamples();
    ASSERT_EQ (latence, 288);

    TeteHote tete;
    tete.taux = taux;
    tete.recul = ardour ? latence : 0;
    plugin->setPlayHead (&tete);

    // A steady level in, so that the output is the gain, delayed by the latency.
    const int nbBlocs = 3 * 24000 / bloc;
    std::vector<float> sortie;
    for (int b = 0; b < nbBlocs; ++b)
    {
        tampon.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (tampon.getWritePointer (c), 0.5f, bloc);
        plugin->processBlock (tampon, midi);
        sortie.insert (sortie.end(), tampon.getReadPointer (0), tampon.getReadPointer (0) + bloc);
        tete.echantillon += bloc;
    }
    plugin->setPlayHead (nullptr);
    plugin->releaseResources();

    // Beats 1 and 2 fall on input samples 24000 and 48000; the dip that leads each one by 3 ms starts
    // 144 samples before it, and reaches the output the latency later. The smoothing (1.2 ms) takes the
    // gain under one half some 40 samples after the dip's start.
    for (const int temps : { 24000, 48000 })
    {
        const int debutCreux = temps - 144 + latence;
        int passage = -1;
        for (int i = temps - 2000; i < temps + 2000 && passage < 0; ++i)
            if (sortie[static_cast<size_t> (i)] < 0.25f)
                passage = i;

        EXPECT_GE (passage, debutCreux) << "beat at " << temps;
        EXPECT_LE (passage, debutCreux + 60) << "beat at " << temps;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HorlogeHote, ::testing::ValuesIn (marelo::essais::bundles),
                          marelo::essais::nomDuCas);
