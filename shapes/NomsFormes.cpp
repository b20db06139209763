#include "NomsFormes.h"
#include "DossierFormes.h"

#include <set>

namespace marelo::formes
{
juce::String nomFichierLegal (const juce::String& nom)
{
    constexpr int longueurMax = 128;
    constexpr int extensionMax = 12;

    // Control characters are dropped too: a pasted line break or tab would give a name that no
    // menu can show and that file managers mangle.
    juce::String sansControle;
    for (auto p = nom.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 0x20 && c != 0x7f)
            sansControle += c;
    }
    auto legal = sansControle.removeCharacters ("\"#@,;:<>*^|?\\/");
    const auto longueur = legal.length();
    if (longueur <= longueurMax)
        return legal;

    const auto point = legal.lastIndexOfChar ('.');
    if (point > 0 && longueur - point <= extensionMax)
        return legal.substring (0, longueurMax - (longueur - point)) + legal.substring (point);
    return legal.substring (0, longueurMax);
}

juce::String nomLibreParDefaut()
{
    // One directory read, then lower-case look-ups: a name taken in any case counts as taken, as
    // it would on a case-insensitive file system.
    std::set<juce::String> pris;
    for (const auto& entree :
         dossierFormes().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        pris.insert (entree.getFileName().toLowerCase());

    for (int n = 1;; ++n)
    {
        const auto nom = "Ma forme " + juce::String (n);
        if (pris.count ((nom + extensionForme).toLowerCase()) == 0)
            return nom;
    }
}
} // namespace marelo::formes
