// marelo-chef: a leader for the Marelo instances on this computer.

#include "EntreeLignes.h"
#include "Jeton.h"
#include "Json.h"
#include "PageChef.h"
#include "ProgrammeChef.h"
#include "TableMembres.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace
{
volatile std::sig_atomic_t interrompu = 0;

extern "C" void surSignal (int)
{
    interrompu = 1;
}

const char* const usage =
    "usage :\n"
    "  marelo-chef                                  table des membres et commandes (aide)\n"
    "  marelo-chef --web [PORT] [--ouvrir] [--jeton-fichier FICHIER]\n"
    "                                               les memes, et la page des membres dans le navigateur\n"
    "                                               (port 47870 par defaut, 0 : un port libre)\n"
    "      --ouvrir                                 ouvre la page avec xdg-open\n"
    "      --jeton-fichier FICHIER                  ecrit le jeton d'acces des scripts dans FICHIER (mode\n"
    "                                               0600), pour \"Authorization: Bearer JETON\"\n"
    "  marelo-chef --json MS                        la table en JSON apres MS millisecondes\n"
    "  marelo-chef --regler CIBLE PARAMETRE VALEUR  [--attente MS]  un reglage, puis fin\n"
    "  marelo-chef --normal CIBLE PARAMETRE VALEUR  [--attente MS]  le meme, valeur de 0 a 1\n"
    "  marelo-chef --version                        la version du programme\n"
    "  marelo-chef --aide                           ce texte\n";

const char* const codesSortie =
    "Code de sortie : 0 en cas de succes (un reglage envoye), 1 si aucun membre ne correspond\n"
    "ou si la page ne demarre pas, 2 pour une ligne de commande invalide, 3 si les six ports\n"
    "(ou celui de la page) sont pris.\n";

void pomper (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** The terminal's table and commands; with a page, the end of input does not end the program
    (it may run with no terminal), only "quitter", Ctrl+C or SIGTERM do. */
int interactif (marelo::chef::ProgrammeChef& programme, bool avecPage)
{
    std::cout << "Chef Marelo sur le port " << programme.getPort() << ". Tapez aide pour les commandes.\n";
    programme.afficherTable();
    programme.afficherLesChangements (true);

    // Heap-allocated and never freed: its thread may still be blocked reading when we leave.
    auto* entree = new marelo::chef::EntreeLignes();
    auto* messages = juce::MessageManager::getInstance();
    bool fini = false;

    // The message loop sleeps between events; the terminal's lines and a signal are looked for 10
    // times a second (a loop that pumped and slept a millisecond woke a thousand times a second,
    // and each look costs a wake-up of the timer's thread and of this one).
    struct Guet : juce::Timer
    {
        std::function<void()> examiner;
        void timerCallback() override { examiner(); }
    } guet;
    guet.examiner = [&]
    {
        std::string ligne;
        while (!fini && interrompu == 0 && entree->prendre (ligne))
            fini = !programme.executer (juce::String::fromUTF8 (ligne.c_str()));
        fini = fini || interrompu != 0 || (!avecPage && entree->estFinie());
        if (fini)
        {
            guet.stopTimer();
            messages->stopDispatchLoop();
        }
    };

    guet.examiner(); // what came before the loop runs
    if (!fini)
    {
        guet.startTimer (100);
        messages->runDispatchLoop();
    }

    if (interrompu != 0)
        std::cout << "\n";
    return 0;
}

int json (marelo::chef::ProgrammeChef& programme, int attenteMs)
{
    const auto fin =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, attenteMs));
    while (interrompu == 0 && juce::Time::getMillisecondCounter() < fin)
        pomper (20);

    std::cout << solvane::reseau::ecrireJson (marelo::chef::jsonTable (programme.getChef().getMembres()))
              << "\n";
    return 0;
}

int reglerUneFois (marelo::chef::ProgrammeChef& programme, const juce::String& cible,
                   const juce::String& parametre, double valeur, bool normalise, int attenteMs)
{
    const auto pret = [&]
    {
        const auto& membres = programme.getChef().getMembres();
        for (auto* client : marelo::chef::choisirMembres (membres, cible))
            if (marelo::chef::connaitParametre (membres.at (client), parametre))
                return true;
        return false;
    };

    const auto fin =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, attenteMs));
    while (interrompu == 0 && !pret() && juce::Time::getMillisecondCounter() < fin)
        pomper (20);

    if (!pret())
    {
        std::cerr << "aucun membre \"" << cible << "\" n'annonce \"" << parametre << "\"\n";
        return 1;
    }

    pomper (300); // members usually come together: let the others of the same pass arrive
    const int envoyes = programme.regler (cible, parametre, valeur, normalise);
    std::cout << envoyes << " envoi(s)\n";
    return envoyes > 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::ScopedJuceInitialiser_GUI juce;
    std::signal (SIGINT, surSignal);
    std::signal (SIGTERM, surSignal);

    marelo::chef::ProgrammeChef programme (std::cout, std::cerr);

    if (args.contains ("--aide") || args.contains ("-h") || args.contains ("--help"))
    {
        std::cout << usage << marelo::chef::texteAide << codesSortie;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version")
    {
        std::cout << "marelo-chef " << MARELO_VERSION << "\n";
        return 0;
    }

    // "--web [PORT]", "--ouvrir" and "--jeton-fichier FILE", in any order, with nothing else.
    int portPage = -1;
    bool ouvrir = false, webValide = true;
    std::string fichierJeton;
    if (args.contains ("--web"))
    {
        portPage = marelo::chef::ServeurPage::portParDefaut;
        for (int i = 0; i < args.size() && webValide; ++i)
        {
            const auto suivant = args[i + 1];
            if (args[i] == "--web" && suivant.isNotEmpty() && !suivant.startsWith ("--"))
            {
                webValide = suivant.containsOnly ("0123456789") && suivant.length() <= 5 &&
                            suivant.getIntValue() <= 65535;
                portPage = suivant.getIntValue();
                ++i;
            }
            else if (args[i] == "--jeton-fichier")
            {
                webValide = suivant.isNotEmpty() && fichierJeton.empty();
                fichierJeton = suivant.toStdString();
                ++i;
            }
            else if (args[i] == "--ouvrir")
                ouvrir = true;
            else
                webValide = args[i] == "--web";
        }
    }
    else
        webValide = !args.contains ("--ouvrir") && !args.contains ("--jeton-fichier");

    const bool modeJson = args[0] == "--json";
    const bool modeRegler = args[0] == "--regler" || args[0] == "--normal";
    double valeur = 0.0;
    int attente = 5000;

    if (const int i = args.indexOf ("--attente"); i >= 0 && !marelo::chef::lireValeur (args[i + 1], valeur))
        attente = -1;
    else if (i >= 0)
        attente = static_cast<int> (valeur);

    const bool valide = (args.isEmpty() || (portPage >= 0 && webValide) ||
                         (modeJson && args.size() == 2 && marelo::chef::lireValeur (args[1], valeur)) ||
                         (modeRegler && (args.size() == 4 || args.size() == 6) &&
                          marelo::chef::lireValeur (args[3], valeur))) &&
                        attente >= 0;
    if (!valide)
    {
        std::cerr << usage;
        return 2;
    }

    if (!programme.ecouter())
    {
        std::cerr << "les six ports sont pris : un autre chef ecoute deja\n";
        return 3;
    }

    if (modeJson)
        return json (programme, static_cast<int> (valeur));

    if (modeRegler)
    {
        marelo::chef::lireValeur (args[3], valeur);
        return reglerUneFois (programme, args[1], args[2], valeur, args[0] == "--normal", attente);
    }

    if (portPage < 0)
        return interactif (programme, false);

        // A browser that closes a page while its stream is being written must not end the program:
        // the HTTP library's writes do not ask the system to spare the process.
#ifdef SIGPIPE
    std::signal (SIGPIPE, SIG_IGN);
#endif

    std::unique_ptr<marelo::chef::PageChef> page;
    try
    {
        const auto jeton = marelo::chef::nouveauJeton();
        if (!fichierJeton.empty() && !marelo::chef::ecrireJeton (fichierJeton, jeton))
        {
            std::cerr << "le jeton n'a pas pu etre ecrit dans " << fichierJeton
                      << " (un fichier a soi, pas un lien, dans un dossier ou l'on peut ecrire)\n";
            return 1;
        }
        page = std::make_unique<marelo::chef::PageChef> (programme, jeton);
    }
    catch (const std::exception& e)
    {
        std::cerr << "pas de page : " << e.what() << "\n";
        return 1;
    }
    if (!page->demarrer (portPage))
    {
        std::cerr << "le port " << portPage << " de la page est pris : un autre programme l'ecoute deja "
                  << "(--web 0 en prend un libre)\n";
        return 3;
    }

    // The address carries a one-time ticket, dead once used or after a minute: the browser's
    // history and xdg-open's arguments keep nothing that opens the page again.
    const auto adresse = page->nouvelleAdresse();
    std::cout << "Page des membres : " << adresse << "\n"
              << "(bonne une fois, dans la minute ; la commande adresse en donne une autre)\n"
              << std::flush;
    if (ouvrir)
    {
        // Arguments passed as they are: no shell reads the address.
        juce::ChildProcess navigateur;
        if (!navigateur.start (juce::StringArray{ "xdg-open", juce::String (adresse) }, 0))
            std::cerr << "xdg-open n'a pas pu ouvrir la page\n";
    }
    return interactif (programme, true);
}
