#pragma once

#include "Chef.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <vector>

namespace marelo::stress
{
/** How often the message thread disturbs the instances. */
struct Cadences
{
    /** "regler" messages the leader sends each member per second. */
    double reglages = 200.0;
    /** Replacements of the first instance's drawn shape per second. */
    double formes = 60.0;
    /** Save-and-restore rounds of every instance's state per second. */
    double etats = 1.0;
    /** Track renamings of every instance per second. */
    double pistes = 1.0;
    /** Host automation: parameter values the host writes to each instance per second, which reach
        the module with the next block (as a DAW's automation lanes do); 0 for none. */
    double automations = 0.0;
};

/** Everything a busy session does to the instances while they play, on the message thread: a
    leader setting parameters of every member, the host automating them, the first instance's drawn
    shape replaced through its state, every state saved and restored, every track renamed. */
class Agitation
{
public:
    using Instant = std::chrono::steady_clock::time_point;

    Agitation (std::vector<juce::AudioPluginInstance*> instances, solvane::reseau::Chef& chef,
               const Cadences& cadences);

    /** Every task is due at debut; the counts start from zero. */
    void commencer (Instant debut);

    /** Does whatever is due at t; a late call catches up (a few rounds at most). */
    void avancer (Instant t);

    struct Bilan
    {
        std::int64_t reglages = 0, formes = 0, etats = 0, pistes = 0, automations = 0;
        /** Shape replacements or states the plug-in's state could not be read from. */
        std::int64_t etatsIllisibles = 0;
        /** Longest save-and-restore round of every instance, in milliseconds. */
        double pireRondeEtats = 0.0;
    };
    const Bilan& bilan() const noexcept { return resultats; }

    /** The last drawn shape sent, in the text the plug-in keeps once it has cleaned it. */
    const juce::String& derniereForme() const noexcept { return formeAttendue; }

    /** The last track name given to each instance. */
    const std::vector<juce::String>& dernieresPistes() const noexcept { return pistes; }

    /** Renames every track once (also used before the run, to tell the members apart). */
    void renommerPistes();

private:
    struct Tache
    {
        std::chrono::nanoseconds intervalle;
        Instant prochaine;
        void (Agitation::*action)();
    };

    void reglerLesMembres();
    void automatiser();
    void changerForme();
    void sauverEtRestaurer();

    std::vector<juce::AudioPluginInstance*> instances;
    solvane::reseau::Chef& chef;
    std::vector<Tache> taches;
    juce::Random hasard{ 20240611 };
    Bilan resultats;
    juce::String formeAttendue;
    std::vector<juce::String> pistes;
    int tourPistes = 0;
};
} // namespace marelo::stress
