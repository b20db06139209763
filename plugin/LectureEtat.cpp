#include "LectureEtat.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace marelo
{
namespace
{
    // A state holds a dozen elements. Bounding the number of '<' bounds how deep the framework's
    // reader, which recurses once per level, can go, whatever it makes of malformed text.
    constexpr std::ptrdiff_t chevronsMax = 256;

    /** Whether the framework's XML reader can take the text safely: few enough '<' (see chevronsMax),
        and no processing instruction but the declaration at the start (inside the root, one followed
        by text sends the reader round in an endless loop). */
    bool lisibleSansRisque (std::string_view t)
    {
        if (std::count (t.begin(), t.end(), '<') > chevronsMax)
            return false;

        size_t apresDeclaration = 0;
        const auto debut = t.find_first_not_of (" \t\r\n");
        if (debut != std::string_view::npos && t.substr (debut, 5) == "<?xml")
        {
            const auto fin = t.find ("?>", debut);
            apresDeclaration = fin == std::string_view::npos ? t.size() : fin + 2;
        }
        return t.find ("<?", apresDeclaration) == std::string_view::npos;
    }
} // namespace

std::unique_ptr<juce::XmlElement> lireXmlEtat (const void* donnees, int taille)
{
    constexpr juce::uint32 magique = 0x21324356; // "VC2!", then the text's length
    const auto* octets = static_cast<const char*> (donnees);

    if (donnees == nullptr || taille <= 8 || juce::ByteOrder::littleEndianInt (octets) != magique)
        return nullptr;

    const auto longueur = static_cast<int> (juce::ByteOrder::littleEndianInt (octets + 4));
    if (longueur <= 0)
        return nullptr;

    const int n = juce::jmin (taille - 8, longueur);
    if (!juce::CharPointer_UTF8::isValidString (octets + 8, n) ||
        !lisibleSansRisque (std::string_view (octets + 8, static_cast<size_t> (n))))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (octets + 8, n));
}

bool repeteUnePropriete (const juce::ValueTree& arbre)
{
    // Names are pooled: equal names share one pointer, so sorting the pointers brings repeats together.
    std::vector<const char*> noms;
    for (int i = 0; i < arbre.getNumProperties(); ++i)
        noms.push_back (arbre.getPropertyName (i).getCharPointer().getAddress());
    std::sort (noms.begin(), noms.end());
    if (std::adjacent_find (noms.begin(), noms.end()) != noms.end())
        return true;

    for (const auto& enfant : arbre)
        if (repeteUnePropriete (enfant))
            return true;
    return false;
}
} // namespace marelo
