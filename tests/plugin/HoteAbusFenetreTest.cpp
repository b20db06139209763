// Each built bundle's editor (VST3, and LV2 through its UI extension) opened and closed in a real window
// while the audio plays, the parameters are automated and the state is saved from other threads.
#include "AbusHote.h"
#include "ChargeurVst3.h"
#include "FenetreHote.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <optional>

using namespace marelo::essais;
using marelo::hote::pomperMessages;

namespace
{
class AbusFenetre : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (AbusFenetre, EditorOpenedAndClosedWhileTheAudioPlays)
{
    auto plugin = chargerBundle (GetParam());
    ASSERT_NE (plugin, nullptr);
    AppelsEtat appels (*plugin);
    plugin->enableAllBuses();
    reglerTexte (*plugin, marelo::ids::forme, "Perso");
    plugin->prepareToPlay (44100.0, 512);
    const auto etats = etatsAvecFormes (*plugin);
    ASSERT_EQ (etats.size(), 4u);

    juce::Random hasard (11);
    Bilan joue;
    Sauveur sauveur (*plugin, appels);
    {
        Automate automate (*plugin);
        auto lecture = std::make_unique<Lecture> (*plugin, 44100.0, Blocs{ 512, true });
        const double taux[] = { 192000.0, 8000.0 };

        for (int tour = 0; tour < 10; ++tour)
        {
            SCOPED_TRACE (::testing::Message() << "round " << tour);
            {
                // JUCE's LV2 hosting keeps one store of the loaded descriptions, used without a
                // lock by the instance's state calls and by the making and ending of its editor: a
                // host built on it keeps them apart, as it keeps the state calls apart. Together
                // they corrupted the store: the test hung or crashed about once in a hundred runs.
                std::optional<marelo::fenetre::FenetreHote> ouverte;
                appels.executer ([&] { ouverte.emplace (*plugin); });
                const juce::ScopeGuard fermer{ [&] { appels.executer ([&] { ouverte.reset(); }); } };
                auto& fenetre = *ouverte;
                ASSERT_TRUE (fenetre.aEditeur());
                pomperMessages (30);

                // The shape replaced under the open editor, which shows it at its next tick.
                const auto& etat = etats[static_cast<size_t> (tour) % etats.size()];
                appels.executer (
                    [&] { plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize())); });
                pomperMessages (30);

                if (tour % 4 == 3)
                {
                    // A new rate while the editor shows the look-ahead.
                    joue.ajouter (lecture->arreter());
                    const double t = taux[(tour / 4) % 2];
                    appels.executer ([&] { plugin->prepareToPlay (t, 512); });
                    EXPECT_EQ (attendreLatence (*plugin, latenceAttendue (t)), latenceAttendue (t)) << t;
                    lecture = std::make_unique<Lecture> (*plugin, t, Blocs{ 512, true });
                    pomperMessages (30);
                }

                // Every other round the window closes right after a resize.
                fenetre.demanderTaille (620 + hasard.nextInt (700), 510 + hasard.nextInt (400));
                if (tour % 2 == 0)
                    pomperMessages (20);
            }
            pomperMessages (10);
            ASSERT_EQ (plugin->getActiveEditor(), nullptr);
        }

        joue.ajouter (lecture->arreter());
    }
    sauveur.arreter();
    plugin->releaseResources();

    EXPECT_GT (joue.blocs, 100);
    EXPECT_EQ (joue.nonFinis, 0) << "of " << joue.blocs << " blocks";
    ::testing::Test::RecordProperty ("crete", std::to_string (joue.crete));
    EXPECT_GT (sauveur.sauvegardes(), 20);
    for (const auto& faute : sauveur.fautes())
        ADD_FAILURE() << "a save from another thread: " << faute;

    plugin.reset();
    pomperMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Formats, AbusFenetre, ::testing::ValuesIn (bundles), nomDuCas);
