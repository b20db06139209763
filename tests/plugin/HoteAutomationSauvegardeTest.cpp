// Each built bundle (VST3 and LV2) automated by the host's audio thread while another thread saves,
// with the message thread announcing the automation meanwhile: a save made after a block must hold
// the values that block brought, never the ones before, whatever the message thread was doing. The
// editor is open, so that the message thread's announcements take the time the window's controls
// take to follow (the editor's windows open on the display). JUCE's VST3 hosting saves under its
// message-manager lock, so the VST3 row checks the saved values but cannot meet the message thread
// half-way through an announcement; the LV2 row can (JUCE's LV2 hosting saves on the calling thread).
#include "AbusHote.h"
#include "ChargeurVst3.h"
#include "EtatHote.h"
#include "FenetreHote.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

using namespace marelo::essais;
using marelo::hote::pomperMessages;
namespace ids = marelo::ids;

namespace
{
using Valeurs = std::map<juce::String, juce::String>;

/** The parameters' values in a state the host saved, as the plug-in wrote them. */
Valeurs valeursSauvees (const juce::MemoryBlock& etat)
{
    Valeurs valeurs;
    if (const auto xml = marelo::hote::etatDuPlugin (etat))
        for (const auto* p : xml->getChildWithTagNameIterator ("PARAM"))
            valeurs[p->getStringAttribute ("id")] = p->getStringAttribute ("value");
    return valeurs;
}

class AutomationSauvegarde : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plugin = chargerBundle (GetParam());
        ASSERT_NE (plugin, nullptr);
        appels = std::make_unique<AppelsEtat> (*plugin);
        for (const auto* id : ids::tous)
            parametres.push_back (&parametre (*plugin, id));
        tampon.clear();
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        pomperMessages (10);
    }

    /** Every parameter to one end of its range or the other, then one block: the host's automation.
        (The ends: JUCE's LV2 hosting sends a choice's value as a whole number cut down, not
        rounded, so that 0.8 of a choice of two would still be the first.) */
    void automatiser (int phase)
    {
        for (auto* p : parametres)
            p->setValue (phase == 0 ? 0.0f : 1.0f);
        traiterBloc (*plugin, tampon, midi);
    }

    Valeurs sauver()
    {
        juce::MemoryBlock etat;
        appels->executer ([&] { plugin->getStateInformation (etat); });
        return valeursSauvees (etat);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<AppelsEtat> appels;
    std::vector<juce::AudioProcessorParameter*> parametres;
    juce::AudioBuffer<float> tampon{ 4, 64 };
    juce::MidiBuffer midi;
};
} // namespace

TEST_P (AutomationSauvegarde, ChaqueSauvegardeTientLAutomationDuBlocDAvant)
{
    // What each set of values looks like once saved, with nothing else going on.
    Valeurs attendues[2];
    for (const int phase : { 0, 1 })
    {
        automatiser (phase);
        pomperMessages (100);
        attendues[phase] = sauver();
        ASSERT_EQ (attendues[phase].size(), ids::tous.size());
    }
    for (const auto* id : ids::tous)
        ASSERT_NE (attendues[0][id], attendues[1][id]) << id;

    std::optional<marelo::fenetre::FenetreHote> fenetre;
    appels->executer ([&] { fenetre.emplace (*plugin); });
    const juce::ScopeGuard fermer{ [&] { appels->executer ([&] { fenetre.reset(); }); } };
    ASSERT_TRUE (fenetre->aEditeur());
    pomperMessages (100);

    // The audio thread brings the other set with each block, then waits until the saving thread
    // has saved once; the message thread's timer runs all along, between the two.
    std::atomic<int> bloc{ 0 }, sauve{ 0 };
    std::atomic<int> tours{ 0 }, fausses{ 0 };
    juce::String premiereFaute;
    {
        Fil audio (
            [&] (const std::atomic<bool>& stop)
            {
                for (int k = 1; !stop.load(); ++k)
                {
                    automatiser (k % 2);
                    bloc.store (k);
                    while (sauve.load() < k && !stop.load())
                        std::this_thread::yield();
                }
            });
        Fil sauveur (
            [&] (const std::atomic<bool>& stop)
            {
                while (!stop.load())
                {
                    const int k = bloc.load();
                    if (k == sauve.load())
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    const auto lues = sauver();
                    for (const auto* id : ids::tous)
                        if (lues.count (id) == 0 || lues.at (id) != attendues[k % 2].at (id))
                        {
                            if (fausses++ == 0)
                                premiereFaute =
                                    juce::String ("after block ") + juce::String (k) + ", " + id + " = " +
                                    (lues.count (id) != 0 ? lues.at (id) : juce::String ("nothing")) +
                                    " instead of " + attendues[k % 2].at (id);
                            break;
                        }
                    ++tours;
                    sauve.store (k);
                }
            });
        pomperMessages (4000);
    }

    RecordProperty ("sauvegardes", tours.load());
    EXPECT_GT (tours.load(), 100);
    EXPECT_EQ (fausses.load(), 0) << "of " << tours.load() << " saves; the first: " << premiereFaute;
}

// A state restored right after a block of automation, before the message thread has announced it:
// every value is the state's, those of the automated parameters too, and stays so.
TEST_P (AutomationSauvegarde, RestaurationJusteApresLAutomation)
{
    automatiser (0);
    pomperMessages (100);
    juce::MemoryBlock etat;
    appels->executer ([&] { plugin->getStateInformation (etat); });
    const auto attendues = valeursSauvees (etat);
    ASSERT_EQ (attendues.size(), ids::tous.size());

    for (int tour = 0; tour < 10; ++tour)
    {
        SCOPED_TRACE (::testing::Message() << "round " << tour);
        automatiser (1);
        appels->executer (
            [&] { plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize())); });
        traiterBloc (*plugin, tampon, midi);
        EXPECT_EQ (sauver(), attendues);
        pomperMessages (50);
        traiterBloc (*plugin, tampon, midi);
        EXPECT_EQ (sauver(), attendues) << "once the message thread has run";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, AutomationSauvegarde, ::testing::ValuesIn (bundles), nomDuCas);
