/*
 * Renders the member table as terminal text or JSON, and interprets what a command gives: the
 * members a target names, a parameter id, a number. parRang gives texteTable, jsonTable and
 * choisirMembres the same rank order, since the map itself is ordered by client pointer. Nothing
 * is kept between calls, and the clients returned are the table's own keys, to be used before the
 * table changes.
 */
#include "TableMembres.h"

#include "Cles.h"
#include "Json.h"

#include <cmath>

namespace marelo::chef
{
using solvane::reseau::Chef;
using solvane::reseau::InfoMembre;
using Table = std::map<Chef::Client*, InfoMembre>;
namespace cles = solvane::reseau::cles;

namespace
{
    std::vector<std::pair<Chef::Client*, const InfoMembre*>> parRang (const Table& membres)
    {
        // The pairs point into membres, so the list must not outlive the table or be used after an
        // entry is erased.
        std::vector<std::pair<Chef::Client*, const InfoMembre*>> liste;
        for (const auto& [client, info] : membres)
            liste.emplace_back (client, &info);
        std::sort (liste.begin(), liste.end(),
                   [] (const auto& a, const auto& b) { return a.second->rang < b.second->rang; });
        return liste;
    }

    /** What a member announced, as UTF-8 text that keeps to its line and cannot drive the terminal:
        control characters (line breaks, escape sequences) become '?'. Appended in place, so that the
        table is built in time linear in its size. */
    void ajouterImprimable (std::string& sortie, const juce::String& s)
    {
        for (auto p = s.getCharPointer(); !p.isEmpty();)
        {
            const auto c = static_cast<juce::uint32> (p.getAndAdvance());
            // The second range is DEL and the C1 controls, among them 0x9b, which some terminals
            // take as the start of an escape sequence. The test is on the code point, before
            // encoding, as bytes from 0x80 to 0x9f also occur inside ordinary UTF-8 characters.
            if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                sortie += '?';
            else if (c < 0x80)
                sortie += static_cast<char> (c);
            else if (c < 0x800)
            {
                // For example 0xe9 gives 0xc3 0xa9: the top bits (3) go in the first byte, the low
                // six (0x29) in the second.
                sortie += static_cast<char> (0xc0 | (c >> 6));
                sortie += static_cast<char> (0x80 | (c & 0x3f));
            }
            else if (c < 0x10000)
            {
                // For example 0x20ac gives 0xe2 0x82 0xac.
                sortie += static_cast<char> (0xe0 | (c >> 12));
                sortie += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
                sortie += static_cast<char> (0x80 | (c & 0x3f));
            }
            else
            {
                sortie += static_cast<char> (0xf0 | (c >> 18));
                sortie += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
                sortie += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
                sortie += static_cast<char> (0x80 | (c & 0x3f));
            }
        }
    }

    void ajouterOuTiret (std::string& sortie, const juce::String& s)
    {
        if (s.isEmpty())
            sortie += '-';
        else
            ajouterImprimable (sortie, s);
    }
} // namespace

juce::String texteTable (const Table& membres)
{
    std::string texte = std::to_string (membres.size()) + (membres.size() > 1 ? " membres\n" : " membre\n");

    for (const auto& [client, info] : parRang (membres))
    {
        texte += "#" + std::to_string (info->rang) + "  \"";
        ajouterImprimable (texte, info->piste);
        texte += "\"  ";
        ajouterOuTiret (texte, info->logiciel);
        texte += "  ";
        // The eight characters shown can be typed back as a target when they are hexadecimal:
        // choisirMembres takes four or more.
        ajouterOuTiret (texte, info->identite.substring (0, 8));
        texte += " ";

        if (const auto* liste = info->parametres.getArray())
            for (const auto& p : *liste)
            {
                texte += " ";
                ajouterImprimable (texte, solvane::reseau::lireTexte (p, cles::id));
                texte += "=";
                ajouterImprimable (texte, solvane::reseau::lireTexte (p, cles::texte));
            }
        texte += "\n";
    }
    return juce::String::fromUTF8 (texte.data(), static_cast<int> (texte.size()));
}

juce::var jsonTable (const Table& membres)
{
    juce::Array<juce::var> tableau;
    for (const auto& [client, info] : parRang (membres))
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("rang", info->rang);
        o->setProperty ("id", info->identite);
        o->setProperty ("plugin", info->produit);
        o->setProperty ("role", info->role);
        o->setProperty ("version", info->version);
        o->setProperty ("piste", info->piste);
        o->setProperty ("logiciel", info->logiciel);
        // A list that is not an array is written as [], so a reader of the JSON always finds an
        // array.
        o->setProperty ("parametres",
                        info->parametres.isArray() ? info->parametres : juce::var (juce::Array<juce::var>()));
        tableau.add (juce::var (o));
    }
    return tableau;
}

std::vector<Chef::Client*> choisirMembres (const Table& membres, const juce::String& cible)
{
    std::vector<Chef::Client*> choisis;
    const auto c = cible.trim();
    // Without this, a blank target would match each member whose track has no name.
    if (c.isEmpty())
        return choisis;

    // "#3": rank 3 and nothing else, as the table shows it.
    if (c.startsWithChar ('#'))
    {
        const auto n = c.substring (1);
        // A bare "#", "#-3" and "#3x" choose no one, and nine digits at most keep the number
        // within an int. The return below means that a target starting with # is never tried as a
        // track name.
        for (const auto& [client, info] : parRang (membres))
            if (n.isNotEmpty() && n.containsOnly ("0123456789") && n.length() <= 9 &&
                info->rang == n.getIntValue())
                choisis.push_back (client);
        return choisis;
    }

    const bool tous = c == "tous" || c == "*";
    const bool rang = c.containsOnly ("0123456789");
    // Shorter runs are not tried as identities: "ab" can only be a track name.
    const bool identite = c.length() >= 4 && c.toLowerCase().containsOnly ("0123456789abcdef");

    // The tests are joined by ||, so a member that matches in several ways is chosen once. "1234"
    // can still choose several members: one by rank, one by identity, one by track.
    for (const auto& [client, info] : parRang (membres))
    {
        // A run of digits may be a rank or the start of an identity: both are tried.
        if (tous || (rang && info->rang == c.getIntValue()) ||
            (identite && info->identite.startsWithIgnoreCase (c)) || info->piste.equalsIgnoreCase (c))
            choisis.push_back (client);
    }
    return choisis;
}

bool connaitParametre (const InfoMembre& membre, const juce::String& id)
{
    // The id must match exactly, case included; a list that is not an array holds none.
    if (const auto* liste = membre.parametres.getArray())
        for (const auto& p : *liste)
            if (solvane::reseau::lireTexte (p, cles::id) == id)
                return true;
    return false;
}

bool lireValeur (const juce::String& texte, double& valeur)
{
    const auto t = texte.trim();
    // The filter refuses words such as "nan" and "inf", which the reader would accept, and the
    // digit test refuses "-" or "." alone. valeur is left untouched here.
    if (t.isEmpty() || !t.containsOnly ("0123456789.-+eE") || !t.containsAnyOf ("0123456789"))
        return false;

    // The framework's reader: independent of the C locale, which may want a decimal comma.
    auto p = t.getCharPointer();
    valeur = juce::CharacterFunctions::readDoubleValue (p);
    // p now stands after what was read: "1.5-2" stops at the second sign and is refused. valeur
    // has already been written by then, so callers must go by the result, not the number.
    return p.isEmpty() && std::isfinite (valeur);
}
} // namespace marelo::chef
