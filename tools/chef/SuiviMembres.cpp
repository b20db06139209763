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
} // namespace

juce::var jsonMembrePage (const InfoMembre& membre)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("rang", membre.rang);
    o->setProperty ("id", membre.identite);
    o->setProperty ("produit", membre.produit);
    o->setProperty ("version", membre.version);
    o->setProperty ("piste", membre.piste);
    o->setProperty ("logiciel", membre.logiciel);

    juce::Array<juce::var> parametres;
    if (const auto* liste = membre.parametres.getArray())
        for (const auto& p : *liste)
            if (p.isObject())
                parametres.add (jsonParametre (p, membre.produit == "Marelo"));
    o->setProperty ("parametres", parametres);
    return o;
}

SuiviMembres::SuiviMembres (Diffusion& d)
    : diffusion (d)
{
}

void SuiviMembres::actualiser (const std::map<solvane::reseau::Chef::Client*, InfoMembre>& membres)
{
    std::vector<std::string> evenements;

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
        auto& vu = vus[client];
        const auto* liste = info.parametres.getArray();
        if (vu.json == nullptr || vu.rang != info.rang || vu.liste != liste || vu.identite != info.identite ||
            vu.produit != info.produit || vu.version != info.version || vu.piste != info.piste ||
            vu.logiciel != info.logiciel)
        {
            vu = { info.rang,
                   liste,
                   info.identite,
                   info.produit,
                   info.version,
                   info.piste,
                   info.logiciel,
                   std::make_shared<const std::string> (
                       solvane::reseau::ecrireJson (jsonMembrePage (info)).toStdString()) };
            evenements.push_back (Diffusion::evenement ("membre", *vu.json));
        }
        parRang[info.rang] = vu.json;
    }

    if (!evenements.empty())
        diffusion.publier (std::move (parRang), evenements);
}
} // namespace marelo::chef
