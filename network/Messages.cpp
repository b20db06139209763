#include "Messages.h"

namespace solvane::reseau
{
namespace
{
    // Dynamic objects keep their properties in insertion order, which is the order written.
    juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> champs)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [cle, valeur] : champs)
            o->setProperty (cle, valeur);
        return juce::var (o);
    }
} // namespace

juce::var messageBonjour (const Presentation& qui, const juce::var& parametres)
{
    return objet ({ { "type", "bonjour" },
                    { "id", qui.id },
                    { "plugin", qui.plugin },
                    { "role", qui.role },
                    { "version", qui.version },
                    { "piste", qui.piste },
                    { "logiciel", qui.logiciel },
                    { "parametres", parametres } });
}

juce::var messageParametres (const juce::var& parametres)
{
    return objet ({ { "type", "parametres" }, { "parametres", parametres } });
}

juce::var messagePiste (const juce::String& piste)
{
    return objet ({ { "type", "piste" }, { "piste", piste } });
}

juce::var messageBienvenue()
{
    return objet ({ { "type", "bienvenue" } });
}

juce::var messageReglerBrut (const juce::String& parametre, double brut)
{
    return objet ({ { "type", "regler" }, { "parametre", parametre }, { "brut", brut } });
}

juce::var messageReglerValeur (const juce::String& parametre, double valeur)
{
    return objet ({ { "type", "regler" }, { "parametre", parametre }, { "valeur", valeur } });
}
} // namespace solvane::reseau
