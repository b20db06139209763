/*
 * Turns the recorded return addresses into readable stacks and decides whose code each site
 * belongs to. lireSites goes over the sites twice: first it places every frame in its object and
 * groups the offsets by file, then, once nommer has named each group, it fills in the names and
 * judges the stack. Both passes pair sites and stacks by index, so the recorded sites must not
 * change in between.
 */
#include "Sites.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <dlfcn.h>
#include <map>

namespace marelo::stress
{
namespace
{
    /** Names of the plug-in's own code: its classes and namespaces. */
    const char* const prefixesDuPlugin[] = { "MareloProcessor", "MareloEditor", "marelo::", "solvane::" };

    // objet is the short name shown in the report, chemin the file given to addr2line. A frame
    // that dladdr cannot place keeps both empty and prints as "?".
    struct Cadre
    {
        std::string objet, chemin, nom;
        std::uintptr_t decalage = 0;
        bool module = false;
    };

    /** Names offsets of one object, all in one run of addr2line; empty names when it fails. */
    std::map<std::uintptr_t, std::string> nommer (const std::string& chemin,
                                                  const std::vector<std::uintptr_t>& decalages)
    {
        std::map<std::uintptr_t, std::string> noms;
        juce::StringArray commande{ "addr2line", "-f", "-C", "-e", juce::String (chemin) };
        for (auto d : decalages)
            commande.add ("0x" + juce::String::toHexString (static_cast<juce::int64> (d)));

        juce::ChildProcess processus;
        // Without addr2line the map stays empty and frames keep whatever name dladdr gave them.
        if (!processus.start (commande, juce::ChildProcess::wantStdOut))
            return noms;
        juce::StringArray lignes;
        lignes.addLines (processus.readAllProcessOutput());

        // Two lines per address: the function, then file:line.
        for (std::size_t i = 0; i < decalages.size() && static_cast<int> (2 * i) < lignes.size(); ++i)
            if (lignes[static_cast<int> (2 * i)] != "??")
                noms[decalages[i]] = lignes[static_cast<int> (2 * i)].toStdString();
        return noms;
    }

    // Matches at the start of the name only: a framework template that merely has a marelo:: type
    // among its arguments does not count.
    bool duPlugin (const std::string& nom)
    {
        for (const auto* prefixe : prefixesDuPlugin)
            if (nom.rfind (prefixe, 0) == 0)
                return true;
        return false;
    }
} // namespace

std::vector<SiteLu> lireSites (const std::string& cheminModule)
{
    const auto executable =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();

    // Every frame, placed in its object; a return address minus one lies in the call itself.
    std::vector<std::vector<Cadre>> piles;
    std::map<std::string, std::vector<std::uintptr_t>> aNommer;
    for (int i = 0; i < nombreDeSites(); ++i)
    {
        const auto brut = site (i);
        // Added even for an empty stack, so that piles[i] stays the stack of site i.
        auto& pile = piles.emplace_back();
        for (int k = 0; k < brut.profondeur; ++k)
        {
            Cadre c;
            Dl_info info{};
            if (dladdr (brut.pile[k], &info) != 0 && info.dli_fname != nullptr)
            {
                c.chemin = info.dli_fname;
                c.objet = juce::File (info.dli_fname).getFileName().toStdString();
                // With the object loaded at 0x1000, return address 0x1235 gives 0x234.
                c.decalage = reinterpret_cast<std::uintptr_t> (brut.pile[k]) -
                             reinterpret_cast<std::uintptr_t> (info.dli_fbase) - 1;
                if (info.dli_sname != nullptr)
                    c.nom = info.dli_sname;
            }
            c.module = dansLeModule (brut.pile[k]);
            if (c.module)
                c.chemin = cheminModule;
            // dladdr names the main program by the path it was started with.
            if (!c.module && c.objet == juce::File (executable).getFileName().toStdString())
                c.chemin = executable;
            // Only the module and this executable go to addr2line, so it runs at most twice;
            // frames in other libraries keep their dladdr name.
            if (c.module || c.chemin == executable)
                aNommer[c.chemin].push_back (c.decalage);
            pile.push_back (c);
        }
    }

    std::map<std::string, std::map<std::uintptr_t, std::string>> noms;
    for (const auto& [chemin, decalages] : aNommer)
        noms[chemin] = nommer (chemin, decalages);

    std::vector<SiteLu> lus;
    for (int i = 0; i < nombreDeSites(); ++i)
    {
        const auto brut = site (i);
        SiteLu lu{ brut.sorte, brut.nombre, Provenance::hote, {} };
        bool module = false, plugin = false, inconnu = false;

        for (auto& c : piles[static_cast<std::size_t> (i)])
        {
            const auto& trouves = noms[c.chemin];
            if (const auto it = trouves.find (c.decalage); it != trouves.end())
                c.nom = it->second;

            module = module || c.module;
            // The module test matters: this program's own functions also start with marelo:: and
            // would otherwise pass for the plug-in's.
            plugin = plugin || (c.module && duPlugin (c.nom));
            inconnu = inconnu || (c.module && c.nom.empty());

            char decalage[32];
            std::snprintf (decalage, sizeof decalage, "+0x%zx", static_cast<std::size_t> (c.decalage));
            lu.cadres.push_back ((c.objet.empty() ? std::string ("?") : c.objet) + decalage + "  " + c.nom);
        }

        // One frame decides for the whole stack: a single plug-in or unnamed frame in the module
        // outweighs any number of framework frames, and frames outside the module count only when
        // there are no others.
        lu.provenance = !module               ? Provenance::hote
                        : (plugin || inconnu) ? Provenance::plugin
                                              : Provenance::cadre;
        lus.push_back (std::move (lu));
    }
    return lus;
}

const char* nomProvenance (Provenance p) noexcept
{
    switch (p)
    {
        case Provenance::plugin:
            return "code du plug-in";
        case Provenance::cadre:
            return "cadre JUCE dans le module";
        case Provenance::hote:
            return "cote hote (ce programme)";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn about a
    // forgotten enumerator.
    return "";
}

const char* nomSorte (Sorte s) noexcept
{
    switch (s)
    {
        case Sorte::allocation:
            return "allocation";
        case Sorte::liberation:
            return "liberation";
        case Sorte::verrou:
            return "verrou";
        case Sorte::attente:
            return "attente";
    }
    return "";
}
} // namespace marelo::stress
