/*
 * Runs the leader's terminal: commands go in through executer, and table changes come out as
 * printed text. A change in chef triggers an async update, which merges a burst into one call to
 * handleAsyncUpdate; that tells the page at once, then prints the table immediately or through a
 * single timer shot. Settings from regler go to each chosen member that announces the parameter,
 * and members that do not are named on the error stream.
 */
#include "ProgrammeChef.h"

#include "Messages.h"
#include "Ports.h"
#include "TableMembres.h"

#include <ostream>

namespace marelo::chef
{
const char* const texteAide =
    "Commandes :\n"
    "  liste                          la table des membres\n"
    "  regler CIBLE PARAMETRE VALEUR  valeur dans les unites du parametre (indice d'un choix, 0 ou 1)\n"
    "  normal CIBLE PARAMETRE VALEUR  valeur normalisee, de 0 a 1\n"
    "  adresse                        une nouvelle adresse de la page (avec --web), bonne une fois,\n"
    "                                 dans la minute\n"
    "  aide                           ce texte\n"
    "  quitter                        (ou fin de l'entree, ou Ctrl+C)\n"
    "CIBLE : tous, un rang (3 ou #3), le debut d'une identite (4 chiffres hexadecimaux ou plus),\n"
    "        ou un nom de piste (entre guillemets s'il contient des espaces).\n";

ProgrammeChef::ProgrammeChef (std::ostream& s, std::ostream& e)
    : sortie (s)
    , erreurs (e)
{
    chef.quandChange = [this] { triggerAsyncUpdate(); };
}

ProgrammeChef::~ProgrammeChef()
{
    // The hook goes first: if it were cleared after the cancel, it could still trigger a new
    // update on an object being destroyed.
    chef.quandChange = nullptr;
    cancelPendingUpdate();
    stopTimer();
}

void ProgrammeChef::handleAsyncUpdate()
{
    if (apresChangement)
        apresChangement();

    // A running timer means a print is already due, and it will show the table as it is then, this
    // change included.
    if (!afficherChangements || isTimerRunning())
        return;
    // With the last print 50 ms ago, the timer is set for the remaining 150 ms; at 200 ms or more
    // the table prints at once. The unsigned subtraction stays right when the millisecond counter
    // wraps.
    const auto depuis = juce::Time::getMillisecondCounter() - dernierAffichage;
    if (depuis >= static_cast<juce::uint32> (intervalleTable))
        timerCallback();
    else
        startTimer (intervalleTable - static_cast<int> (depuis));
}

void ProgrammeChef::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes it fire once.
    stopTimer();
    dernierAffichage = juce::Time::getMillisecondCounter();
    afficherTable();
}

bool ProgrammeChef::ecouter()
{
    const int base = solvane::reseau::portDeBase();
    for (int i = 0; i < solvane::reseau::nombrePorts; ++i)
        if (chef.beginWaitingForSocket (base + i))
            return true;
    return false;
}

void ProgrammeChef::afficherTable()
{
    sortie << texteTable (chef.getMembres()) << std::flush;
}

int ProgrammeChef::regler (const juce::String& cible, const juce::String& parametre, double valeur,
                           bool normalise)
{
    const auto message = normalise ? solvane::reseau::messageReglerValeur (parametre, valeur)
                                   : solvane::reseau::messageReglerBrut (parametre, valeur);
    int envoyes = 0;

    for (auto* client : choisirMembres (chef.getMembres(), cible))
    {
        const auto& info = chef.getMembres().at (client);
        if (!connaitParametre (info, parametre))
            erreurs << "#" << info.rang << " n'annonce pas de parametre \"" << parametre << "\"\n";
        else if (chef.envoyerA (client, message))
            ++envoyes;
    }
    return envoyes;
}

bool ProgrammeChef::executer (const juce::String& ligne)
{
    juce::StringArray mots;
    // Quoted parts stay together with their quotes, which are removed last: regler "Voix 1" gain 3
    // gives four words. Empty strings are dropped before that, so a typed "" keeps its place as an
    // empty argument.
    mots.addTokens (ligne, " \t", "\"");
    mots.removeEmptyStrings();
    for (auto& mot : mots)
        mot = mot.unquoted();

    if (mots.isEmpty())
        return true;

    const auto commande = mots[0].toLowerCase();

    if (commande == "quitter" || commande == "q")
        return false;

    if (commande == "liste" || commande == "l")
        afficherTable();
    else if (commande == "adresse")
    {
        if (nouvelleAdresse)
            sortie << "Page des membres : " << nouvelleAdresse() << "\n" << std::flush;
        else
            erreurs << "pas de page : lancez marelo-chef --web\n";
    }
    else if (commande == "aide" || commande == "?")
        sortie << texteAide << std::flush;
    else if (commande == "regler" || commande == "normal")
    {
        double valeur = 0.0;
        if (mots.size() != 4 || !lireValeur (mots[3], valeur))
        {
            erreurs << "usage : " << commande << " CIBLE PARAMETRE VALEUR\n";
            return true;
        }

        // Checked before regler, so that an unmatched target gives an error and not a count of 0.
        if (choisirMembres (chef.getMembres(), mots[1]).empty())
            erreurs << "aucun membre ne correspond a \"" << mots[1] << "\"\n";
        else
            sortie << regler (mots[1], mots[2], valeur, commande == "normal") << " envoi(s)\n" << std::flush;
    }
    else
        erreurs << "commande inconnue : " << mots[0] << " (aide pour la liste)\n";

    return true;
}
} // namespace marelo::chef
