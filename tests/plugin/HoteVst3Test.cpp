// The built VST3 bundle, loaded through JUCE's hosting as a DAW loads it.
#include "ChargeurVst3.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

class HoteVst3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String erreur;
        plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
        ASSERT_NE (plugin, nullptr) << erreur;
    }

    void TearDown() override
    {
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}
} // namespace

TEST_F (HoteVst3, Identite)
{
    const auto d = plugin->getPluginDescription();
    EXPECT_EQ (d.name, "Marelo");
    EXPECT_EQ (d.manufacturerName, "Solvane");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx|Dynamics");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // JUCE's VST3 wrapper publishes a program list only when there is more than one program.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_TRUE (plugin->getProgramName (0).isEmpty());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_F (HoteVst3, Bus)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
}

TEST_F (HoteVst3, Parametres)
{
    const struct
    {
        const char* nom;
        const char* texte;
    } attendus[] = {
        { "Quantit\xc3\xa9", "100" },
        { "Forme", "Classique" },
        { "Vitesse", "1/4" },
        { "Ternaire", "Off" },
        { "D\xc3\xa9"
          "clenchement",
          "Tempo" },
        { "Seuil du d\xc3\xa9"
          "clencheur",
          "-24" },
        { "D\xc3\xa9"
          "clench\xc3\xa9 par",
          "Kick (le grave)" },
        { "Une bande seulement", "Off" },
        { "Bande : d\xc3\xa9"
          "but",
          "20 Hz" },
        { "Bande : fin", "150 Hz" },
    };

    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), utf8 (attendus[i].nom)) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), utf8 (attendus[i].texte)) << i;
        EXPECT_TRUE (params[i]->isAutomatable()) << i;
    }
}

TEST_F (HoteVst3, Dispositions)
{
    auto essayer = [this] (Set entree, Set sortie, Set sidechain)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (entree);
        l.inputBuses.add (sidechain);
        l.outputBuses.add (sortie);
        return plugin->checkBusesLayoutSupported (l);
    };

    EXPECT_TRUE (essayer (Set::stereo(), Set::stereo(), Set::disabled()));
    EXPECT_TRUE (essayer (Set::mono(), Set::mono(), Set::stereo()));
    EXPECT_TRUE (essayer (Set::stereo(), Set::stereo(), Set::mono()));
    EXPECT_FALSE (essayer (Set::mono(), Set::stereo(), Set::disabled()));
    EXPECT_FALSE (essayer (Set::create5point1(), Set::create5point1(), Set::disabled()));
    EXPECT_FALSE (essayer (Set::stereo(), Set::stereo(), Set::create5point1()));
}

TEST_F (HoteVst3, LatenceSelonLeTaux)
{
    const std::pair<double, int> cas[] = { { 44100.0, 265 }, { 48000.0, 288 }, { 96000.0, 576 } };

    for (const auto& [taux, latence] : cas)
    {
        plugin->prepareToPlay (taux, 512);
        // The wrapper learns a latency change through the message thread.
        marelo::hote::pomperMessages (50);
        EXPECT_EQ (plugin->getLatencySamples(), latence) << taux;
        plugin->releaseResources();
    }
}

TEST_F (HoteVst3, LeSonPasseRetardeSansCreux)
{
    // Depth 0: once the smoothed gain has settled, the output is the input delayed by the latency, bit for
    // bit.
    plugin->getParameters()[0]->setValueNotifyingHost (0.0f);
    plugin->prepareToPlay (48000.0, 512);
    marelo::hote::pomperMessages (20);
    const int latence = plugin->getLatencySamples();
    ASSERT_EQ (latence, 288);

    const int nbBlocs = 20;
    const int total = nbBlocs * 512;
    auto entree = [] (int c, int i) { return std::sin (0.01f * float (i)) * (c == 0 ? 0.5f : 0.25f); };

    juce::AudioBuffer<float> sortie (2, total);
    juce::AudioBuffer<float> tampon (plugin->getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < nbBlocs; ++b)
    {
        tampon.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                tampon.setSample (c, i, entree (c, b * 512 + i));
        plugin->processBlock (tampon, midi);
        for (int c = 0; c < 2; ++c)
            sortie.copyFrom (c, b * 512, tampon, c, 0, 512);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = total / 2; i < total; ++i)
            ASSERT_EQ (sortie.getSample (c, i), entree (c, i - latence)) << c << " " << i;
    plugin->releaseResources();
}
