#include "LectureEtat.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace marelo
{
namespace
{
    // A state nests two levels (the tree, its parameters); room is left for what a later version adds.
    constexpr int profondeurMax = 32;

    bool commencePar (std::string_view texte, size_t i, std::string_view debut)
    {
        return texte.substr (i, debut.size()) == debut;
    }

    /** Index just past the next `fin` from i, or the end of the text. */
    size_t apres (std::string_view texte, size_t i, std::string_view fin)
    {
        const auto p = texte.find (fin, i);
        return p == std::string_view::npos ? texte.size() : p + fin.size();
    }

    /**
        Whether the framework's XML reader can take the text: it nests no deeper than profondeurMax,
        and holds no processing instruction inside the root element (followed by text, one sends the
        reader round in an endless loop). Comments, CDATA sections and processing instructions before
        the root are skipped as the reader skips them, inside tags too, and so are quoted attribute
        values; every other "<" opens a level, so the count is never below the levels it would open.
    */
    bool lisibleSansRisque (std::string_view t)
    {
        int profondeur = 0;
        size_t i = 0;
        while (i < t.size())
        {
            if (t[i] != '<')
                ++i;
            else if (commencePar (t, i, "<!--"))
                i = apres (t, i + 4, "-->");
            else if (commencePar (t, i, "<![CDATA["))
                i = apres (t, i + 9, "]]>");
            else if (commencePar (t, i, "<?"))
            {
                if (profondeur > 0)
                    return false;
                i = apres (t, i + 2, "?>");
            }
            else if (commencePar (t, i, "<!"))
                i = apres (t, i + 2, ">");
            else if (commencePar (t, i, "</"))
            {
                profondeur = std::max (0, profondeur - 1);
                i = apres (t, i + 2, ">");
            }
            else
            {
                if (++profondeur > profondeurMax)
                    return false;

                // The tag itself, up to its '>' (or "/>", which closes it at once).
                char guillemet = 0;
                for (++i; i < t.size(); ++i)
                {
                    const char c = t[i];
                    if (guillemet != 0)
                    {
                        if (c == guillemet)
                            guillemet = 0;
                    }
                    else if (c == '"' || c == '\'')
                        guillemet = c;
                    else if (commencePar (t, i, "<!--"))
                        i = apres (t, i + 4, "-->") - 1;
                    else if (commencePar (t, i, "<?"))
                        return false;
                    else if (c == '>')
                    {
                        if (t[i - 1] == '/')
                            profondeur = std::max (0, profondeur - 1);
                        ++i;
                        break;
                    }
                }
            }
        }
        return true;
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
