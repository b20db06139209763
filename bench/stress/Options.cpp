/*
 * Turns the command line into an OptionsStress and holds the usage text that describes it.
 * executer in Programme.cpp runs the parser first: a false result prints erreur and ends with code
 * 2, a set aide flag prints the text and ends with 0, both before the module is loaded. Parsing is
 * one pass from left to right that writes straight into options, so a repeated option keeps its
 * last value and an absent one its default from Options.h. The two functions share no data: a
 * changed option or limit has to be edited in both.
 */
#include "Options.h"

#include "Arguments.h"
#include "Interposition.h"

namespace marelo::stress
{
// options is not restored on failure: values read before the error, and a number refused by its
// range test, can stay in it. The caller must drop it when this returns false, as executer does.
bool analyserArguments (const juce::StringArray& arguments, OptionsStress& options, juce::String& erreur)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        // An option that needs a value but stands last fails its own branch and falls through to
        // the final else, which reports it as incomplete. The form of the next argument is not
        // looked at: in "--bundle --aide" the path becomes --aide.
        const bool suivant = i + 1 < arguments.size();

        // Does not stop the loop, so a wrong argument after --aide still gives an error and not
        // the usage text.
        if (a == "--aide" || a == "-h" || a == "--help")
            options.aide = true;
        else if (a == "--au-plus-vite")
            options.tempsReel = false;
        else if (a == "--hors-cadre")
            options.horsCadre = true;
        else if (a == "--temps-non-juge")
            options.tempsNonJuge = true;
        else if (a == "--secondes" && suivant)
        {
            // ++i consumes the value, so the loop does not take it for an option. The number is
            // tested once stored, and the comma operator fills erreur before false is returned.
            // The longest run, 86400 s, makes 86400 * 48000 / 64 = 64800000 periods.
            if (!rendu::lireNombre (arguments[++i], options.secondes) || options.secondes <= 0.0 ||
                options.secondes > 24 * 3600.0)
                return (erreur = "--secondes : une duree positive en secondes"), false;
        }
        else if (a == "--automation" && suivant)
        {
            // Unlike the duration, zero is accepted here, since it is how automation is turned
            // off.
            if (!rendu::lireNombre (arguments[++i], options.automations) || options.automations < 0.0 ||
                options.automations > 1000.0)
                return (erreur = "--automation : de 0 a 1000 valeurs par seconde"), false;
        }
        else if (a == "--instances" && suivant)
        {
            // The upper limit is the number of instances the counters keep apart, so each one has
            // its own index there. The message follows the constant, whereas the 64 in texteAide
            // is typed by hand.
            if (!rendu::lireEntier (arguments[++i], 1, maxInstances, options.instances))
                return (erreur = "--instances : un nombre de 1 a " + juce::String (maxInstances)), false;
        }
        else if (a == "--port" && suivant)
        {
            // The leader tries six ports from this base, so the highest one allowed ends at 65530
            // + 5 = 65535, the last valid port number.
            if (!rendu::lireEntier (arguments[++i], 1025, 65530, options.port))
                return (erreur = "--port : un port de 1025 a 65530"), false;
        }
        else if (a == "--piles" && suivant)
        {
            if (!rendu::lireEntier (arguments[++i], 0, 30, options.profondeur))
                return (erreur = "--piles : un nombre de cadres de 0 a 30"), false;
        }
        else if (a == "--bundle" && suivant)
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
        else
            return (erreur = "argument inconnu ou incomplet : " + a), false;
    }
    // An empty command line gets here too and runs with the defaults. The bundle path was only
    // resolved against the working directory: lancer tests that it exists and ends with code 3 if
    // not.
    return true;
}

// Defaults, limits, block size and exit codes are plain text here, so a change to OptionsStress or
// to the constants of Programme.cpp must be copied by hand. The deadline quoted is 64 / 48000 s =
// 1.33 ms.
juce::String texteAide()
{
    // Adjacent literals join into one string, so each line needs its own \n. The text stays
    // without accents because juce::String expects plain ASCII from a const char*.
    return "usage : marelo-stress [--secondes N] [--instances N] [--au-plus-vite] [--hors-cadre]\n"
           "                      [--automation N] [--temps-non-juge] [--bundle CHEMIN] [--port N]\n"
           "                      [--piles N]\n"
           "\n"
           "Une session chargee dans un seul processus. N instances du module VST3 construit (16 par\n"
           "defaut) jouent bloc par bloc a 48000 Hz, blocs de 64 echantillons (echeance 1,33 ms), sur un\n"
           "seul fil audio dedie (temps reel SCHED_RR quand le systeme l'accorde), cadence comme par une\n"
           "carte son : chaque periode commence a son heure et passe un bloc dans chaque instance.\n"
           "Pendant ce temps, sur le fil des messages :\n"
           "  - un chef du reseau, dans ce processus, regle 200 fois par seconde un parametre de chaque\n"
           "    membre (les dix a tour de role, valeurs au hasard) ;\n"
           "  - avec --automation N, l'hote ecrit N fois par seconde un parametre de chaque instance (la\n"
           "    valeur part vers le module avec le bloc suivant, comme une piste d'automation) ;\n"
           "  - la forme dessinee de la premiere instance est remplacee 60 fois par seconde, par son etat ;\n"
           "  - l'etat de chaque instance est sauve puis restaure chaque seconde ;\n"
           "  - la piste de chaque instance est renommee chaque seconde.\n"
           "\n"
           "Le fil audio est surveille : malloc, calloc, realloc, free, les formes alignees, operator new,\n"
           "les prises de mutex et de verrous lecture-ecriture, les attentes de condition et sem_wait sont\n"
           "remplaces dans cet executable (et donc aussi pour le module charge ensuite) ; sur ce fil\n"
           "seulement, chaque allocation, liberation, prise de verrou et attente (verrou deja pris,\n"
           "condition attendue) est comptee, par instance, avec la pile de son site. Avant de jouer,\n"
           "un etalonnage verifie que les appels faits dans le module sont bien vus. Chaque site est\n"
           "classe d'apres sa pile, nommee par addr2line : code du plug-in (ses classes, marelo::,\n"
           "solvane::), cadre JUCE compile dans le module (son enveloppe VST3...), ou cote hote (ce\n"
           "programme, hors du module : il ne compte pas pour les cibles).\n"
           "\n"
           "Rapport : par instance, pire temps de bloc et 99,9e centile contre l'echeance, comptes du fil\n"
           "audio ; la periode entiere ; un calcul temoin fixe, mesure a chaque periode, qui montre l'ecart\n"
           "propre a la machine ; les blocs lents, les fautes de page et preemptions du fil ; la memoire\n"
           "residente par instance ; ce que le chef, les etats et les pistes ont fait ; les sites, par\n"
           "provenance.\n"
           "Cibles : aucune allocation ni liberation et aucune attente de verrou sur le fil audio dans le\n"
           "module (code du plug-in et cadre ; le code du plug-in seul avec --hors-cadre) ; pire bloc de\n"
           "chaque instance sous 10 % de l'echeance (a mesurer sur un coeur libre : sur une machine\n"
           "chargee ou virtuelle, le calcul temoin montre de combien elle allonge un bloc) ; apres la\n"
           "course, le chef connait le dernier nom de chaque piste et la premiere instance garde la\n"
           "derniere forme envoyee.\n"
           "\n"
           "Code de sortie : 0 cibles atteintes, 1 une cible manquee, 2 usage, 3 mise en place impossible.\n"
           "A lancer a la main, par exemple\n"
           "  build/bench/stress/marelo-stress --secondes 60\n"
           "La suite de tests en fait une course courte, sans juger les temps de bloc :\n"
           "  marelo-stress --secondes 3 --instances 2 --temps-non-juge\n"
           "\n"
           "Options :\n"
           "  --secondes N     duree d'audio jouee (60)\n"
           "  --instances N    nombre d'instances, 1 a 64 (16)\n"
           "  --automation N   valeurs de parametre ecrites par l'hote, par instance et par seconde (0)\n"
           "  --au-plus-vite   sans attendre l'heure de chaque periode (debit brut, sans echeance)\n"
           "  --hors-cadre     juger le code du plug-in seul (le cadre JUCE reste dans le rapport)\n"
           "  --temps-non-juge montrer les temps de bloc sans les juger (machine partagee ou chargee)\n"
           "  --bundle CHEMIN  le module VST3 ou LV2 (par defaut le VST3 construit avec le programme)\n"
           "  --port N         premier des six ports du chef, quand SOLVANE_PORT_ESSAI n'est pas donne\n"
           "                   (26000)\n"
           "  --piles N        cadres de pile montres par site (12)\n"
           "  --aide           ce texte\n";
}
} // namespace marelo::stress
