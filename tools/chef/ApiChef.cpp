/*
 * Turns the body of a setting request into messages for members. reglerDepuisJson checks targets,
 * parameter and value in turn and returns an error body at the first failure, so nothing is sent
 * before all three have passed. The targets are then resolved against the programme's member
 * table, one message is built, and each chosen member that announces the parameter is sent it.
 */
#include "ApiChef.h"

#include "Json.h"
#include "Messages.h"
#include "ModeleParametres.h"
#include "ProgrammeChef.h"
#include "TableMembres.h"

#include <cmath>
#include <set>

namespace marelo::chef
{
namespace
{
    constexpr int maxCibles = 64;

    bool estNombre (const juce::var& v)
    {
        // The type is tested before converting, because a var holding true or the text "0.5" would
        // also convert to a double.
        return (v.isInt() || v.isInt64() || v.isDouble()) && std::isfinite (static_cast<double> (v));
    }
} // namespace

ReponseApi erreurApi (int statut, const char* texte)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("erreur", juce::String::fromUTF8 (texte));
    return { statut, solvane::reseau::ecrireJson (juce::var (o)).toStdString() };
}

ReponseApi reglerDepuisJson (ProgrammeChef& programme, const std::string& corps)
{
    const auto json = solvane::reseau::lireJson (corps.data(), corps.size());
    if (!json.isObject())
        return erreurApi (400, "le corps doit etre un objet JSON");

    juce::StringArray cibles;
    const auto cible = json.getProperty ("cible", {});
    if (cible.isString())
        cibles.add (cible.toString());
    else if (const auto* liste = cible.getArray(); liste != nullptr && liste->size() <= maxCibles)
        for (const auto& c : *liste)
            cibles.add (c.isString() ? c.toString() : juce::String());
    if (cibles.isEmpty() || cibles.contains ({}))
        return erreurApi (400, "\"cible\" : un texte ou une liste de 1 a 64 textes");

    const auto parametreVar = json.getProperty ("parametre", {});
    const auto parametre = parametreVar.toString();
    if (!parametreVar.isString() || parametre.isEmpty())
        return erreurApi (400, "\"parametre\" : un identifiant de parametre");

    auto* objet = json.getDynamicObject();
    const bool brut = objet->hasProperty ("brut");
    // Equal flags mean both keys or neither, so one comparison refuses the two cases.
    if (brut == objet->hasProperty ("valeur"))
        return erreurApi (400, "il faut \"brut\" ou \"valeur\", pas les deux");

    const auto valeurVar = json.getProperty (brut ? "brut" : "valeur", {});
    if (!estNombre (valeurVar))
        return erreurApi (400, "la valeur doit etre un nombre");
    const double valeur = valeurVar;

    if (!brut && (valeur < 0.0 || valeur > 1.0))
        return erreurApi (400, "\"valeur\" va de 0 a 1");
    // An id without a description skips the range check; the members' own lists then decide below
    // whether it is known.
    if (const auto* d = decrireParametre (parametre);
        brut && d != nullptr && (valeur < d->minimum || valeur > d->maximum))
        return erreurApi (400, "\"brut\" hors de la plage du parametre");

    const auto& membres = programme.getChef().getMembres();
    // A set, so that targets "3" and "#3" naming the same member send it one message.
    std::set<solvane::reseau::Chef::Client*> choisis;
    for (const auto& c : cibles)
        for (auto* client : choisirMembres (membres, c))
            choisis.insert (client);
    if (choisis.empty())
        return erreurApi (404, "aucun membre ne correspond a la cible");

    const auto message = brut ? solvane::reseau::messageReglerBrut (parametre, valeur)
                              : solvane::reseau::messageReglerValeur (parametre, valeur);
    // connus counts members that know the parameter, envois the sends that succeeded: if every
    // send fails, the answer is still 200, with envois at 0.
    int connus = 0, envois = 0;
    for (auto* client : choisis)
        if (connaitParametre (membres.at (client), parametre))
        {
            ++connus;
            if (programme.envoyerA (client, message))
                ++envois;
        }

    if (connus == 0)
        return erreurApi (400, "aucun membre vise n'annonce ce parametre");

    return { 200, "{\"envois\": " + std::to_string (envois) + "}" };
}
} // namespace marelo::chef
