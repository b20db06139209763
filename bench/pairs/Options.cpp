/*
 * Turns the command line into an OptionsPairs and holds the usage text. analyserArguments makes
 * one pass from left to right, writing into the options as it goes and stopping at the first
 * error. A caller should therefore drop the options when it returns false, since some may already
 * have changed. Options that are not given keep the values they came in with, and when one is
 * repeated the last wins.
 */
#include "Options.h"

#include "Arguments.h"

namespace marelo::pairs
{
namespace
{
    /** "32,64,256": block sizes that divide the source's loop. */
    bool blocs (const juce::String& texte, std::vector<int>& tailles)
    {
        // The list given replaces the default one instead of adding to it. Text without a single
        // token leaves it empty, which is refused at the end.
        tailles.clear();
        for (const auto& t : juce::StringArray::fromTokens (texte, ",", {}))
        {
            int n = 0;
            // Only divisors of 1024 pass, which are the powers of two from 1 to 1024: 96 is
            // refused because 1024 % 96 is 64. The check on n comes after a successful read, so
            // the remainder is not taken with n at 0.
            if (!rendu::lireEntier (t.trim(), 1, 1024, n) || 1024 % n != 0)
                return false;
            tailles.push_back (n);
        }
        return !tailles.empty();
    }
} // namespace

bool analyserArguments (const juce::StringArray& arguments, OptionsPairs& options, juce::String& erreur)
{
    // Relative paths start from the working directory; getChildFile returns an absolute path
    // unchanged.
    const auto fichier = [] (const juce::String& chemin)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (chemin); };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        // An option that needs a value but comes last fails its own test and falls through to the
        // final else, which is why that message says unknown or incomplete.
        const bool suivant = i + 1 < arguments.size();

        // Only sets a flag and reading goes on, so a wrong argument after --aide is still an
        // error.
        if (a == "--aide" || a == "-h" || a == "--help")
            options.aide = true;
        else if (a == "--non-juge")
            options.nonJuge = true;
        else if (a == "--sans-lv2")
            options.lv2 = false;
        else if (a == "--rondes" && suivant)
        {
            // The ++i consumes the value, so the loop does not take it for an option on its next
            // turn. The comma expression fills erreur first and then returns false.
            if (!rendu::lireEntier (arguments[++i], 1, 1000, options.rondes))
                return (erreur = "--rondes : un nombre de 1 a 1000"), false;
        }
        else if (a == "--secondes" && suivant)
        {
            // The range is tested after the value is stored, so a refused number can remain in
            // options.secondes. The upper limit keeps the frame count well within an int: 60 s at
            // 48000 Hz is 2880000 frames.
            if (!rendu::lireNombre (arguments[++i], options.secondes) || options.secondes < 0.01 ||
                options.secondes > 60.0)
                return (erreur = "--secondes : de 0,01 a 60 secondes d'audio par ronde"), false;
        }
        else if (a == "--blocs" && suivant)
        {
            if (!blocs (arguments[++i], options.blocs))
                return (erreur = "--blocs : des tailles qui divisent 1024, separees par des virgules"), false;
        }
        else if (a == "--vst3" && suivant)
            options.vst3 = fichier (arguments[++i]);
        else if (a == "--lv2" && suivant)
            options.bundleLv2 = fichier (arguments[++i]);
        else if (a == "--autre" && suivant)
            options.autre = fichier (arguments[++i]);
        else
            return (erreur = "argument inconnu ou incomplet : " + a), false;
    }
    return true;
}

// The figures in this text are written by hand. The defaults (15 rounds, 1 second, blocks of 32,
// 64 and 256) repeat those of OptionsPairs, and the targets at 256 (6, 3 and 1.5) repeat those of
// lesCas, so a change there must be made here too.
juce::String texteAide()
{
    return "usage : marelo-pairs [--rondes N] [--secondes S] [--blocs 32,64,256] [--non-juge]\n"
           "                     [--sans-lv2] [--vst3 CHEMIN] [--lv2 CHEMIN] [--autre CHEMIN]\n"
           "\n"
           "Marelo a cote de ses pairs LV2 de Debian, dans un seul processus, heberges par JUCE comme\n"
           "par un hote : le meme audio stereo a 48000 Hz (un accord, un kick et un peu de bruit ; un\n"
           "kick a chaque temps sur l'entree side-chain), l'hote jouant a 120 BPM.\n"
           "  Tempo            Marelo (un creux a la noire) contre le Pulsator de Calf (2 Hz)\n"
           "  Sidechain        Marelo (seuil -30 dB, grave) contre le compresseur side-chain stereo de\n"
           "                   LSP (entree externe)\n"
           "  Sidechain+bande  le meme avec la bande 20-150 Hz, contre le meme compresseur\n"
           "Pour chaque taille de bloc, chaque ronde fait jouer S secondes d'audio a chaque plug-in de\n"
           "chaque cas, a tour de role (A, B, A, B...), apres une ronde de chauffe ; le rapport donne la\n"
           "mediane des nanosecondes par trame (copie du bloc et appel du plug-in) et les rapports pair\n"
           "sur Marelo, avec la charge de la machine.\n"
           "\n"
           "Cibles (le VST3 de Marelo) : au bloc de 256, 6 fois moins cher que le Pulsator en Tempo, 3\n"
           "fois moins cher que le compresseur en Sidechain, 1,5 fois avec la bande ; au bloc de 32,\n"
           "moins cher que chaque pair.\n"
           "\n"
           "Code de sortie : 0 cibles atteintes (ou --non-juge), 1 une cible manquee, 2 usage, 3 mise en\n"
           "place impossible (pairs absents : paquets calf-plugins et lsp-plugins-lv2).\n"
           "Par exemple\n"
           "  build/bench/pairs/marelo-pairs --rondes 21\n"
           "\n"
           "Options :\n"
           "  --rondes N       rondes mesurees (15)\n"
           "  --secondes S     audio joue par plug-in et par ronde (1)\n"
           "  --blocs LISTE    tailles de bloc (32,64,256)\n"
           "  --non-juge       montrer les rapports sans les juger (machine partagee, course courte)\n"
           "  --sans-lv2       sans la colonne du LV2 de Marelo\n"
           "  --vst3 CHEMIN    le module VST3 de Marelo (par defaut celui construit avec le programme)\n"
           "  --lv2 CHEMIN     son module LV2 (de meme)\n"
           "  --autre CHEMIN   une autre construction de Marelo (VST3 ou LV2) en colonne de plus, pour\n"
           "                   comparer une modification a la construction d'avant dans les memes rondes\n"
           "  --aide           ce texte\n";
}
} // namespace marelo::pairs
