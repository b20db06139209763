#pragma once

#include "Chef.h"

#include <iosfwd>

namespace marelo::chef
{
/** The leader program's state: a leader listening on the first free port of the six, the commands a
    user types, and what it prints. Message thread only. */
class ProgrammeChef
{
public:
    ProgrammeChef (std::ostream& sortie, std::ostream& erreurs);

    /** Listens on the first free port from the base port up; false when all six are taken. */
    bool ecouter();

    /** The port listened on, or -1. */
    int getPort() const noexcept { return chef.getBoundPort(); }

    /** Reprint the table whenever it changes. */
    void afficherLesChangements (bool oui) { afficherChangements = oui; }

    /** Runs one command line; false when it asks to quit. */
    bool executer (const juce::String& ligne);

    /** Sends a setting to the members a target names; returns how many received it. */
    int regler (const juce::String& cible, const juce::String& parametre, double valeur, bool normalise);

    /** Sends a message to one member of the table; false if it is not there any more. */
    bool envoyerA (solvane::reseau::Chef::Client* client, const juce::var& message)
    {
        return chef.envoyerA (client, message);
    }

    /** Called after every change of the member table, after the table is reprinted. */
    std::function<void()> apresChangement;

    /** Prints the table as text. */
    void afficherTable();

    /** The member table, as the leader holds it. */
    const solvane::reseau::Chef& getChef() const noexcept { return chef; }

private:
    std::ostream& sortie;
    std::ostream& erreurs;
    solvane::reseau::Chef chef;
    bool afficherChangements = false;
};

/** The commands, as shown by "aide". */
extern const char* const texteAide;
} // namespace marelo::chef
