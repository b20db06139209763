#include "Etat.h"

#include "NomsEtat.h"
#include "Texte.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace marelo::rendu
{
bool lireEtat (const juce::File& fichier, juce::MemoryBlock& etat, juce::String& erreur)
{
    const auto nom = fichier.getFullPathName();
    if (!fichier.existsAsFile())
        return echec (erreur, fr ("fichier d'état introuvable : ") + nom);

    juce::MemoryBlock donnees;
    if (!fichier.loadFileAsData (donnees))
        return echec (erreur, fr ("fichier d'état illisible : ") + nom);

    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (donnees.getData(), static_cast<int> (donnees.getSize()));
    if (xml != nullptr && xml->hasTagName ("VST3PluginState") &&
        xml->getChildByName ("IComponent") != nullptr)
    {
        etat = donnees;
        return true;
    }

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (marelo::etat::balise))
    {
        // The layout JUCE's VST3 hosting reads back: the component's state in base 64.
        juce::XmlElement hote ("VST3PluginState");
        hote.createNewChildElement ("IComponent")->addTextElement (donnees.toBase64Encoding());
        etat.reset();
        juce::AudioProcessor::copyXmlToBinary (hote, etat);
        return true;
    }

    return echec (erreur,
                  fr ("fichier d'état non reconnu (ni écrit par --etat-sortie, ni état de Marelo) : ") + nom);
}
} // namespace marelo::rendu
