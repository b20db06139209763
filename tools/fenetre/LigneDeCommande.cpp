/*
 * Turns the command line into an OptionsFenetre and holds the usage text. analyserArguments walks
 * the arguments and gives each to rendu::lireOption, with the list of options that take a value
 * and a callback leading to appliquerOption, which checks and stores the value. A name left in nom
 * afterwards is treated as a flag. Parsing stops at the first error, and options read before it
 * stay set. Parameter settings remain text here, since no plug-in is loaded yet.
 */
#include "LigneDeCommande.h"

#include "Arguments.h"
#include "Texte.h"

namespace marelo::fenetre
{
namespace
{
    using rendu::echec;
    using rendu::fr;
    using rendu::lireEntier;

    /** "620x510" (or with a capital X or a multiplication sign). */
    bool lireTaille (const juce::String& texte, juce::Rectangle<int>& taille)
    {
        const auto t = texte.trim().replace (fr ("×"), "x").toLowerCase();
        // Without a separator, the first half would be the whole text and the second half empty,
        // so the case is refused before splitting.
        if (!t.containsChar ('x'))
            return false;
        int l = 0, h = 0;
        if (!lireEntier (t.upToFirstOccurrenceOf ("x", false, false), 0, 16384, l) ||
            !lireEntier (t.fromFirstOccurrenceOf ("x", false, false), 0, 16384, h))
            return false;
        // Written only once both numbers are read, so a failure leaves the caller's rectangle
        // alone. The two values are a width and a height, at the origin.
        taille = { l, h };
        return true;
    }

    // An option that takes a value needs an entry here and a branch in appliquerOption. With the
    // entry alone, appliquerOption would return true and the value would be dropped.
    const juce::StringArray optionsAValeur{ "--param",   "--taille", "--echelle", "--blocs",
                                            "--attente", "--sortie", "--plugin" };

    bool appliquerOption (const juce::String& nom, const juce::String& valeur, OptionsFenetre& o,
                          juce::String& erreur)
    {
        // Relative paths start from the working directory; getChildFile keeps an absolute path as
        // it is.
        const auto fichier = [] (const juce::String& chemin)
        { return juce::File::getCurrentWorkingDirectory().getChildFile (chemin); };

        if (nom == "--param")
        {
            // Splits at the first "=", so a value may itself contain one: "a=b=c" gives id "a" and
            // value "b=c". "=1" and "mode=" are refused because one side is empty.
            const auto id = valeur.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto v = valeur.fromFirstOccurrenceOf ("=", false, false).trim();
            if (!valeur.containsChar ('=') || id.isEmpty() || v.isEmpty())
                return echec (erreur, fr ("--param attend id=valeur, pas \"") + valeur + "\"");
            // Appended rather than replaced: the option can be repeated, and executer applies the
            // pairs in this order.
            o.reglages.emplace_back (id, v);
        }
        else if (nom == "--taille")
        {
            juce::Rectangle<int> t;
            if (!lireTaille (valeur, t))
                return echec (erreur, fr ("--taille attend LARGEURxHAUTEUR (par exemple 620x510), pas \"") +
                                          valeur + "\"");
            o.taille = t;
        }
        else if (nom == "--echelle")
        {
            double e = 0.0;
            // The limits themselves are accepted. Zero and negative scales stop here with a
            // message, whereas FenetreHote would silently use 1 for them.
            if (!rendu::lireNombre (valeur, e) || e < 0.5 || e > 4.0)
                return echec (erreur, fr ("--echelle attend un nombre de 0.5 à 4, pas \"") + valeur + "\"");
            o.echelle = static_cast<float> (e);
        }
        else if (nom == "--blocs")
        {
            if (!lireEntier (valeur, 0, 100000, o.blocs))
                return echec (erreur, fr ("--blocs attend un entier de 0 à 100000, pas \"") + valeur + "\"");
        }
        else if (nom == "--attente")
        {
            if (!lireEntier (valeur, 0, 600000, o.attenteMs))
                return echec (erreur,
                              fr ("--attente attend un nombre de millisecondes de 0 à 600000, pas \"") +
                                  valeur + "\"");
        }
        else if (nom == "--sortie")
            o.sortie = fichier (valeur);
        else if (nom == "--plugin")
            o.bundle = fichier (valeur);
        return true;
    }
} // namespace

bool analyserArguments (const juce::StringArray& arguments, OptionsFenetre& o, juce::String& erreur)
{
    const auto appliquer = [&] (const juce::String& nom, const juce::String& valeur)
    { return appliquerOption (nom, valeur, o, erreur); };

    // The loop has no step of its own for a value given as a separate argument: i is passed to
    // lireOption, which reads both forms.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto arg = arguments[i];
        // A lone "-" and an empty argument are refused here too; "-h" is long enough to pass.
        if (!arg.startsWith ("-") || arg.length() < 2)
            return echec (erreur, fr ("argument inattendu : \"") + arg + fr ("\" (voir --aide)"));

        // "--taille=620x510" and "--taille 620x510" are both accepted; "--param mode=1" keeps its "=".
        juce::String nom;
        if (!rendu::lireOption (arguments, i, optionsAValeur, appliquer, nom, erreur))
            return false;
        // An empty name means nothing is left to interpret here; the flags below are for the names
        // that remain.
        if (nom.isEmpty())
            continue;

        // Only sets the flag, and parsing goes on: an unknown option after --aide is still an
        // error, and executer then prints that instead of the help.
        if (nom == "-h" || nom == "--aide" || nom == "--help")
            o.aide = true;
        else if (nom == "--cadre")
            o.cadre = true;
        else
            return echec (erreur, "option inconnue : " + nom + " (voir --aide)");
    }
    return true;
}

juce::String texteAide()
{
    // Printed as it stands, so the line breaks and columns are the final layout. The limits and
    // defaults quoted here repeat those of appliquerOption and OptionsFenetre, and have to change
    // with them.
    return fr (R"(Usage :
  marelo-fenetre [options]

Ouvre l'éditeur du module VST3 Marelo dans une vraie fenêtre, comme un hôte, et enregistre
ce que l'écran (X11) en montre.

Options :
  --param id=valeur       règle un paramètre dans ses propres unités avant l'ouverture :
                          quantite=50, seuil=-30 ; les choix par indice ou par texte
                          (mode=1 ou mode=Sidechain, forme=6 ou forme=Perso) ;
                          répétable
  --taille LxH            taille demandée à l'éditeur, dans ses unités (620x510) ; le
                          plug-in la ramène dans ses limites
  --echelle E             échelle d'affichage annoncée à l'éditeur, de 0.5 à 4 (1 par
                          défaut) ; la capture fait alors E fois la taille de l'éditeur
  --blocs N               fait passer N blocs de 512 échantillons à 48 kHz une fois la
                          fenêtre ouverte (un accord, et des coups de grosse caisse en
                          side-chain), pour que les indicateurs aient de quoi bouger
  --attente MS            laisse tourner la boucle de messages MS millisecondes avant la
                          capture (400 par défaut)
  --sortie FICHIER.png    enregistre la capture puis ferme ; sans cette option la fenêtre
                          reste ouverte jusqu'à ce qu'on la ferme
  --cadre                 capture la fenêtre entière, barre de titre comprise, au lieu de
                          l'éditeur seul
  --plugin CHEMIN         bundle VST3 à charger (par défaut celui construit avec l'outil)
  -h, --aide              ce texte

Code de sortie : 0 en cas de succès, 2 pour une ligne de commande ou un réglage invalide,
1 pour un module qui ne se charge pas, un écran absent ou une capture impossible.
)");
}
} // namespace marelo::fenetre
