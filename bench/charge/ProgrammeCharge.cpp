/*
 * Command-line front end of the window load test. executer parses the arguments into Options,
 * answers the help and list requests without loading a plug-in, then passes each retained case to
 * mesurer and prints its result as soon as it is known. Bad arguments and an empty selection end
 * the program with 2 before anything is measured, whereas a failed case is reported in its own
 * line and the remaining cases still run.
 */
#include "ProgrammeCharge.h"

#include "Mesure.h"
#include "Programme.h"
#include "Texte.h"

#include <iostream>

namespace marelo::charge
{
namespace
{
    using rendu::fr;

    void afficher (std::ostream& flux, const juce::String& texte)
    {
        // endl flushes each line, so progress shows while later cases, each lasting several
        // seconds, are still running.
        flux << texte.toRawUTF8() << std::endl;
    }

    // The defaults quoted here repeat the initial values in ReglagesMesure (8 s, 1500 ms) and the
    // cases repeat those of tousLesCas; nothing links them, so they must be changed together.
    const char* const aide = R"(Usage :
  marelo-charge-fenetre [options]

Ouvre la fenêtre du module VST3 construit dans une vraie fenêtre X11, comme un hôte, joue du son
en temps réel (blocs de 512 à 48 kHz, 120 BPM) et mesure le temps processeur du fil de messages
de l'hôte, qui peint aussi la fenêtre du module, en pourcentage d'un cœur.

Cas : tempo-lecture, tempo-arret, sidechain-coups, sidechain-sans-entree, perso32,
perso32-glisser (la souris tire un point), à 720x610 et 1300x900 à l'échelle 1, puis 620x510 et
1300x900 à l'échelle 2 (annoncée par l'hôte). 1300x900 x2 demande un écran d'au moins 2600x1850.

Options :
  --cas TEXTE      ne mesure que les cas dont le nom contient TEXTE (répétable ; par exemple
                   --cas "tempo-lecture 720")
  --duree S        durée observée par cas, en secondes (8 par défaut)
  --chauffe MS     temps laissé à la fenêtre avant la mesure (1500 par défaut)
  --plugin CHEMIN  bundle VST3 à mesurer (par défaut celui construit avec le programme)
  --captures DOSSIER
                   pour les cas où la souris tire un point : enregistre ce que l'écran montre
                   pendant le geste, après, puis après une peinture complète de la fenêtre, et
                   compte les pixels que cette peinture a changés (0 : le geste n'a rien laissé
                   de faux)
  --liste          affiche les cas sans mesurer
  -h, --aide       ce texte

Exemple : xvfb-run -a -s "-screen 0 2700x1900x24" marelo-charge-fenetre
)";

    struct Options
    {
        ReglagesMesure reglages;
        juce::StringArray filtres;
        bool liste = false, aide = false;
    };

    // Reads the arguments from left to right and stops at the first bad one, leaving the reason in
    // erreur. Options read before it stay set in o, so the caller must not use o after a failure.
    // A repeated option overwrites the earlier value, except --cas, which adds a filter.
    bool lire (const juce::StringArray& a, Options& o, juce::String& erreur)
    {
        for (int i = 0; i < a.size(); ++i)
        {
            const auto& nom = a[i];
            const bool aValeur = nom == "--cas" || nom == "--duree" || nom == "--chauffe" ||
                                 nom == "--plugin" || nom == "--captures";
            if (aValeur && i + 1 >= a.size())
                return rendu::echec (erreur, nom + " attend une valeur");
            // The increment consumes the value, so the loop moves on to the next option: in
            // "--duree 4 --liste", i goes from 0 to 1 here and the next turn reads --liste. The
            // value is taken as it stands, so "--cas --liste" filters on the text "--liste".
            const auto valeur = aValeur ? a[++i] : juce::String();
            if (nom == "--cas")
                o.filtres.add (valeur);
            else if (nom == "--duree")
            {
                if (!rendu::lireNombre (valeur, o.reglages.duree) || o.reglages.duree < 0.5 ||
                    o.reglages.duree > 600.0)
                    return rendu::echec (erreur, fr ("--duree attend un nombre de secondes de 0.5 à 600"));
            }
            else if (nom == "--chauffe")
            {
                if (!rendu::lireEntier (valeur, 0, 60000, o.reglages.chauffeMs))
                    return rendu::echec (erreur, fr ("--chauffe attend des millisecondes de 0 à 60000"));
            }
            else if (nom == "--plugin")
                o.reglages.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (valeur);
            else if (nom == "--captures")
            {
                // getChildFile resolves a relative path against the working directory and takes an
                // absolute one as it is. The folder is created during parsing, even when --liste
                // or --aide follows.
                o.reglages.captures = juce::File::getCurrentWorkingDirectory().getChildFile (valeur);
                if (!o.reglages.captures.createDirectory())
                    return rendu::echec (erreur, fr ("impossible de créer le dossier ") + valeur);
            }
            else if (nom == "--liste")
                o.liste = true;
            else if (nom == "-h" || nom == "--aide")
                o.aide = true;
            else
                return rendu::echec (erreur, "option inconnue : " + nom + " (voir --aide)");
        }
        return true;
    }

    bool retenu (const Cas& c, const juce::StringArray& filtres)
    {
        if (filtres.isEmpty())
            return true;
        // One matching filter is enough. The match is a case-sensitive substring, so "perso32"
        // also keeps the perso32-glisser cases, while "tempo-lecture 720" narrows to one size.
        for (const auto& f : filtres)
            if (c.nom().contains (f))
                return true;
        return false;
    }
} // namespace

int executer (const juce::StringArray& arguments)
{
    Options o;
    juce::String erreur;
    if (!lire (arguments, o, erreur))
    {
        afficher (std::cerr, "erreur : " + erreur);
        return 2;
    }
    // Help is answered only once the whole line has parsed: an unknown option next to --aide still
    // returns 2.
    if (o.aide)
    {
        afficher (std::cout, fr (aide));
        return 0;
    }
    // An unset File means that --plugin was not given.
    if (o.reglages.bundle == juce::File())
        o.reglages.bundle = rendu::bundleParDefaut();

    std::vector<Cas> cas;
    for (const auto& c : tousLesCas())
        if (retenu (c, o.filtres))
            cas.push_back (c);
    if (cas.empty())
    {
        afficher (std::cerr, "erreur : aucun cas ne correspond");
        return 2;
    }
    // Comes after the filtering, so --liste together with --cas previews exactly the cases that
    // would be measured.
    if (o.liste)
    {
        for (const auto& c : cas)
            afficher (std::cout, c.nom());
        return 0;
    }

    afficher (std::cout, fr ("module : ") + o.reglages.bundle.getFullPathName());
    afficher (std::cout,
              fr ("temps processeur sur ") + juce::String (o.reglages.duree, 1) +
                  fr (" s, en % d'un cœur : le fil de messages de l'hôte, puis les autres fils hors "
                      "audio (une fenêtre peinte ailleurs que sur le fil de messages s'y verrait)"));
    // Goes to 1 at the first failed case and stays there, whatever the later cases give.
    int code = 0;
    for (const auto& c : cas)
    {
        // A fresh result for each case keeps pixelsFaux at -1 unless this case captured images,
        // and the pixel column is then left out. A count of 0 is still printed, since it is a real
        // result.
        ResultatMesure r;
        if (mesurer (c, o.reglages, r, erreur))
            afficher (std::cout,
                      c.nom().paddedRight (' ', 34) + juce::String (r.pourcentCoeur, 2).paddedLeft (' ', 7) +
                          " %" + juce::String (r.pourcentAutres, 2).paddedLeft (' ', 12) + " %" +
                          (r.pixelsFaux >= 0
                               ? fr ("   pixels faux après le geste : ") + juce::String (r.pixelsFaux)
                               : juce::String()));
        else
        {
            afficher (std::cout, c.nom().paddedRight (' ', 34) + "  erreur : " + erreur);
            code = 1;
        }
    }
    return code;
}
} // namespace marelo::charge
