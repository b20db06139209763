#pragma once

#include "Cas.h"

#include <ostream>
#include <vector>

namespace marelo::pairs
{
/** What the rounds measured, in nanoseconds per frame: ns[bloc][cas][concurrent][ronde]. */
struct Resultats
{
    std::vector<int> blocs;
    std::vector<Cas> cas;
    std::vector<std::vector<std::vector<std::vector<double>>>> ns;
    int rondes = 0;
    double secondes = 0.0;
    bool nonJuge = false;
    /** The machine's one-minute load average before and after, or negative when unknown. */
    double chargeAvant = -1.0, chargeApres = -1.0;
};

/** The median of a list of measures (0 for none). */
double mediane (std::vector<double> valeurs);

/** The peer's median over Marelo's VST3 median (how many times cheaper Marelo is). */
double rapport (const Resultats&, std::size_t bloc, std::size_t cas);

/** One table per block size, the ratios and the targets met or missed. Returns the exit code: 0, or
    1 when a target is missed (never with nonJuge). */
int ecrireRapport (std::ostream&, const Resultats&);
} // namespace marelo::pairs
