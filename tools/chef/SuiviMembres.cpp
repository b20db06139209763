/*
 * Turns the leader's member table into JSON texts and events for the page. actualiser compares the
 * table with vus, what was last seen of each client, queues an event for each departure and each
 * changed text, then publishes them with the texts by rank. ecrireMembre builds a member's text
 * from cached pieces, and memesValeurs decides which parameter texts can be kept. vus has no lock,
 * so calls must stay on one thread.
 */
#include "SuiviMembres.h"

#include "Cles.h"
#include "Json.h"
#include "ModeleParametres.h"

namespace marelo::chef
{
using solvane::reseau::InfoMembre;
namespace cles = solvane::reseau::cles;

namespace
{
    juce::var jsonParametre (const juce::var& annonce, bool produitConnu)
    {
        using solvane::reseau::lireNombre;
        using solvane::reseau::lireTexte;

        auto* o = new juce::DynamicObject();
        const auto id = lireTexte (annonce, cles::id);
        o->setProperty ("id", id);
        o->setProperty ("nom", lireTexte (annonce, cles::nom));
        o->setProperty ("valeur", lireNombre (annonce, cles::valeur));
        o->setProperty ("brut", lireNombre (annonce, cles::brut));
        o->setProperty ("texte", lireTexte (annonce, cles::texte));
        const auto pas = lireNombre (annonce, cles::pas);
        o->setProperty ("pas", pas);

        // Kinds and choice names come from the plug-in's own layout; a list that does not match it
        // (another program, another version) is shown with sliders.
        const auto* d = produitConnu ? decrireParametre (id) : nullptr;
        // A choice of 3 names announced with pas = 3 keeps them; with pas = 4, d becomes null, so
        // genre falls back to nombre and neither pasNormalise nor choix is written.
        if (d != nullptr && d->genre == DescriptionParametre::Genre::choix &&
            d->choix.size() != static_cast<int> (pas))
            d = nullptr;
        o->setProperty ("genre", nomGenre (d != nullptr ? d->genre : DescriptionParametre::Genre::nombre));
        if (d != nullptr && d->pasNormalise > 0.0)
            o->setProperty ("pasNormalise", d->pasNormalise);
        if (d != nullptr && d->genre == DescriptionParametre::Genre::choix)
        {
            juce::Array<juce::var> choix;
            for (const auto& c : d->choix)
                choix.add (c);
            o->setProperty ("choix", choix);
        }
        return o;
    }

    /** Kinds and choice names are known for the plug-in's own parameters only. */
    bool estProduitConnu (const InfoMembre& membre)
    {
        return membre.produit == "Marelo";
    }

    /** The member's own fields, as jsonMembrePage writes them, without its parameters. */
    juce::var jsonEntete (const InfoMembre& membre)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("rang", membre.rang);
        o->setProperty ("id", membre.identite);
        o->setProperty ("produit", membre.produit);
        o->setProperty ("version", membre.version);
        o->setProperty ("piste", membre.piste);
        o->setProperty ("logiciel", membre.logiciel);
        return o;
    }
} // namespace

bool memesValeurs (const juce::var& a, const juce::var& b)
{
    // A double equals only another double: 1.0 against an int 1 counts as a change. NaN differs
    // from itself, so a parameter holding one is rewritten each time its list is replaced.
    if (a.isDouble() || b.isDouble())
        return a.isDouble() && b.isDouble() && static_cast<double> (a) == static_cast<double> (b);
    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.toString() == b.toString();
    auto* oa = a.getDynamicObject();
    auto* ob = b.getDynamicObject();
    if (oa != nullptr || ob != nullptr)
    {
        if (oa == nullptr || ob == nullptr || oa->getProperties().size() != ob->getProperties().size())
            return false;
        // Walked by position, so the same keys in another order count as different. That costs one
        // rewrite and no event, as actualiser still compares the final texts.
        const auto& pa = oa->getProperties();
        const auto& pb = ob->getProperties();
        for (int i = 0; i < pa.size(); ++i)
            if (pa.getName (i) != pb.getName (i) ||
                !memesValeurs (*pa.getVarPointerAt (i), *pb.getVarPointerAt (i)))
                return false;
        return true;
    }
    if (a.isArray() || b.isArray())
    {
        const auto* ta = a.getArray();
        const auto* tb = b.getArray();
        if (ta == nullptr || tb == nullptr || ta->size() != tb->size())
            return false;
        for (int i = 0; i < ta->size(); ++i)
            if (!memesValeurs (ta->getReference (i), tb->getReference (i)))
                return false;
        return true;
    }
    // The type test comes first because == converts: true would equal 1.
    return a.hasSameTypeAs (b) && a == b;
}

juce::var jsonMembrePage (const InfoMembre& membre)
{
    auto json = jsonEntete (membre);
    juce::Array<juce::var> parametres;
    // Entries that are not objects are skipped, as in ecrireMembre: both must give the same
    // parameters.
    if (const auto* liste = membre.parametres.getArray())
        for (const auto& p : *liste)
            if (p.isObject())
                parametres.add (jsonParametre (p, estProduitConnu (membre)));
    json.getDynamicObject()->setProperty ("parametres", parametres);
    return json;
}

SuiviMembres::SuiviMembres (Diffusion& d)
    : diffusion (d)
{
}

bool SuiviMembres::Vu::memeEntete (const InfoMembre& info) const
{
    // json stays null until actualiser fills the entry, so a new Vu never matches, not even a
    // member of rank 0 with empty fields.
    return json != nullptr && rang == info.rang && identite == info.identite && produit == info.produit &&
           version == info.version && piste == info.piste && logiciel == info.logiciel;
}

std::string SuiviMembres::ecrireMembre (const InfoMembre& info, const Vu& avant, std::string& entete,
                                        std::vector<Vu::Parametre>& parametres)
{
    // jsonMembrePage's text, with its parameters written last: the header's closing brace gives way
    // to them. The header is kept while its fields are, and a parameter whose announced values are
    // those of the same place in the previous list keeps its text, so that a change of one value
    // writes one parameter, not the whole member.
    if (avant.memeEntete (info))
        entete = avant.entete;
    else
    {
        entete = solvane::reseau::ecrireJson (jsonEntete (info)).toStdString();
        // Drops the closing brace, so the JSON must end on it with nothing after. The comma added
        // next is valid because jsonEntete always writes fields before it.
        entete.pop_back();
        entete += ", \"parametres\": [";
    }
    auto texte = entete;

    // The product decides whether jsonParametre looks up kinds and names, so texts cached under
    // another product are not reused, even for equal announced values.
    const bool memeProduit = avant.json != nullptr && avant.produit == info.produit;
    if (const auto* liste = info.parametres.getArray())
        for (const auto& p : *liste)
        {
            if (!p.isObject())
                continue;
            // Counts the objects kept, not places in the list: in [object, 5, object] the second
            // object has k = 1, which matches its place in avant.parametres. A parameter inserted
            // at the front shifts the others, and they are written again unless equal to their new
            // counterpart.
            const auto k = parametres.size();
            if (memeProduit && k < avant.parametres.size() && memesValeurs (avant.parametres[k].annonce, p))
                parametres.push_back ({ p, avant.parametres[k].json });
            else
                parametres.push_back (
                    { p, solvane::reseau::ecrireJson (jsonParametre (p, estProduitConnu (info)))
                             .toStdString() });
            if (k > 0)
                texte += ", ";
            texte += parametres.back().json;
        }
    texte += "]}";
    return texte;
}

void SuiviMembres::actualiser (const std::map<solvane::reseau::Chef::Client*, InfoMembre>& membres)
{
    std::vector<std::string> evenements;

    // Departures are queued first: if a newcomer takes the rank of a member that left, its
    // "membre" event must come after the "depart" event for that rank.
    for (auto it = vus.begin(); it != vus.end();)
    {
        if (membres.count (it->first) == 0)
        {
            evenements.push_back (
                Diffusion::evenement ("depart", "{\"rang\": " + std::to_string (it->second.rang) + "}"));
            it = vus.erase (it);
        }
        else
            ++it;
    }

    Diffusion::Membres parRang;
    for (const auto& [client, info] : membres)
    {
        // A client not seen before gets an empty Vu here; its null json forces the text to be
        // written.
        auto& vu = vus[client];
        // Comparing array addresses avoids walking the values. Two lists that are not arrays both
        // give null and count as unchanged, which fits, as both are written as empty.
        if (!vu.memeEntete (info) || vu.liste.getArray() != info.parametres.getArray())
        {
            std::string entete;
            std::vector<Vu::Parametre> parametres;
            auto texte = ecrireMembre (info, vu, entete, parametres);
            // The same text again (a list announced anew without a change) is no news for the page.
            const bool nouveau = vu.json == nullptr || *vu.json != texte;
            // Replaced even when the text is the same, so that vu.liste holds the new list and the
            // next call can skip this member. The braces are evaluated before the assignment, so
            // vu.json in the last one is still the old text. Their order must follow Vu's fields.
            vu = { info.rang,
                   info.parametres,
                   info.identite,
                   info.produit,
                   info.version,
                   info.piste,
                   info.logiciel,
                   std::move (entete),
                   std::move (parametres),
                   nouveau ? std::make_shared<const std::string> (std::move (texte)) : vu.json };
            // texte may have been moved from by now, so the event reads the stored text.
            if (nouveau)
                evenements.push_back (Diffusion::evenement ("membre", *vu.json));
        }
        // Unchanged members are entered too, since the whole table is published. One text is held
        // per rank, so two members must not share one.
        parRang[info.rang] = vu.json;
    }

    // When the last member leaves, its departure is an event, so the empty table is still
    // published.
    if (!evenements.empty())
        diffusion.publier (std::move (parRang), evenements);
}
} // namespace marelo::chef
