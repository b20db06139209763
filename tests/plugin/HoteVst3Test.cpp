// The built VST3 and LV2 bundles, each loaded through JUCE's hosting as a DAW loads it.
#include "ChargeurVst3.h"
#include "FormatsHote.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Set = juce::AudioChannelSet;

class HoteVst3 : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        juce::String erreur;
        plugin = marelo::hote::chargerPlugin (juce::File (GetParam()), 48000.0, 512, erreur);
        ASSERT_NE (plugin, nullptr) << erreur;
    }

    bool lv2() const { return juce::File (GetParam()).hasFileExtension ("lv2"); }

    /** The latency the host shows once prepared. An LV2 plug-in writes it on its latency port while it
        processes: as LV2 hosts do, a block of silence is run first to read it. */
    int latenceVue (int tailleBloc)
    {
        if (lv2())
        {
            juce::AudioBuffer<float> silence (plugin->getTotalNumInputChannels(), tailleBloc);
            silence.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (silence, midi);
        }
        // The VST3 wrapper learns a latency change through the message thread.
        marelo::hote::pomperMessages (50);
        return plugin->getLatencySamples();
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

TEST_P (HoteVst3, Identite)
{
    const auto d = plugin->getPluginDescription();
    EXPECT_EQ (d.name, "Marelo");
    EXPECT_EQ (d.manufacturerName, "Solvane");
    // JUCE's LV2 hosting reads no version (see VersionLv2), and the plug-in's class as its category.
    EXPECT_EQ (d.version, lv2() ? "" : MARELO_VERSION);
    EXPECT_EQ (d.category, lv2() ? "Plugin" : "Fx|Dynamics");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // JUCE's VST3 wrapper publishes a program list only when there is more than one program.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_TRUE (plugin->getProgramName (0).isEmpty());
    EXPECT_TRUE (plugin->hasEditor());
}

// The LV2 carries the version's last two numbers in its description. LV2 hosts hide a development
// release by default: a minor version of 0, or an odd minor or micro version.
TEST (HoteLv2Description, VersionLv2)
{
    const auto dsp = juce::File (MARELO_LV2).getChildFile ("dsp.ttl").loadFileAsString();
    const auto lire = [&] (const char* propriete)
    {
        const auto debut = dsp.indexOf (propriete);
        return debut < 0 ? -1
                         : dsp.substring (debut + juce::String (propriete).length()).trim().getIntValue();
    };
    const auto parties = juce::StringArray::fromTokens (MARELO_VERSION, ".", "");
    ASSERT_EQ (parties.size(), 3);
    const int mineure = lire ("lv2:minorVersion"), micro = lire ("lv2:microVersion");
    EXPECT_EQ (mineure, parties[1].getIntValue());
    EXPECT_EQ (micro, parties[2].getIntValue());
    EXPECT_GT (mineure, 0);
    EXPECT_EQ (mineure % 2, 0);
    EXPECT_EQ (micro % 2, 0);
    EXPECT_TRUE (dsp.contains (juce::String ("doap:revision \"") + MARELO_VERSION + "\""));
}

TEST_P (HoteVst3, Bus)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
}

TEST_P (HoteVst3, Parametres)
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

    // An LV2 host lists the parameters in the order of their URIs (RDF keeps none), after the bypass.
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    for (int i = 0; i < 10; ++i)
    {
        const auto nom = utf8 (attendus[i].nom);
        const auto trouve =
            std::find_if (params.begin(), params.end(), [&] (auto* p) { return p->getName (100) == nom; });
        ASSERT_NE (trouve, params.end()) << nom;
        if (!lv2())
        {
            EXPECT_EQ (trouve - params.begin(), i) << nom;
        }
        // JUCE's LV2 hosting writes a number and its unit: the band edges have none.
        const auto texte = utf8 (attendus[i].texte);
        EXPECT_EQ ((*trouve)->getCurrentValueAsText(),
                   lv2() ? texte.upToFirstOccurrenceOf (" Hz", false, false) : texte)
            << i;
        EXPECT_TRUE ((*trouve)->isAutomatable()) << i;
    }
}

TEST_P (HoteVst3, UnEtatSauveJusteApresLAutomationLaGarde)
{
    // The host's automation reaches the plug-in with a block; a state saved right after, with no
    // message handled in between (as in an offline render), holds the automated values.
    const auto& params = plugin->getParameters();
    auto* quantite = *std::find_if (params.begin(), params.end(),
                                    [] (auto* p) { return p->getName (100) == utf8 ("Quantit\xc3\xa9"); });
    auto* ternaire =
        *std::find_if (params.begin(), params.end(), [] (auto* p) { return p->getName (100) == "Ternaire"; });

    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> bloc (plugin->getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    const auto jouer = [&]
    {
        bloc.clear();
        plugin->processBlock (bloc, midi);
    };

    // On a thread of the host's own, as its automation runs: from the message thread, JUCE's
    // hosting would also hand the values to the plug-in's controller at once.
    std::thread fil (
        [&]
        {
            quantite->setValue (0.3f);
            ternaire->setValue (1.0f);
            jouer();
        });
    fil.join();
    juce::MemoryBlock etat;
    plugin->getStateInformation (etat);

    // Elsewhere, then back through the saved state.
    quantite->setValue (0.8f);
    ternaire->setValue (0.0f);
    jouer();
    marelo::hote::pomperMessages (100);
    plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
    jouer(); // an LV2 plug-in tells its host the restored values from its next block

    marelo::hote::pomperMessages (100);
    EXPECT_NEAR (quantite->getValue(), 0.3f, 1e-6f);
    EXPECT_EQ (ternaire->getValue(), 1.0f);
    plugin->releaseResources();
}

TEST_P (HoteVst3, Dispositions)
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
    // An LV2 plug-in's ports are fixed: stereo in and out, the side-chain stereo or unconnected.
    EXPECT_EQ (essayer (Set::mono(), Set::mono(), Set::stereo()), !lv2());
    EXPECT_EQ (essayer (Set::stereo(), Set::stereo(), Set::mono()), !lv2());
    EXPECT_TRUE (essayer (Set::stereo(), Set::stereo(), Set::stereo()));
    EXPECT_FALSE (essayer (Set::mono(), Set::stereo(), Set::disabled()));
    EXPECT_FALSE (essayer (Set::create5point1(), Set::create5point1(), Set::disabled()));
    EXPECT_FALSE (essayer (Set::stereo(), Set::stereo(), Set::create5point1()));
}

TEST_P (HoteVst3, LatenceSelonLeTaux)
{
    const std::pair<double, int> cas[] = { { 44100.0, 265 }, { 48000.0, 288 }, { 96000.0, 576 } };

    for (const auto& [taux, latence] : cas)
    {
        plugin->prepareToPlay (taux, 512);
        EXPECT_EQ (latenceVue (512), latence) << taux;
        plugin->releaseResources();
    }
}

TEST_P (HoteVst3, LeSonPasseRetardeSansCreux)
{
    // Depth 0: once the smoothed gain has settled, the output is the input delayed by the latency, bit for
    // bit.
    for (auto* p : plugin->getParameters())
        if (p->getName (100) == utf8 ("Quantit\xc3\xa9"))
            p->setValueNotifyingHost (0.0f);
    plugin->prepareToPlay (48000.0, 512);
    const int latence = latenceVue (512);
    ASSERT_EQ (latence, 288);
    // From a fresh start, as the block of silence may have moved the engine on.
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 512);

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

INSTANTIATE_TEST_SUITE_P (Formats, HoteVst3, ::testing::ValuesIn (marelo::essais::bundles),
                          marelo::essais::nomDuCas);
