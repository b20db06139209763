/*
 * Turns the nested timings of a run into one text table per block size and an exit code. The
 * figures in the table come from medians over a cell's rounds. The order of a case's concurrents
 * decides who is compared: the first is the Marelo column used as divisor, the last is the peer.
 * Where a block size has a target, the ratio is checked against it, and one miss is enough to make
 * the exit code 1 unless the run is marked nonJuge.
 */
#include "Rapport.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace marelo::pairs
{
namespace
{
    /** The ratio Marelo must reach at this block size, or 0 when the size has no target. */
    double cible (const Resultats& r, std::size_t bloc, std::size_t cas)
    {
        if (r.blocs[bloc] == 256)
            return r.cas[cas].cible256;
        return r.blocs[bloc] == 32 ? 1.0 : 0.0;
    }

    std::string fixe (double v, int decimales)
    {
        std::ostringstream s;
        s << std::fixed << std::setprecision (decimales) << v;
        return s.str();
    }

    double medianeDe (const Resultats& r, std::size_t bloc, std::size_t cas, std::size_t concurrent)
    {
        return mediane (r.ns[bloc][cas][concurrent]);
    }
} // namespace

double mediane (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    const auto milieu = v.begin() + static_cast<std::ptrdiff_t> (v.size() / 2);
    // Only the middle element is put in its sorted place, with nothing larger before it. For an
    // even count the lower middle is thus the maximum of the left part: 4, 1, 3, 2 gives 3 and 2,
    // so 2.5.
    std::nth_element (v.begin(), milieu, v.end());
    if (v.size() % 2 == 1)
        return *milieu;
    return (*milieu + *std::max_element (v.begin(), milieu)) / 2.0;
}

double rapport (const Resultats& r, std::size_t bloc, std::size_t cas)
{
    const auto marelo = medianeDe (r, bloc, cas, 0);
    // A Marelo cell without rounds has median 0; the ratio then becomes 0 instead of a division by
    // zero, and misses any target.
    return marelo > 0.0 ? medianeDe (r, bloc, cas, r.cas[cas].concurrents.size() - 1) / marelo : 0.0;
}

int ecrireRapport (std::ostream& o, const Resultats& r)
{
    o << "\nMediane des nanosecondes par trame (stereo, 48 kHz) sur " << r.rondes << " rondes de "
      << r.secondes << " s d'audio par plug-in ; rapport = pair / Marelo VST3 (fois moins cher).\n";

    bool manquee = false;
    for (std::size_t b = 0; b < r.blocs.size(); ++b)
    {
        o << "\nBloc de " << r.blocs[b] << "\n";
        for (std::size_t c = 0; c < r.cas.size(); ++c)
        {
            const auto& cas = r.cas[c];
            o << "  " << std::left << std::setw (16) << cas.nom.toStdString() << std::right;
            for (std::size_t k = 0; k < cas.concurrents.size(); ++k)
                o << "  " << cas.concurrents[k].nom << " " << std::setw (7)
                  << fixe (medianeDe (r, b, c, k), 2);

            const double x = rapport (r, b, c);
            o << "   x" << fixe (x, 2);
            // Marelo's other columns against the same peer.
            const std::size_t pair = cas.concurrents.size() - 1;
            // Column 0 is already covered by the ratio above and the last is the peer itself, so a
            // case with two columns prints nothing here.
            for (std::size_t k = 1; k < pair; ++k)
                o << " (" << cas.concurrents[k].nom << " x"
                  << fixe (medianeDe (r, b, c, pair) / medianeDe (r, b, c, k), 2) << ")";

            if (const double visee = cible (r, b, c); visee > 0.0)
            {
                // At blocks of 32 "cheaper" is strict; the targets at 256 are minimums.
                const bool atteinte = r.blocs[b] == 32 ? x > visee : x >= visee;
                manquee = manquee || !atteinte;
                o << "   cible x" << fixe (visee, 1)
                  << (r.nonJuge  ? " (non jugee)"
                      : atteinte ? " atteinte"
                                 : " MANQUEE");
            }
            o << "\n";
        }
    }

    o << "\nCharge de la machine (moyenne sur une minute) : ";
    if (r.chargeAvant < 0.0)
        o << "inconnue\n";
    else
        o << fixe (r.chargeAvant, 2) << " avant, " << fixe (r.chargeApres, 2) << " apres, pour "
          << juce::SystemStats::getNumCpus() << " coeurs\n";

    if (r.nonJuge)
        return 0;
    o << (manquee ? "Une cible au moins est manquee.\n" : "Cibles atteintes.\n");
    return manquee ? 1 : 0;
}
} // namespace marelo::pairs
