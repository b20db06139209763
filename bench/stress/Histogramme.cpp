/*
 * Sorts durations into equal bins while keeping count, sum and maximum exact; quantiles are then
 * read by adding up bins from the shortest.
 */
#include "Histogramme.h"

#include <algorithm>
#include <cmath>

namespace marelo::stress
{
Histogramme::Histogramme()
    : cases (static_cast<std::size_t> (limite / pas) + 1, 0)
{
}

void Histogramme::ajouter (std::int64_t ns) noexcept
{
    ns = std::max<std::int64_t> (0, ns);
    const auto i = static_cast<std::size_t> (std::min (ns / pas, limite / pas));
    ++cases[i];
    ++n;
    somme += ns;
    max = std::max (max, ns);
}

std::int64_t Histogramme::quantile (double q) const noexcept
{
    if (n == 0)
        return 0;

    // The rank is at least 1, so q = 0 still finds the first occupied bin. With five durations, q
    // = 0.5 gives rank 3.
    const auto rang =
        std::max<std::int64_t> (1, static_cast<std::int64_t> (std::ceil (q * static_cast<double> (n))));
    std::int64_t vus = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        vus += cases[i];
        // The upper edge is capped by the maximum: a lone 250 ns duration gives 250, not 300.
        if (vus >= rang)
            return i + 1 == cases.size() ? max : std::min (max, static_cast<std::int64_t> (i + 1) * pas);
    }
    return max;
}

double Histogramme::moyenne() const noexcept
{
    return n == 0 ? 0.0 : static_cast<double> (somme) / static_cast<double> (n);
}
} // namespace marelo::stress
