// A real processor's member and a real leader, over loopback TCP.

#include "Aides.h"
#include "Chef.h"
#include "MareloProcessor.h"
#include "Messages.h"
#include "Outils.h"

#include <csignal>

using namespace solvane::reseau;

namespace
{
class MembreEtChef : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::signal (SIGPIPE, SIG_DFL); // a SIGPIPE would end the test program
        base = essais::portsDuTest();
    }

    void TearDown() override
    {
        processeur.reset();
        chef.reset();
        essais::pomper (10);
    }

    void demarrerChef (int decalage = 0)
    {
        chef = std::make_unique<Chef>();
        chef->quandChange = [this] { ++changements; };
        ASSERT_TRUE (chef->beginWaitingForSocket (base + decalage));
    }

    void creerProcesseur() { processeur = std::make_unique<MareloProcessor>(); }

    /** The record of the only member, or null. */
    const InfoMembre* info() const
    {
        if (chef == nullptr || chef->getMembres().size() != 1)
            return nullptr;
        return &chef->getMembres().begin()->second;
    }

    Chef::Client* client() const { return info() != nullptr ? chef->getMembres().begin()->first : nullptr; }

    bool attendreBonjour (int delaiMs = essais::delaiAttenteMs)
    {
        return essais::attendreQue ([this] { return info() != nullptr && info()->identite.isNotEmpty(); },
                                    delaiMs);
    }

    double brutAnnonce (int indice) const { return lireNombre (info()->parametres[indice], "brut"); }

    float brut (const char* id) const { return processeur->getArbre().getRawParameterValue (id)->load(); }

    int base = 0;
    int changements = 0;
    std::unique_ptr<Chef> chef;
    std::unique_ptr<MareloProcessor> processeur;
};

/** Counts what the host would see of parameter changes. */
struct Ecouteur : juce::AudioProcessorListener
{
    int debuts = 0, fins = 0, changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++debuts; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++fins; }
};

juce::var regler (std::initializer_list<std::pair<const char*, juce::var>> champs)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("type", "regler");
    for (const auto& [cle, valeur] : champs)
        o->setProperty (cle, valeur);
    return juce::var (o);
}
} // namespace

TEST_F (MembreEtChef, BonjourPuisParametresQuandIlsChangent)
{
    demarrerChef();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());

    const auto& i = *info();
    EXPECT_EQ (i.rang, 1);
    EXPECT_EQ (i.identite, processeur->getMembre().getIdentite());
    EXPECT_EQ (i.identite.length(), 32);
    EXPECT_TRUE (i.identite.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (i.produit, "Marelo");
    EXPECT_EQ (i.role, "plugin");
    EXPECT_EQ (i.version, MARELO_VERSION);
    EXPECT_EQ (i.piste, "");
    EXPECT_EQ (i.logiciel, juce::String (juce::PluginHostType().getHostDescription()));
    ASSERT_EQ (i.parametres.size(), 10);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (lireTexte (i.parametres[n], "id"), marelo::ids::tous[static_cast<size_t> (n)]);

    // Every instance has its own identity.
    EXPECT_NE (MareloProcessor().getMembre().getIdentite(), i.identite);
    // That instance may have reached the leader before it went: its visit ends before changes count.
    essais::pomper (300);
    ASSERT_TRUE (essais::attendreQue (
        [this] { return chef->getMembres().size() == 1 && chef->getNombreConnexions() == 1; }));

    essais::regler (*processeur, "quantite", 10.0f);
    ASSERT_TRUE (essais::attendreQue ([this] { return brutAnnonce (0) == 10.0; }));

    // A change the member is not told of (no listener hears it) waits for the comparison: undone
    // before it, it is never seen.
    const int avant = changements;
    auto* quantite = processeur->getArbre().getParameter ("quantite");
    quantite->setValue (quantite->convertTo0to1 (20.0f));
    quantite->setValue (quantite->convertTo0to1 (10.0f));
    essais::pomper (600);
    EXPECT_EQ (changements, avant);

    essais::regler (*processeur, "quantite", 30.0f);
    ASSERT_TRUE (essais::attendreQue ([this] { return brutAnnonce (0) == 30.0; }));
    essais::pomper (300);
    EXPECT_EQ (changements, avant + 1);
}

TEST_F (MembreEtChef, UnChangementPartAussitotMaisPasPlusDUneListeParVingtMillisecondes)
{
    demarrerChef();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());

    // Idle: nothing.
    essais::pomper (600);
    const int auRepos = changements;
    essais::pomper (600);
    EXPECT_EQ (changements, auRepos);

    // A change every 5 ms for half a second: lists go during the run, not only at each 250 ms
    // comparison, and never more than one per 20 ms.
    const auto debut = juce::Time::getMillisecondCounter();
    for (int i = 0; i < 100; ++i)
    {
        essais::regler (*processeur, "quantite", static_cast<float> (i % 50));
        essais::pomper (5);
    }
    const auto fin = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (essais::attendreQue ([this] { return brutAnnonce (0) == 49.0; }));
    const int listes = changements - auRepos;
    EXPECT_GE (listes, 5) << "the comparison alone sends " << (fin - debut) / 250 + 1;
    EXPECT_LE (listes, static_cast<int> ((fin - debut) / Membre::intervalleMinMs) + 2);

    // The instance rests again: nothing more.
    essais::pomper (300);
    const int apres = changements;
    essais::pomper (600);
    EXPECT_EQ (changements, apres);
}

TEST_F (MembreEtChef, ReglerArriveCommeUnGesteComplet)
{
    demarrerChef();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());

    const struct
    {
        juce::var message;
        const char* id;
        float attendu;
    } cas[] = {
        { regler ({ { "parametre", "quantite" }, { "brut", 50 } }), "quantite", 50.0f },
        { regler ({ { "parametre", "quantite" }, { "valeur", 0.25 } }), "quantite", 25.0f },
        { regler ({ { "parametre", "quantite" }, { "brut", 30 }, { "valeur", 0.9 } }), "quantite", 30.0f },
        { regler ({ { "parametre", "quantite" }, { "valeur", 1.7 } }), "quantite", 100.0f },
        { regler ({ { "parametre", "quantite" }, { "valeur", -3 } }), "quantite", 0.0f },
        { regler ({ { "parametre", "quantite" }, { "brut", "42" } }), "quantite", 42.0f },
        { regler ({ { "parametre", "quantite" }, { "brut", 250 } }), "quantite", 100.0f },
        { regler ({ { "parametre", "quantite" }, { "brut", 33.6 } }), "quantite", 34.0f },
        { regler ({ { "parametre", "quantite" } }), "quantite", 0.0f },
        { regler ({ { "parametre", "seuil" }, { "brut", -100 } }), "seuil", -60.0f },
        { regler ({ { "parametre", "vitesse" }, { "brut", 4 } }), "vitesse", 4.0f },
        { regler ({ { "parametre", "vitesse" }, { "brut", 9 } }), "vitesse", 4.0f },
        { regler ({ { "parametre", "forme" }, { "brut", 2.4 } }), "forme", 2.0f },
        { regler ({ { "parametre", "ternaire" }, { "brut", true } }), "ternaire", 1.0f },
        { regler ({ { "parametre", "haut" }, { "brut", 1234 } }), "haut", 1230.0f },
    };

    Ecouteur ecouteur;
    processeur->addListener (&ecouteur);

    int appliques = 0;
    for (const auto& c : cas)
    {
        // Start from a value other than the expected one, so that arriving there proves the setting.
        auto* p = processeur->getArbre().getParameter (c.id);
        const auto& plage = p->getNormalisableRange();
        essais::regler (*processeur, c.id, c.attendu == plage.start ? plage.end : plage.start);
        const int debutsAvant = ecouteur.debuts;

        ASSERT_TRUE (chef->envoyerA (client(), c.message));
        EXPECT_TRUE (essais::attendreQue ([&] { return std::abs (brut (c.id) - c.attendu) < 1e-3f; }, 2000))
            << ecrireJson (c.message) << " -> " << brut (c.id);
        EXPECT_EQ (ecouteur.debuts, debutsAvant + 1) << ecrireJson (c.message);
        ++appliques;
    }
    EXPECT_EQ (ecouteur.debuts, ecouteur.fins);

    // An unknown id and a message without type change nothing; the setting after them proves that
    // they have been handled.
    essais::regler (*processeur, "quantite", 70.0f);
    std::vector<float> avant;
    for (auto* id : marelo::ids::tous)
        avant.push_back (brut (id));

    const int debutsAvant = ecouteur.debuts;
    chef->envoyerA (client(), regler ({ { "parametre", "inconnu" }, { "brut", 1 } }));
    chef->envoyerA (client(), juce::var (new juce::DynamicObject()));
    chef->envoyerA (client(), regler ({ { "parametre", "mode" }, { "brut", 1 } }));
    ASSERT_TRUE (essais::attendreQue ([this] { return brut ("mode") == 1.0f; }));

    for (size_t n = 0; n < avant.size(); ++n)
    {
        if (std::string (marelo::ids::tous[n]) != "mode")
        {
            EXPECT_EQ (brut (marelo::ids::tous[n]), avant[n]) << marelo::ids::tous[n];
        }
    }
    EXPECT_EQ (ecouteur.debuts, debutsAvant + 1);

    processeur->removeListener (&ecouteur);
}

TEST_F (MembreEtChef, ChefArriveApresLeMembreEtPisteDansLeBonjour)
{
    creerProcesseur();
    juce::AudioProcessor::TrackProperties proprietes;
    proprietes.name = "Batterie";
    processeur->updateTrackProperties (proprietes);
    juce::Thread::sleep (100); // the first pass has failed: the member sleeps

    demarrerChef();
    const auto debut = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (attendreBonjour (5000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 2000u + 6u * 250u);
    EXPECT_EQ (info()->piste, "Batterie");

    // The name went with "bonjour" and not on its own.
    const int avant = changements;
    essais::pomper (300);
    EXPECT_EQ (changements, avant);

    // The same name twice is one "piste"; a report without a name is none.
    proprietes.name = "Basse";
    processeur->updateTrackProperties (proprietes);
    processeur->updateTrackProperties (proprietes);
    juce::AudioProcessor::TrackProperties couleurSeule;
    couleurSeule.colour = juce::Colours::red;
    processeur->updateTrackProperties (couleurSeule);

    ASSERT_TRUE (essais::attendreQue ([this] { return info()->piste == "Basse"; }));
    essais::pomper (300);
    EXPECT_EQ (changements, avant + 1);
    EXPECT_EQ (processeur->getNomPiste(), "Basse");
}

TEST_F (MembreEtChef, ChefSeulementSurLeQuatriemePort)
{
    demarrerChef (3);
    const auto debut = juce::Time::getMillisecondCounter();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 1500u); // found in the first pass
}

TEST_F (MembreEtChef, ReconnexionAvecLeMemeId)
{
    demarrerChef();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());
    const auto id = info()->identite;

    chef.reset();
    demarrerChef();
    ASSERT_TRUE (attendreBonjour());
    EXPECT_EQ (info()->identite, id);
    EXPECT_EQ (info()->rang, 1); // a new leader numbers from the start

    // After a reconnection the list goes again only when it differs from the one in "bonjour".
    const int avant = changements;
    essais::pomper (600);
    EXPECT_EQ (changements, avant);
}

TEST_F (MembreEtChef, ChefQuiFermeAussitot)
{
    essais::EcouteBrute ecoute (base);
    creerProcesseur();

    auto premier = ecoute.accepter();
    ASSERT_NE (premier.socket, nullptr);
    premier.socket->close(); // with "bonjour" unread: the member sees a reset

    auto second = ecoute.accepter();
    ASSERT_NE (second.socket, nullptr);
    const auto bonjour = second.lire();
    EXPECT_EQ (lireTexte (bonjour, "type"), "bonjour");
    EXPECT_EQ (lireTexte (bonjour, "id"), processeur->getMembre().getIdentite());
}

TEST_F (MembreEtChef, ChefQuiEnvoieUnMauvaisMarqueurPuisFerme)
{
    essais::EcouteBrute ecoute (base);
    creerProcesseur();

    auto premier = ecoute.accepter();
    ASSERT_NE (premier.socket, nullptr);
    EXPECT_EQ (lireTexte (premier.lire(), "type"), "bonjour");

    // After the wrong marker nothing is read any more, not even a valid "regler".
    auto octets = essais::entete (0xDEADBEEFu, 4);
    octets.append ("abcd", 4);
    const auto reglage = essais::trame (regler ({ { "parametre", "quantite" }, { "brut", 5 } }));
    octets.append (reglage.getData(), reglage.getSize());
    ASSERT_TRUE (premier.ecrire (octets));
    essais::pomper (300);
    EXPECT_EQ (brut ("quantite"), 100.0f);
    EXPECT_TRUE (processeur->getMembre().estConnecte());

    premier.socket->close();
    auto second = ecoute.accepter();
    ASSERT_NE (second.socket, nullptr);
    const auto bonjour = second.lire();
    EXPECT_EQ (lireTexte (bonjour, "type"), "bonjour");
    EXPECT_EQ (lireTexte (bonjour, "id"), processeur->getMembre().getIdentite());
}

TEST_F (MembreEtChef, DetruireLeProcesseurEstUnePertePourLeChef)
{
    demarrerChef();
    creerProcesseur();
    ASSERT_TRUE (attendreBonjour());

    const auto debut = juce::Time::getMillisecondCounter();
    processeur.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 1000u);

    ASSERT_TRUE (essais::attendreQue ([this] { return chef->getMembres().empty(); }));
    EXPECT_TRUE (essais::attendreQue ([this] { return chef->getNombreConnexions() == 0; }));
}

TEST_F (MembreEtChef, DestructionSansChefResteBornee)
{
    creerProcesseur();
    juce::Thread::sleep (50); // asleep between two passes
    const auto debut = juce::Time::getMillisecondCounter();
    processeur.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 500u);
}

//==============================================================================
TEST_F (MembreEtChef, RangsDansLOrdreDuPremierMessage)
{
    demarrerChef();
    auto a = essais::connecter (base);
    auto b = essais::connecter (base);
    auto muet = essais::connecter (base);

    // Everyone is greeted, even a connection that never speaks.
    for (auto* m : { &a, &b, &muet })
        EXPECT_EQ (lireTexte (m->lire(), "type"), "bienvenue");

    // b speaks first, with a list before any "bonjour".
    const auto liste = juce::Array<juce::var>{ juce::var (1), juce::var (2) };
    ASSERT_TRUE (b.ecrire (essais::trame (messageParametres (liste))));
    ASSERT_TRUE (essais::attendreQue ([this] { return chef->getMembres().size() == 1; }));

    const Presentation qui{ "abc", "Marelo", "plugin", "1.0.0", "Voix", "Studio" };
    ASSERT_TRUE (a.ecrire (essais::trame (messageBonjour (qui, juce::Array<juce::var>()))));
    ASSERT_TRUE (essais::attendreQue ([this] { return chef->getMembres().size() == 2; }));

    const InfoMembre *ia = nullptr, *ib = nullptr;
    for (const auto& [c, i] : chef->getMembres())
        (i.identite == "abc" ? ia : ib) = &i;
    ASSERT_TRUE (ia != nullptr && ib != nullptr);
    EXPECT_EQ (ib->rang, 1);
    EXPECT_EQ (ib->parametres.size(), 2);
    EXPECT_EQ (ib->identite, "");
    EXPECT_EQ (ia->rang, 2);
    EXPECT_EQ (ia->piste, "Voix");
    EXPECT_EQ (ia->logiciel, "Studio");
    EXPECT_NE (ia->derniereActivite, 0u);

    // Other types, invalid JSON included, are kept whole as the last other message.
    auto autre = juce::var (new juce::DynamicObject());
    autre.getDynamicObject()->setProperty ("type", "ping");
    ASSERT_TRUE (a.ecrire (essais::trame (autre)));
    ASSERT_TRUE (essais::attendreQue ([&] { return lireTexte (ia->dernierAutre, "type") == "ping"; }));
    ASSERT_TRUE (a.ecrire (solvane::reseau::construireTrame ("pas du json", 11)));
    ASSERT_TRUE (essais::attendreQue ([&] { return ia->dernierAutre.isVoid(); }));
    EXPECT_EQ (ia->rang, 2);

    a.socket->close();
    ASSERT_TRUE (essais::attendreQue ([this] { return chef->getMembres().size() == 1; }));
    EXPECT_TRUE (essais::attendreQue ([this] { return chef->getNombreConnexions() == 2; }));
}

TEST_F (MembreEtChef, RetraitDiffereApresLaFinDuChef)
{
    demarrerChef();
    auto a = essais::connecter (base);
    ASSERT_TRUE (a.ecrire (essais::trame (messagePiste ("x"))));
    ASSERT_TRUE (essais::attendreQue ([this] { return chef->getMembres().size() == 1; }));

    // The leader goes between the loss and the deferred removal: queued before it, this runs first.
    chef->quandChange = [this]
    {
        if (chef->getMembres().empty())
            juce::MessageManager::callAsync ([this] { chef.reset(); });
    };
    a.socket->close();

    ASSERT_TRUE (essais::attendreQue ([this] { return chef == nullptr; }));
    essais::pomper (100); // the removal finds the leader gone and does nothing
}
