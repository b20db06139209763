/*
 * Turns the command line into an OptionsRendu and holds the help text, with strict number readers
 * and a general option reader that other code can use too. analyserArguments walks the arguments
 * once: options go through lireOption, which either passes a value on to appliquerOption or hands
 * back a flag's name, while the rest become settings or file names. The number and mix of files
 * are checked after the walk, since a flag such as --demo may come anywhere. On an error the
 * options may already be partly filled, so the caller should use them only after true.
 */
#include "Arguments.h"

#include "Texte.h"

#include <cmath>
#include <cstdlib>

namespace marelo::rendu
{
// Spaces around the number are accepted, and valeur is left untouched on failure, so callers can
// keep a default in it.
bool lireNombre (const juce::String& texte, double& valeur)
{
    const auto t = texte.trim();
    if (t.isEmpty())
        return false;

    const auto utf8 = t.toStdString();
    char* fin = nullptr;
    const double v = std::strtod (utf8.c_str(), &fin);
    // strtod stops at the first character it cannot use, so "12abc" ends after two characters and
    // is refused. It also reads "inf" and "nan", and turns 1e999 into infinity; the finite test
    // refuses those.
    if (fin != utf8.c_str() + utf8.size() || !std::isfinite (v))
        return false;

    valeur = v;
    return true;
}

bool lireEntier (const juce::String& texte, int min, int max, int& valeur)
{
    double v = 0.0;
    // The range is tested on the double, before the cast, so 1e12 is refused instead of
    // overflowing the int. "512.0" passes because its value is whole; "512.5" does not.
    if (!lireNombre (texte, v) || v != std::floor (v) || v < min || v > max)
        return false;
    valeur = static_cast<int> (v);
    return true;
}

bool lireOption (const juce::StringArray& arguments, int& i, const juce::StringArray& avecValeur,
                 const AppliquerOption& appliquer, juce::String& drapeau, juce::String& erreur)
{
    const auto arg = arguments[i];
    // Without an equals sign this is the whole argument, so "--tempo=140" and "--tempo" both give
    // "--tempo".
    const auto nom = arg.upToFirstOccurrenceOf ("=", false, false);
    const bool valeurJointe = arg.containsChar ('=');
    // Cleared on entry because an empty name is how the caller learns that the option took a value
    // and has already been applied.
    drapeau.clear();

    if (!avecValeur.contains (nom))
    {
        drapeau = nom;
        return !valeurJointe || echec (erreur, "l'option " + nom + " ne prend pas de valeur");
    }

    // Only the first equals sign splits, so "--image=a=b.png" gives "a=b.png". An empty value, as
    // in "--tempo=", still goes to appliquer, which decides whether to refuse it.
    if (valeurJointe)
        return appliquer (nom, arg.fromFirstOccurrenceOf ("=", false, false));
    // The next argument is taken whatever it looks like, which lets "--position -4" work. Moving
    // i, the caller's own index, keeps the value from being read again as an argument.
    if (i + 1 < arguments.size())
        return appliquer (nom, arguments[++i]);
    return echec (erreur, nom + " attend une valeur");
}

namespace
{
    // Options that take a value; the others are flags.
    const juce::StringArray optionsAValeur{ "--sidechain",   "--tempo",  "--position",
                                            "--taux",        "--bloc",   "--etat-entree",
                                            "--etat-sortie", "--plugin", "--image" };

    // Must stay in step with optionsAValeur: a name in the list without a branch here would be
    // accepted and ignored, and a branch whose name is not in the list would not be reached, as
    // lireOption would treat it as a flag.
    bool appliquerOption (const juce::String& nom, const juce::String& valeur, OptionsRendu& o,
                          juce::String& erreur)
    {
        // Relative paths start from the current folder; absolute ones are kept. Nothing checks
        // here that the file exists.
        const auto fichier = [] (const juce::String& chemin)
        { return juce::File::getCurrentWorkingDirectory().getChildFile (chemin); };

        // Numbers are read here first and copied to the options once their range is checked, so a
        // refused value does not replace the previous one.
        double nombre = 0.0;
        if (nom == "--sidechain")
            o.sidechain = fichier (valeur);
        else if (nom == "--etat-entree")
            o.etatEntree = fichier (valeur);
        else if (nom == "--etat-sortie")
            o.etatSortie = fichier (valeur);
        else if (nom == "--plugin")
            o.bundle = fichier (valeur);
        else if (nom == "--image")
            o.image = fichier (valeur);
        else if (nom == "--tempo")
        {
            // Zero is refused along with negative tempos, since a beat's length is 60 divided by
            // the tempo.
            if (!lireNombre (valeur, nombre) || nombre <= 0.0)
                return echec (erreur, "--tempo attend un nombre de BPM positif, pas \"" + valeur + "\"");
            o.transport.bpm = nombre;
        }
        else if (nom == "--position")
        {
            // Negative positions are accepted, so a rendering can start before the first beat.
            if (!lireNombre (valeur, nombre))
                return echec (erreur, "--position attend un nombre de noires, pas \"" + valeur + "\"");
            o.transport.ppqDebut = nombre;
        }
        else if (nom == "--taux")
        {
            // Both limits are included: 8000 and 768000 pass, 7999 does not.
            if (!lireNombre (valeur, nombre) || nombre < 8000.0 || nombre > 768000.0)
                return echec (erreur,
                              fr ("--taux attend une fréquence de 8000 à 768000 Hz, pas \"") + valeur + "\"");
            o.taux = nombre;
        }
        else if (nom == "--bloc")
        {
            // Can write straight into the options, because lireEntier sets its result only on
            // success.
            if (!lireEntier (valeur, 1, 65536, o.tailleBloc))
                return echec (erreur, fr ("--bloc attend un entier de 1 à 65536, pas \"") + valeur + "\"");
        }
        return true;
    }
} // namespace

bool analyserArguments (const juce::StringArray& arguments, OptionsRendu& o, juce::String& erreur)
{
    juce::StringArray fichiers;
    // lireOption knows only a name and a value; this closure adds the options to fill and the
    // error text.
    const auto appliquer = [&] (const juce::String& nom, const juce::String& valeur)
    { return appliquerOption (nom, valeur, o, erreur); };

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto arg = arguments[i];

        // A lone "-" is not an option and ends up among the file names. Options are tested before
        // settings, so "--tempo=140" is not taken for an id=valeur pair.
        if (arg.startsWith ("-") && arg.length() > 1)
        {
            // "--tempo=140" and "--tempo 140" are both accepted.
            juce::String nom;
            if (!lireOption (arguments, i, optionsAValeur, appliquer, nom, erreur))
                return false;
            // An empty name means a value option, already applied; what follows handles flags
            // only.
            if (nom.isEmpty())
                continue;

            if (nom == "-h" || nom == "--aide" || nom == "--help")
                o.aide = true;
            else if (nom == "--version")
                o.version = true;
            else if (nom == "--demo")
                o.demo = true;
            else if (nom == "--arret")
                o.transport.enLecture = false;
            else if (nom == "--flottant")
                o.flottant = true;
            else if (nom == "--sans-compensation")
                o.compenserLatence = false;
            else if (nom == "--silencieux")
                o.progression = false;
            else
                return echec (erreur, "option inconnue : " + nom + " (voir --aide)");
        }
        else if (arg.contains ("="))
        {
            // Splits at the first equals sign: "quantite=50" gives "quantite" and "50". The id is
            // not compared with the real parameters here, so an unknown one gets through this
            // step.
            const auto id = arg.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valeur = arg.fromFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty() || valeur.isEmpty())
                return echec (erreur, fr ("réglage mal formé : \"") + arg + "\" (attendu : id=valeur)");
            // Repeated ids are all kept, in the order typed.
            o.reglages.emplace_back (id, valeur);
        }
        else
            fichiers.add (arg);
    }

    // Help and version need no files, so they return before the file checks. A bad option anywhere
    // on the line has already failed by then.
    if (o.aide || o.version)
        return true;

    if (o.demo)
    {
        if (fichiers.size() > 1)
            return echec (erreur, "--demo prend au plus un dossier");
        // These files start out as an empty File, so a difference means that the option was given.
        if (o.sidechain != juce::File() || o.etatEntree != juce::File() || o.etatSortie != juce::File() ||
            o.image != juce::File())
            return echec (erreur,
                          fr ("--demo génère ses propres entrées et images : --sidechain, --etat-* et "
                              "--image n'y ont pas de sens"));
        // Without a folder, dossierDemo stays empty, which stands for the default one.
        if (fichiers.size() == 1)
            o.dossierDemo = juce::File::getCurrentWorkingDirectory().getChildFile (fichiers[0]);
        return true;
    }

    // Exactly two names, and their order matters: the first is the input, the second the output.
    if (fichiers.size() != 2)
        return echec (erreur, fr ("il faut un fichier d'entrée et un fichier de sortie (voir --aide)"));

    o.entree = juce::File::getCurrentWorkingDirectory().getChildFile (fichiers[0]);
    o.sortie = juce::File::getCurrentWorkingDirectory().getChildFile (fichiers[1]);
    return true;
}

// The defaults written in this text (120 BPM, position 0, blocks of 512) repeat those of Transport
// and OptionsRendu, and the option names repeat those tested above, so they have to be changed
// together.
juce::String texteAide()
{
    return fr (R"(Usage :
  marelo-rendu [options] ENTREE SORTIE.wav [id=valeur ...]
  marelo-rendu --demo [DOSSIER] [options] [id=valeur ...]

Passe un fichier audio dans le module Marelo (VST3 ou LV2), hors temps réel, comme un hôte.

  ENTREE                  fichier audio mono ou stéréo (WAV, AIFF, FLAC, Ogg)
  SORTIE.wav              fichier écrit (WAV 24 bits, ou 32 bits flottants avec --flottant) ;
                          il n'est créé ou remplacé qu'une fois le rendu réussi
  id=valeur               un paramètre dans ses propres unités : quantite=50, seuil=-30,
                          bas=150, haut=2000 ; les choix par indice ou par texte
                          (forme=6 ou forme=Perso, mode=1 ou mode=Sidechain) ;
                          les interrupteurs par 0/1 (ternaire=1, bande=1)

Options :
  --sidechain FICHIER     entrée side-chain (mono ou stéréo) ; complétée de silence ou coupée
                          à la longueur de l'entrée
  --tempo BPM             tempo de l'hôte (120 par défaut)
  --position PPQ          position de départ en noires (0 par défaut)
  --arret                 hôte à l'arrêt (par défaut il joue, la position avance à chaque bloc)
  --taux HZ               fréquence de rendu (par défaut celle de l'entrée ; 48000 pour la démo) ;
                          les fichiers à une autre fréquence sont rééchantillonnés
  --bloc N                taille des blocs (512 par défaut)
  --etat-entree FICHIER   état chargé avant le rendu (écrit par --etat-sortie, ou l'état
                          binaire du plug-in lui-même) ; les id=valeur s'appliquent ensuite
  --etat-sortie FICHIER   état enregistré après le rendu
  --flottant              sortie en 32 bits flottants
  --image FICHIER.png     écrit aussi une image du rendu (1200 x 400) : les enveloppes de
                          l'entrée et de la sortie, la courbe de gain, et la grille des temps
                          (mode Tempo) ou les coups du side-chain (mode Sidechain)
  --sans-compensation     garde le retard du plug-in dans la sortie
  --plugin CHEMIN         bundle à charger, .vst3 ou .lv2 (par défaut le VST3 construit avec
                          l'outil)
  --silencieux            pas de ligne de progression
  --demo [DOSSIER]        génère une boucle (accord tenu, kick en side-chain) et écrit ses
                          rendus en mode Tempo et Sidechain, avec leurs images, dans DOSSIER
                          (par défaut ./marelo-demo)
  --version               la version du programme
  -h, --aide              ce texte

La latence du plug-in (6 ms) est compensée : les premiers échantillons de retard sont retirés
et autant d'échantillons sont rendus en plus à la fin, la sortie est donc alignée sur l'entrée
et de même longueur.

Code de sortie : 0 en cas de succès, 2 pour une ligne de commande ou un réglage invalide,
1 pour un fichier illisible, un module qui ne se charge pas ou une écriture impossible (si
seule l'image ne peut pas être écrite, le son l'est quand même).
)");
}
} // namespace marelo::rendu
