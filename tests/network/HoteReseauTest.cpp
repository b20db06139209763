// Through the built VST3 module, loaded as a host loads it: its member finds a leader in this process.

#include "Aides.h"
#include "ChargeurVst3.h"
#include "Chef.h"
#include "Messages.h"

#include <csignal>

using namespace solvane::reseau;

TEST (HoteReseau, LeChefRegleLInstanceHebergee)
{
    std::signal (SIGPIPE, SIG_DFL);

    // Set before the module is loaded, so that its member reads the same range.
    const int base = essais::portsDuTest();
    Chef chef;
    ASSERT_TRUE (chef.beginWaitingForSocket (base));

    juce::String erreur;
    auto plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
    ASSERT_NE (plugin, nullptr) << erreur;

    ASSERT_TRUE (essais::attendreQue (
        [&] {
            return chef.getMembres().size() == 1 && chef.getMembres().begin()->second.identite.isNotEmpty();
        }));

    auto* client = chef.getMembres().begin()->first;
    const auto& info = chef.getMembres().begin()->second;
    EXPECT_EQ (info.produit, "Marelo");
    ASSERT_EQ (info.parametres.size(), 10);
    EXPECT_EQ (lireTexte (info.parametres[0], "id"), "quantite");
    EXPECT_EQ (lireTexte (info.parametres[0], "texte"), "100 %");

    auto* quantite = plugin->getParameters()[0];
    ASSERT_TRUE (chef.envoyerA (client, messageReglerBrut ("quantite", 40.0)));
    EXPECT_TRUE (essais::attendreQue ([&] { return std::abs (quantite->getValue() - 0.4f) < 1e-4f; }));

    // The change goes back to the leader in the next list.
    EXPECT_TRUE (essais::attendreQue ([&] { return lireNombre (info.parametres[0], "brut") == 40.0; }));

    plugin.reset();
    EXPECT_TRUE (essais::attendreQue ([&] { return chef.getMembres().empty(); }));
}
