/*
 * Rebuilds payloads from a byte stream by alternating between two states, told apart by whether
 * charge is empty: filling the header, then filling the payload it announced. Progress is kept in
 * members between calls, so a header or payload may be split anywhere. A reader asks
 * octetsAttendus how much to fetch, then passes those bytes to ajouter.
 */
#include "LecteurTrames.h"

namespace solvane::reseau
{
int LecteurTrames::octetsAttendus() const noexcept
{
    if (arrete)
        return 1;

    if (charge.isEmpty())
        return tailleEntete - static_cast<int> (lusEntete);

    return static_cast<int> (juce::jmin (charge.getSize() - lusCharge, static_cast<size_t> (tailleMorceau)));
}

void LecteurTrames::ajouter (const void* donnees, size_t taille, const Reception& recevoir)
{
    const auto* octets = static_cast<const std::uint8_t*> (donnees);

    while (taille > 0 && !arrete)
    {
        if (charge.isEmpty())
        {
            const auto n = juce::jmin (taille, static_cast<size_t> (tailleEntete) - lusEntete);
            std::memcpy (entete + lusEntete, octets, n);
            lusEntete += n;
            octets += n;
            taille -= n;

            if (lusEntete < static_cast<size_t> (tailleEntete))
                break;

            // Reset now, so that the next header starts from its first byte.
            lusEntete = 0;
            std::uint32_t longueur = 0;
            switch (lireEntete (entete, longueur))
            {
                case Entete::invalide:
                    arrete = true;
                    break;
                case Entete::vide:
                    break;
                case Entete::message:
                    // A non-empty charge is what switches the loop to reading the payload.
                    charge.setSize (longueur);
                    lusCharge = 0;
                    break;
            }
            continue;
        }

        const auto n = juce::jmin (taille, charge.getSize() - lusCharge);
        std::memcpy (static_cast<std::uint8_t*> (charge.getData()) + lusCharge, octets, n);
        lusCharge += n;
        octets += n;
        taille -= n;

        if (lusCharge == charge.getSize())
        {
            // The swap empties charge, returning to the header state before recevoir runs.
            juce::MemoryBlock complete;
            complete.swapWith (charge);
            lusCharge = 0;
            if (recevoir)
                recevoir (std::move (complete));
        }
    }
}
} // namespace solvane::reseau
