/*
 * Hands out the embedded picture as raw bytes with their size, and the outlines as one shared
 * path.
 */
#include "Ressources.h"

#include "DonneesRessources.h"

namespace marelo::ressources
{
const void* fondDonnees() noexcept
{
    return marelo_donnees::Fond_jpg;
}

int fondTaille() noexcept
{
    return marelo_donnees::Fond_jpgSize;
}

const juce::Path& contoursMarque()
{
    // Initialising the static is thread-safe: callers racing on first use wait for one parse.
    static const juce::Path contours = []
    {
        juce::Path p;
        p.restoreFromString (
            juce::String::fromUTF8 (marelo_donnees::Marque_txt, marelo_donnees::Marque_txtSize));
        return p;
    }();
    return contours;
}
} // namespace marelo::ressources
