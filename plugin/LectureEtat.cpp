#include "LectureEtat.h"

#include "Utf8.h"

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

    bool estHexa (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    /** Whether every hexadecimal character reference ("&#x") is 1 to 8 hex digits closed by ';'. The
        framework's reader steps over the character that ends the digits, whatever it is: at the end
        of the text, it steps past it. */
    bool referencesHexaCloses (std::string_view t)
    {
        for (auto i = t.find ("&#"); i != std::string_view::npos; i = t.find ("&#", i + 2))
        {
            if (i + 2 >= t.size() || (t[i + 2] != 'x' && t[i + 2] != 'X'))
                continue;
            size_t chiffres = 0;
            while (i + 3 + chiffres < t.size() && estHexa (t[i + 3 + chiffres]))
                ++chiffres;
            if (chiffres == 0 || chiffres > 8 || i + 3 + chiffres >= t.size() || t[i + 3 + chiffres] != ';')
                return false;
        }
        return true;
    }

    /** Whether the framework's XML reader can take the text safely: few enough '<' (see chevronsMax),
        no processing instruction but the declaration at the start (inside the root, one followed by
        text sends the reader round in an endless loop), and hex character references closed. */
    bool lisibleSansRisque (std::string_view t)
    {
        if (std::count (t.begin(), t.end(), '<') > chevronsMax || !referencesHexaCloses (t))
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

    /** Whether an element has an attribute the framework reads as binary data ("base64:name"): it
        takes the size written in front of the data unchecked, and a negative one asks for an
        allocation no machine can make. A state never holds binary data. */
    bool porteDesDonneesBinaires (const juce::XmlElement& e)
    {
        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (e.getAttributeName (i).startsWith ("base64:"))
                return true;
        for (const auto* enfant : e.getChildIterator())
            if (porteDesDonneesBinaires (*enfant))
                return true;
        return false;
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
    // The framework's XML reader loses a character of a name in overlong UTF-8 at every save.
    if (!solvane::texte::utf8BienForme (octets + 8, static_cast<size_t> (n)) ||
        !lisibleSansRisque (std::string_view (octets + 8, static_cast<size_t> (n))))
        return nullptr;

    auto xml = juce::parseXML (juce::String::fromUTF8 (octets + 8, n));
    if (xml != nullptr && porteDesDonneesBinaires (*xml))
        return nullptr;
    return xml;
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
