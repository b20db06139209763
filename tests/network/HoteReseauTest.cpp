// Through the built VST3 module, loaded as a host loads it: its member finds a leader in this process.

#include "Aides.h"
#include "ChargeurVst3.h"
#include "Chef.h"
#include "Messages.h"
#include "ProgrammeChef.h"
#include "TableMembres.h"

#include <csignal>
#include <sstream>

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

    // The host may make and drop a first instance while it reads the module: wait for the one left.
    ASSERT_TRUE (essais::attendreQue (
        [&]
        {
            return chef.getNombreConnexions() == 1 && chef.getMembres().size() == 1 &&
                   chef.getMembres().begin()->second.identite.isNotEmpty();
        }));

    auto* client = chef.getMembres().begin()->first;
    const auto& info = chef.getMembres().begin()->second;
    EXPECT_EQ (info.produit, "Marelo");
    // The host is known by the name it gives itself (JUCE's hosting gives its program's file name),
    // which JUCE's own description of this program would have left "Unknown".
    EXPECT_TRUE (essais::attendreQue ([&] { return info.logiciel == "marelo_tests_hote_reseau"; }))
        << info.logiciel;
    EXPECT_EQ (info.version, MARELO_VERSION);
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

TEST (HoteReseau, LeProgrammeChefMontreEtRegleLesMembres)
{
    std::signal (SIGPIPE, SIG_DFL);
    essais::portsDuTest();

    std::ostringstream sortie, erreurs;
    marelo::chef::ProgrammeChef programme (sortie, erreurs);
    ASSERT_TRUE (programme.ecouter());

    juce::String erreur;
    auto plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
    ASSERT_NE (plugin, nullptr) << erreur;

    juce::AudioProcessor::TrackProperties proprietes;
    proprietes.name = "Basse 2";
    plugin->updateTrackProperties (proprietes);

    const auto& membres = programme.getChef().getMembres();
    ASSERT_TRUE (essais::attendreQue (
        [&] { return membres.size() == 1 && membres.begin()->second.piste == "Basse 2"; }));
    const auto id = membres.begin()->second.identite;
    // The host may have made and dropped a first instance while reading the module: take the rank given.
    const auto rang = juce::String (membres.begin()->second.rang);

    // By rank, in the parameter's units; by track name (any case), normalised; by identity start.
    const std::pair<juce::String, std::function<bool()>> commandes[] = {
        { "regler " + rang + " quantite 40",
          [&] { return std::abs (plugin->getParameters()[0]->getValue() - 0.4f) < 1e-4f; } },
        { "normal \"basse 2\" vitesse 1", [&] { return plugin->getParameters()[2]->getValue() == 1.0f; } },
        { "regler " + id.substring (0, 8) + " bande 1",
          [&] { return plugin->getParameters()[7]->getValue() == 1.0f; } },
        { "regler tous forme 5",
          [&] { return plugin->getParameters()[1]->getCurrentValueAsText() == "Porte"; } },
    };
    for (const auto& [commande, applique] : commandes)
    {
        EXPECT_TRUE (programme.executer (commande));
        EXPECT_TRUE (essais::attendreQue (applique)) << commande;
    }
    EXPECT_EQ (erreurs.str(), "");

    // Nothing is sent for an unknown target, a bad value or a parameter the member does not have.
    EXPECT_TRUE (programme.executer ("regler 77 quantite 10"));
    EXPECT_TRUE (programme.executer ("regler " + rang + " quantite dix"));
    EXPECT_TRUE (programme.executer ("regler " + rang + " volume 10"));
    EXPECT_EQ (juce::StringArray::fromLines (erreurs.str()).size(), 4); // three lines and the last break
    EXPECT_FALSE (programme.executer ("quitter"));

    ASSERT_TRUE (essais::attendreQue (
        [&] { return marelo::chef::texteTable (membres).contains ("quantite=40 % forme=Porte"); }))
        << marelo::chef::texteTable (membres);
    const auto json = marelo::chef::jsonTable (membres);
    EXPECT_EQ (json[0]["rang"].toString(), rang);
    EXPECT_EQ (json[0]["piste"].toString(), "Basse 2");
    EXPECT_EQ (json[0]["parametres"].size(), 10);
}

TEST (TableMembres, UneLigneParMembreQuoiQuIlsAnnoncent)
{
    // Any program on the computer can be a member: what it announces is shown, never obeyed by the
    // terminal, and never breaks the one line per member.
    Chef chef;
    Chef::Client client (chef);
    auto* parametre = new juce::DynamicObject();
    parametre->setProperty ("id", "quantite\r");
    parametre->setProperty ("texte", juce::String ("40 %\x1b]0;titre\x07"));
    chef.traiterMessage (client, messageBonjour ({ "0f1e2d3c4b5a6978", "Marelo", "plugin", "1.0.0",
                                                   juce::String ("Basse\n#2  \"Voix\"\x1b[2J") +
                                                       juce::String::charToString (0x9b),
                                                   "Studio\t7" },
                                                 juce::Array<juce::var>{ juce::var (parametre) }));

    EXPECT_EQ (marelo::chef::texteTable (chef.getMembres()),
               "1 membre\n#1  \"Basse?#2  \"Voix\"?[2J?\"  Studio?7  0f1e2d3c  quantite?=40 %?]0;titre?\n");
}
