#pragma once

#include "Chef.h"

#include <juce_events/juce_events.h>

#include <iosfwd>

namespace marelo::chef
{
/** The leader program's state: a leader listening on the first free port of the six, the commands a
    user types, and what it prints. The changes of the member table are taken together: after a burst
    of members' messages, the page hears of them once, and the terminal's table is printed again at
    most every intervalleTable (a member that sends all the time costs a little, not a table each
    time). Message thread only. */
class ProgrammeChef : private juce::AsyncUpdater, private juce::Timer
{
public:
    static constexpr int intervalleTable = 200;

    ProgrammeChef (std::ostream& sortie, std::ostream& erreurs);
    ~ProgrammeChef() override;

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

    /** Called after changes of the member table (once for changes that come together). */
    std::function<void()> apresChangement;

    /** Makes a new address of the page for the "adresse" command; empty without a page. */
    std::function<std::string()> nouvelleAdresse;

    /** Prints the table as text. */
    void afficherTable();

    /** The member table, as the leader holds it. */
    const solvane::reseau::Chef& getChef() const noexcept { return chef; }

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::ostream& sortie;
    std::ostream& erreurs;
    solvane::reseau::Chef chef;
    bool afficherChangements = false;
    juce::uint32 dernierAffichage = 0;
};

/** The commands, as shown by "aide". */
extern const char* const texteAide;
} // namespace marelo::chef
