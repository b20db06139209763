/*
 * Runs the comparison from the command line to the exit code. executer handles usage errors and
 * help, then lancer builds the columns and cases and, for each block size, loads a fresh set of
 * plug-ins, times them in rounds and stores the results for the report. Instances and timings
 * share the same indices, case first and then plug-in, in the order lesCas gave them; decrire and
 * courir depend on that match.
 */
#include "Programme.h"

#include "ChargeurVst3.h"
#include "Instance.h"
#include "Options.h"
#include "Rapport.h"

#include <cstdlib>
#include <iostream>

namespace marelo::pairs
{
namespace
{
    constexpr double taux = 48000.0;

    /** The machine's load over the last minute, or -1 where the system does not tell. */
    double charge()
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        double moyennes[1] = {};
        // getloadavg returns how many averages it obtained; one was asked for, so another result
        // means failure.
        if (getloadavg (moyennes, 1) == 1)
            return moyennes[0];
#endif
        return -1.0;
    }

    using Instances = std::vector<std::vector<std::unique_ptr<Instance>>>;

    /** Every plug-in of every case, prepared for one block size; an error text when one fails. */
    juce::String charger (const std::vector<Cas>& lesCas, int bloc, Instances& instances)
    {
        juce::String erreur;
        for (const auto& cas : lesCas)
        {
            instances.emplace_back();
            for (const auto& concurrent : cas.concurrents)
            {
                auto instance = Instance::charger (concurrent, taux, bloc, erreur);
                // Stops at the first failure. The text has at least the separators in it, so it
                // cannot be mistaken for the empty string that means success.
                if (instance == nullptr)
                    return cas.nom + ", " + concurrent.nom + " : " + erreur;
                instances.back().push_back (std::move (instance));
            }
        }
        // Notifications the instances posted while being set reach the host before the clock starts.
        hote::pomperMessages (50);
        return {};
    }

    void decrire (const std::vector<Cas>& lesCas, const Instances& instances)
    {
        for (std::size_t c = 0; c < lesCas.size(); ++c)
            for (std::size_t k = 0; k < instances[c].size(); ++k)
                std::cout << "  " << lesCas[c].nom << ", " << lesCas[c].concurrents[k].nom << " : "
                          << instances[c][k]->description() << "\n";
    }

    /** A warm-up round, then the measured rounds: in each, every plug-in plays in turn, starting one
        further along each round, so that no plug-in always follows the same one. */
    void courir (Instances& instances, const Source& source, int trames, int rondes,
                 std::vector<std::vector<std::vector<double>>>& ns)
    {
        // Flattens the cases into one list of index pairs, so that the rotation runs across cases
        // and not just within one.
        std::vector<std::pair<std::size_t, std::size_t>> ordre;
        for (std::size_t c = 0; c < instances.size(); ++c)
        {
            ns.emplace_back (instances[c].size());
            for (std::size_t k = 0; k < instances[c].size(); ++k)
                ordre.emplace_back (c, k);
        }

        // The times of the warm-up round are dropped, but it does advance each instance's source
        // position and play head.
        for (const auto& [c, k] : ordre)
            instances[c][k]->mesurer (source, trames);

        for (int ronde = 0; ronde < rondes; ++ronde)
        {
            for (std::size_t i = 0; i < ordre.size(); ++i)
            {
                // With 9 plug-ins, round 2 begins at index 2, and its eighth turn (i = 7) wraps to
                // index 0.
                const auto [c, k] = ordre[(i + static_cast<std::size_t> (ronde)) % ordre.size()];
                ns[c][k].push_back (instances[c][k]->mesurer (source, trames));
            }
            // Messages are handled between rounds, outside the timed calls.
            hote::pomperMessages (1);
        }
    }

    int lancer (const OptionsPairs& options)
    {
        // An option left empty falls back to the path compiled into the program.
        const auto ou = [] (const juce::File& donne, const char* construit)
        { return donne != juce::File() ? donne : juce::File (construit); };
        // The VST3 goes in first because Cas expects it at the head of each case's list.
        std::vector<Colonne> colonnes{ { "Marelo VST3", ou (options.vst3, MARELO_VST3) } };
        if (options.lv2)
            colonnes.push_back ({ "Marelo LV2", ou (options.bundleLv2, MARELO_LV2) });
        if (options.autre != juce::File())
            colonnes.push_back ({ "Autre", options.autre });

        Resultats r;
        r.blocs = options.blocs;
        r.cas = lesCas (colonnes);
        r.rondes = options.rondes;
        r.secondes = options.secondes;
        r.nonJuge = options.nonJuge;

        const auto source = genererSource (taux);
        // A fraction of a frame is cut off: 0.5 s gives 24000. mesurer then rounds up to whole
        // blocks.
        const int trames = static_cast<int> (options.secondes * taux);

        r.chargeAvant = charge();
        for (const int bloc : r.blocs)
        {
            // Local to the iteration, since each instance is prepared for a single block size;
            // this set is destroyed before the next is loaded.
            Instances instances;
            if (const auto erreur = charger (r.cas, bloc, instances); erreur.isNotEmpty())
            {
                std::cerr << "marelo-pairs : " << erreur << "\n";
                return 3;
            }
            if (bloc == r.blocs.front())
                decrire (r.cas, instances);

            std::cout << "Bloc de " << bloc << " : " << options.rondes << " rondes..." << std::endl;
            // Adds one entry per block size, in the order of r.blocs, for courir to fill.
            r.ns.emplace_back();
            courir (instances, source, trames, options.rondes, r.ns.back());
        }
        // Read again after the last round, so the report has the machine's load from both ends of
        // the run.
        r.chargeApres = charge();

        return ecrireRapport (std::cout, r);
    }
} // namespace

int executer (const juce::StringArray& arguments)
{
    OptionsPairs options;
    juce::String erreur;
    // Parsing comes before the help test, so a faulty command line returns 2 even when it contains
    // --aide.
    if (!analyserArguments (arguments, options, erreur))
    {
        std::cerr << erreur << "\n(--aide pour l'usage)\n";
        return 2;
    }
    if (options.aide)
    {
        std::cout << texteAide();
        return 0;
    }
    return lancer (options);
}
} // namespace marelo::pairs
