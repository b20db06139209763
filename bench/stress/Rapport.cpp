/*
 * Turns a finished run's figures into a text report and an exit code. ecrireRapport works out the
 * block deadline once and hands it to the section writers, which share the stream and pass results
 * on: the slowest block and the events by origin both feed the targets at the end. Their order
 * matters, because number formats set by one section stay in force for the next. Times stay in
 * nanoseconds until they are printed.
 */
#include "Rapport.h"

#include "Interposition.h"
#include "Sites.h"

#include <array>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace marelo::stress
{
namespace
{

    // Divides as double to keep the fraction: 1333333 ns prints as 1333.3 with one decimal.
    double us (std::int64_t ns)
    {
        return static_cast<double> (ns) / 1000.0;
    }

    double mo (std::int64_t octets)
    {
        return static_cast<double> (octets) / (1024.0 * 1024.0);
    }

    // Only prints; the verdict is worked out separately in ecrireCibles. Both tags take twelve
    // columns so that the texts line up.
    void ligneCible (std::ostream& s, bool atteinte, const std::string& texte)
    {
        s << (atteinte ? "  [ok]      " : "  [MANQUEE] ") << texte << "\n";
    }
    /** The run's conditions: instances, audio, both threads' activity, resident memory. */
    void ecrireConditions (std::ostream& s, const Resultats& r, const FilAudio& fil, double echeanceNs)
    {
        const int n = r.options.instances;
        const double periodes = static_cast<double> (fil.periodesJouees());
        // Length of the audio played, not the time it took: 75000 periods of 64 samples at 48000
        // Hz make 100 s, however fast they ran.
        const double secondesAudio = periodes * r.tailleBloc / r.taux;
        // Fixed notation is set here for the whole report; later sections change only the number
        // of decimals.
        s << std::fixed << std::setprecision (1);

        s << "\nMarelo sous charge : " << n << " instances, " << secondesAudio << " s d'audio a " << r.taux
          << " Hz, blocs de " << r.tailleBloc << " (echeance " << us (static_cast<std::int64_t> (echeanceNs))
          << " us)\n";
        s << "Fil audio : "
          << (r.fileTempsReel ? "temps reel (SCHED_RR)" : "priorite ordinaire (temps reel refuse)") << ", "
          << (r.options.tempsReel ? "cadence en temps reel" : "au plus vite, sans echeance") << " ; "
          << fil.periodesJouees() << " periodes en " << r.duree << " s\n";

        const auto& a = r.agitation;
        // These rates divide by the wall-clock duration, not by the seconds of audio, so duree
        // must not be zero.
        s << "Fil des messages : chef " << a.reglages << " tours (" << a.reglages / r.duree
          << " reglages/s par membre), automation " << a.automations << " tours (" << a.automations / r.duree
          << "/s par instance), formes " << a.formes << " (" << a.formes / r.duree << "/s), etats " << a.etats
          << " rondes (pire " << a.pireRondeEtats << " ms), pistes " << a.pistes
          << " rondes, etats illisibles " << a.etatsIllisibles << "\n";

        // Loading the module is charged to the first instance, and the rest is shared by the n - 1
        // others: 100 MiB after one and 170 after eight give 10 each. A single instance prints 0
        // instead of dividing by zero. The plus sign is a lasting stream flag, hence its removal
        // after the one signed figure.
        s << std::setprecision (2) << "Memoire residente : avant " << mo (r.memoireAvant)
          << " Mio ; module et 1re instance +" << mo (r.memoireUne - r.memoireAvant)
          << " Mio ; par instance de plus " << (n > 1 ? mo (r.memoireToutes - r.memoireUne) / (n - 1) : 0.0)
          << " Mio ; fin " << mo (r.memoireFin) << " Mio (max " << mo (r.memoireMax)
          << " Mio, pendant la course " << std::showpos << mo (r.memoireFin - r.memoireDebutCourse)
          << std::noshowpos << " Mio)\n\n";
    }

    /** The slowest block of the run and its instance (0-based). */
    struct PireBloc
    {
        // If no block time exceeds zero, these defaults stand and the report names instance 1.
        std::int64_t ns = 0;
        int instance = 0;
    };

    /** One line per instance: its block times and what its calls did on the audio thread. */
    PireBloc ecrireInstances (std::ostream& s, const Resultats& r, const FilAudio& fil, double echeanceNs)
    {
        // Back to one decimal after the memory line's two; ecrireFil relies on this setting as
        // well.
        s << std::setprecision (1);
        s << "inst   pire us  a (s)  % ech.  99,9% us  moy. us   alloc.  liber.  verrous  attentes\n";
        PireBloc pire;
        for (int i = 0; i < r.options.instances; ++i)
        {
            const auto& b = fil.tempsBloc (i);
            if (b.maximum() > pire.ns)
                pire = { b.maximum(), i };
            // Places the worst block in the audio, not on the wall clock: period 7500 of 64
            // samples at 48000 Hz falls at 10.0 s.
            const double quand = static_cast<double> (fil.periodeDuPire (i)) * r.tailleBloc / r.taux;
            // A width holds for one value only, so each column sets its own; the widths match the
            // header line and must change with it. Instances print from 1 but are looked up from
            // 0.
            s << std::setw (4) << i + 1 << std::setw (10) << us (b.maximum()) << std::setw (7) << quand
              << std::setw (8) << 100.0 * static_cast<double> (b.maximum()) / echeanceNs << std::setw (10)
              << us (b.quantile (0.999)) << std::setw (9) << b.moyenne() / 1000.0 << std::setw (9)
              << compte (Sorte::allocation, i) << std::setw (8) << compte (Sorte::liberation, i)
              << std::setw (9) << compte (Sorte::verrou, i) << std::setw (10) << compte (Sorte::attente, i)
              << "\n";
        }
        return pire;
    }

    /** The audio thread as a whole: its periods, its wake-ups, the reference computation, the slow
        blocks and what it did outside any instance. */
    void ecrireFil (std::ostream& s, const Resultats& r, const FilAudio& fil, double echeanceNs)
    {
        const auto& p = fil.tempsPeriode();
        s << "\nPeriode (les " << r.options.instances << " blocs) : pire " << us (p.maximum()) << " us ("
          << 100.0 * static_cast<double> (p.maximum()) / echeanceNs << " % de l'echeance), 99,9% "
          << us (p.quantile (0.999)) << " us, moyenne " << p.moyenne() / 1000.0 << " us\n";
        // A run without real-time pacing has no deadline to miss and no wake-up to be late for, so
        // it skips this line.
        if (r.options.tempsReel)
            s << "Echeances manquees : " << fil.depassements() << " ; reveil en retard : pire "
              << us (fil.retardReveil().maximum()) << " us, 99,9% "
              << us (fil.retardReveil().quantile (0.999))
              << " us ; periodes sautees apres un reveil tardif : " << fil.decrochages() << "\n";
        const auto& temoin = fil.tempsTemoin();
        s << "Calcul temoin (le meme a chaque periode, sur le fil audio) : moyenne "
          << temoin.moyenne() / 1000.0 << " us, 99,9% " << us (temoin.quantile (0.999)) << " us, pire "
          << us (temoin.maximum()) << " us : l'ecart est celui de la machine\n";
        const auto& l = fil.blocsLents();
        s << "Blocs au-dela de 10 % de l'echeance : " << l.lents << " (dont " << l.avecFaute
          << " dans une periode ou le fil a pris une faute de page, " << l.preemptes
          << " ou il a ete preempte, " << l.bloques
          << " ou il a attendu de lui-meme) ; fil audio : fautes de page " << l.fautes << ", preemptions "
          << l.preemptions << ", attentes hors mutex " << l.blocages << "\n";
        // For information only: ecrireCibles does not look at the warm-up's worst block.
        s << "Les " << FilAudio::periodesAmorce << " premieres periodes, hors mesures : pire bloc "
          << us (fil.pireAmorce()) << " us\n";
        s << "Hors instance, sur le fil audio : allocations " << compte (Sorte::allocation, -1)
          << ", liberations " << compte (Sorte::liberation, -1) << ", verrous " << compte (Sorte::verrou, -1)
          << ", attentes " << compte (Sorte::attente, -1) << "\n";
    }

    /** Events of the run by whose code made them, one row per origin, one column per kind. */
    using ParProvenance = std::array<std::array<std::uint64_t, nombreSortes>, 3>;

    /** Every event of the run by origin, then the sites, each with its stack. Events past the site
        table count as the plug-in's. */
    ParProvenance ecrireProvenances (std::ostream& s, const Resultats& r)
    {
        const auto sites = lireSites (cheminModule());
        ParProvenance parProvenance{};
        // The enum values serve directly as indices, so a fourth Provenance would need a longer
        // ParProvenance.
        for (const auto& site : sites)
            parProvenance[static_cast<size_t> (site.provenance)][static_cast<size_t> (site.sorte)] +=
                site.nombre;
        // An event without a site has no stack to tell whose it is. Counted here, a single such
        // allocation is enough to miss the first target.
        for (int k = 0; k < nombreSortes; ++k)
            parProvenance[static_cast<size_t> (Provenance::plugin)][static_cast<size_t> (k)] +=
                horsSites (static_cast<Sorte> (k));

        s << "\nFil audio, par provenance : allocations / liberations / verrous / attentes\n";
        for (auto prov : { Provenance::plugin, Provenance::cadre, Provenance::hote })
        {
            // Columns 0 to 3 are read as allocation, release, lock and wait, here and in
            // ecrireCibles; reordering Sorte would mislabel them without any error.
            const auto& c = parProvenance[static_cast<size_t> (prov)];
            s << "  " << std::left << std::setw (28) << nomProvenance (prov) << std::right << std::setw (10)
              << c[0] << std::setw (10) << c[1] << std::setw (10) << c[2] << std::setw (10) << c[3] << "\n";
        }

        if (!sites.empty())
        {
            s << "\nSites (au-dela de 256 evenements d'un meme appelant immediat, une pile sur 256 est "
                 "relevee ;\n"
                 "les autres comptent avec la derniere pile relevee pour cet appelant) :\n";
            for (const auto& site : sites)
            {
                s << "  [" << nomSorte (site.sorte) << "] " << site.nombre << " fois, "
                  << nomProvenance (site.provenance) << "\n";
                // The profondeur option only shortens the printout; lireSites judged the origin on
                // all the recorded frames.
                for (std::size_t k = 0; k < site.cadres.size() && static_cast<int> (k) < r.options.profondeur;
                     ++k)
                    s << "      " << site.cadres[k] << "\n";
            }
        }
        return parProvenance;
    }

    /** One line per target, met or missed; whether all were met. */
    bool ecrireCibles (std::ostream& s, const Resultats& r, const FilAudio& fil, double echeanceNs,
                       const ParProvenance& parProvenance, PireBloc pire)
    {
        const int n = r.options.instances;
        const double periodes = static_cast<double> (fil.periodesJouees());
        const auto& plugin = parProvenance[static_cast<size_t> (Provenance::plugin)];
        const auto& cadre = parProvenance[static_cast<size_t> (Provenance::cadre)];
        const auto tas = [] (const auto& c) { return c[0] + c[1]; };
        // The limit follows partMaxEcheance, while the 10 % in the messages is plain text: change
        // them together.
        const double limite = partMaxEcheance * echeanceNs;
        const double verrous = static_cast<double> (plugin[2] + cadre[2]);

        s << "\nCibles :\n";
        ligneCible (s, tas (plugin) == 0 && tas (cadre) == 0,
                    "aucune allocation ni liberation sur le fil audio dans le module : plug-in " +
                        std::to_string (tas (plugin)) + ", cadre " + std::to_string (tas (cadre)) +
                        (r.options.horsCadre ? " (cadre non juge)" : ""));
        {
            std::ostringstream t;
            // A separate stream keeps the two decimals out of the report's own format. Periods
            // times instances is the number of blocks: 800 locks over 200 periods of 8 instances
            // print 0.50.
            t << std::fixed << std::setprecision (2)
              << "aucune attente de verrou sur le fil audio dans le module : plug-in " << plugin[3]
              << ", cadre " << cadre[3] << (r.options.horsCadre ? " (cadre non juge)" : "")
              << " ; verrous pris sans attente " << (periodes > 0 ? verrous / (periodes * n) : 0.0)
              << " par bloc";
            ligneCible (s, plugin[3] == 0 && cadre[3] == 0, t.str());
        }
        {
            std::ostringstream t;
            t << std::fixed << std::setprecision (1) << "pire bloc sous 10 % de l'echeance ("
              << limite / 1000.0 << " us) : " << us (pire.ns) << " us, instance " << pire.instance + 1
              << " ; calcul temoin au pire " << us (fil.tempsTemoin().maximum()) << " us";
            if (r.options.tempsNonJuge)
                s << "  [non juge] " << t.str() << "\n";
            else
                ligneCible (s, static_cast<double> (pire.ns) < limite, t.str());
        }
        // A format that does not pass track names on cannot miss this target; otherwise all n
        // names must have arrived.
        const bool pistesAtteintes = !r.nomsDePistes || r.pistesConnues == n;
        if (r.nomsDePistes)
            ligneCible (s, pistesAtteintes,
                        "le chef connait le dernier nom de chaque piste (" +
                            std::to_string (r.pistesConnues) + " sur " + std::to_string (n) + ")");
        else
            s << "  [non juge] le nom des pistes : l'hote ne le transmet pas dans ce format\n";
        ligneCible (s, r.formeGardee, "la premiere instance garde la derniere forme envoyee");

        const bool cadreJuge = !r.options.horsCadre;
        // Repeats the conditions instead of collecting what ligneCible printed, so a new target
        // has to be added here too. With horsCadre the framework's counts still mark their lines
        // as missed but no longer weigh here: plug-in 0 and framework 3 can still give true. The
        // time limit is strict: a block exactly on it misses.
        return tas (plugin) == 0 && plugin[3] == 0 && (!cadreJuge || (tas (cadre) == 0 && cadre[3] == 0)) &&
               (r.options.tempsNonJuge || static_cast<double> (pire.ns) < limite) && pistesAtteintes &&
               r.formeGardee;
    }
} // namespace

int ecrireRapport (std::ostream& s, const Resultats& r, const FilAudio& fil)
{
    // How long one block of audio lasts: 64 samples at 48000 Hz give about 1333333 ns. The factor
    // 1e9 makes the whole computation floating point, so no integer division cuts it short.
    const double echeanceNs = r.tailleBloc * 1e9 / r.taux;
    ecrireConditions (s, r, fil, echeanceNs);
    const auto pire = ecrireInstances (s, r, fil, echeanceNs);
    ecrireFil (s, r, fil, echeanceNs);
    const auto parProvenance = ecrireProvenances (s, r);
    const bool atteintes = ecrireCibles (s, r, fil, echeanceNs, parProvenance, pire);
    s << std::flush;
    return atteintes ? 0 : 1;
}
} // namespace marelo::stress
