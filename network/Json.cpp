#include "Json.h"

#include "Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace solvane::reseau
{
namespace
{
    // Messages nest three levels at most; the framework's parser recurses once per level, so a
    // payload of a million '[' would overflow the stack of the thread that parses it.
    constexpr int profondeurMax = 64;

    void ecrireTexte (juce::MemoryOutputStream& sortie, const juce::String& texte)
    {
        sortie << '"';
        for (auto p = texte.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            switch (c)
            {
                case '"':
                    sortie << "\\\"";
                    break;
                case '\\':
                    sortie << "\\\\";
                    break;
                case '\b':
                    sortie << "\\b";
                    break;
                case '\f':
                    sortie << "\\f";
                    break;
                case '\t':
                    sortie << "\\t";
                    break;
                case '\r':
                    sortie << "\\r";
                    break;
                case '\n':
                    sortie << "\\n";
                    break;
                default:
                    if (c >= 32 && c < 127)
                    {
                        sortie << static_cast<char> (c);
                    }
                    else if (c < 0x10000)
                    {
                        // Like the framework's writer: other characters of the basic plane as \u escapes.
                        sortie << "\\u"
                               << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 4);
                    }
                    else
                    {
                        // Above it, plain UTF-8: the framework's reader does not join surrogate pairs,
                        // so escapes would come back as two broken characters.
                        char octets[4] = {};
                        juce::CharPointer_UTF8 (octets).write (c);
                        sortie.write (octets, juce::CharPointer_UTF8::getBytesRequiredFor (c));
                    }
                    break;
            }
        }
        sortie << '"';
    }

    juce::String texteNombre (double d)
    {
        if (!std::isfinite (d))
            return "null";

        if (std::abs (d) >= 1.0e15)
            return juce::var (d).toString();

        // Fixed notation with 15 decimals, then trailing zeros dropped (one kept after the point).
        // to_chars rounds exactly as the framework's text stream does, reads no locale either, and
        // costs a fraction of it: every value of every parameter list goes through here.
        char tampon[48];
        const auto r = std::to_chars (tampon, tampon + sizeof (tampon), d, std::chars_format::fixed, 15);
        auto* fin = r.ptr;
        while (fin[-1] == '0')
            --fin;
        if (fin[-1] == '.')
            *fin++ = '0';
        const std::string_view texte (tampon, static_cast<size_t> (fin - tampon));
        return texte == "-0.0" ? juce::String ("0.0")
                               : juce::String (juce::CharPointer_ASCII (tampon), texte.size());
    }

    void ecrire (juce::MemoryOutputStream& sortie, const juce::var& v)
    {
        if (v.isString())
            ecrireTexte (sortie, v.toString());
        else if (v.isBool())
            sortie << (static_cast<bool> (v) ? "true" : "false");
        else if (v.isInt() || v.isInt64())
            sortie << v.toString();
        else if (v.isDouble())
            sortie << texteNombre (static_cast<double> (v));
        else if (const auto* tableau = v.getArray())
        {
            sortie << '[';
            for (int i = 0; i < tableau->size(); ++i)
            {
                if (i > 0)
                    sortie << ", ";
                ecrire (sortie, tableau->getReference (i));
            }
            sortie << ']';
        }
        else if (auto* objet = v.getDynamicObject())
        {
            sortie << '{';
            bool premier = true;
            for (const auto& propriete : objet->getProperties())
            {
                if (!premier)
                    sortie << ", ";
                premier = false;
                ecrireTexte (sortie, propriete.name.toString());
                sortie << ": ";
                ecrire (sortie, propriete.value);
            }
            sortie << '}';
        }
        else
            sortie << "null"; // void, undefined, and what JSON cannot carry (methods, binary data)
    }

    bool estChiffre (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    /** Most significant digits the framework's parser can add up without overflow: an integer part
        in 64 bits, an exponent in 32. */
    size_t chiffresPermis (const char* texte, size_t debut) noexcept
    {
        const char avant = debut > 0 ? texte[debut - 1] : ' ';
        const char avantSigne = debut > 1 ? texte[debut - 2] : ' ';
        if (avant == '.')
            return std::numeric_limits<size_t>::max(); // a fraction: digits past 17 are dropped
        if (avant == 'e' || avant == 'E' ||
            ((avant == '-' || avant == '+') && (avantSigne == 'e' || avantSigne == 'E')))
            return 9;
        return 18;
    }

    /**
        Whether the framework's parser can read a payload safely. It skips strings the way that parser
        reads them (in double or single quotes, with backslash escapes), then refuses nesting deeper
        than profondeurMax, a minus sign not followed by a digit, and numbers with more significant
        digits than the parser adds up without overflow: those could come out as any value.
    */
    bool lisibleSansRisque (const char* texte, size_t taille)
    {
        int profondeur = 0;
        char guillemet = 0; // the quote of the string being read, 0 outside strings
        for (size_t i = 0; i < taille; ++i)
        {
            const char c = texte[i];
            if (guillemet != 0)
            {
                if (c == '\\')
                    ++i;
                else if (c == guillemet)
                    guillemet = 0;
            }
            else if (c == '"' || c == '\'')
                guillemet = c;
            else if (c == '[' || c == '{')
            {
                if (++profondeur > profondeurMax)
                    return false;
            }
            else if (c == ']' || c == '}')
                --profondeur;
            else if (c == '-' && (i + 1 >= taille || !estChiffre (texte[i + 1])))
                return false; // the parser would take the next character, whatever it is, as a digit
            else if (estChiffre (c))
            {
                const size_t permis = chiffresPermis (texte, i);
                while (i < taille && texte[i] == '0')
                    ++i;
                size_t significatifs = 0;
                for (; i < taille && estChiffre (texte[i]); ++i)
                    ++significatifs;
                if (significatifs > permis)
                    return false;
                --i;
            }
        }
        return true;
    }
} // namespace

juce::String ecrireJson (const juce::var& valeur)
{
    juce::MemoryOutputStream sortie;
    ecrire (sortie, valeur);
    return sortie.toUTF8();
}

juce::var lireJson (const void* octets, size_t taille)
{
    const auto* texte = static_cast<const char*> (octets);
    if (taille == 0 || taille > static_cast<size_t> (std::numeric_limits<int>::max()) ||
        !solvane::texte::utf8BienForme (texte, taille) || !lisibleSansRisque (texte, taille))
        return {};

    juce::var resultat;
    if (juce::JSON::parse (juce::String::fromUTF8 (texte, static_cast<int> (taille)), resultat).failed())
        return {};
    return resultat;
}

juce::String lireTexte (const juce::var& message, const char* cle)
{
    return message.getProperty (cle, {}).toString();
}

double lireNombre (const juce::var& message, const char* cle)
{
    return static_cast<double> (message.getProperty (cle, {}));
}
} // namespace solvane::reseau
