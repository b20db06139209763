/*
 * Builds the objects exchanged between a member and its leader. Every builder hands one local
 * helper an ordered list of keys and values, with the type first, which Membre::traiterMessage
 * tests before it reads anything else. Nothing is serialised or sent here: Membre turns the result
 * into JSON text and passes it on as a payload.
 */
#include "Messages.h"

#include "Cles.h"

namespace solvane::reseau
{
namespace
{
    // Dynamic objects keep their properties in insertion order, which is the order written.
    juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> champs)
    {
        // Reference-counted: the returned var takes the first reference, and the last var holding
        // the object frees it.
        auto* o = new juce::DynamicObject();
        for (const auto& [cle, valeur] : champs)
            o->setProperty (cle, valeur);
        return juce::var (o);
    }
} // namespace

juce::var messageBonjour (const Presentation& qui, const juce::var& parametres)
{
    return objet ({ { cles::type, types::bonjour },
                    { cles::id, qui.id },
                    { cles::plugin, qui.plugin },
                    { cles::role, qui.role },
                    { cles::version, qui.version },
                    { cles::piste, qui.piste },
                    { cles::logiciel, qui.logiciel },
                    { cles::parametres, parametres } });
}

juce::var messageParametres (const juce::var& parametres)
{
    return objet ({ { cles::type, types::parametres }, { cles::parametres, parametres } });
}

juce::var messagePiste (const juce::String& piste)
{
    return objet ({ { cles::type, types::piste }, { cles::piste, piste } });
}

juce::var messageBienvenue()
{
    return objet ({ { cles::type, types::bienvenue } });
}

// Membre::traiterMessage looks for brut first and ignores valeur when brut is present, so each
// builder sends just one of them.
juce::var messageReglerBrut (const juce::String& parametre, double brut)
{
    return objet ({ { cles::type, types::regler }, { cles::parametre, parametre }, { cles::brut, brut } });
}

juce::var messageReglerValeur (const juce::String& parametre, double valeur)
{
    return objet (
        { { cles::type, types::regler }, { cles::parametre, parametre }, { cles::valeur, valeur } });
}
} // namespace solvane::reseau
