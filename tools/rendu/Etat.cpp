/*
 * Turns a state file into the plug-in's own binary state, then restores such a state into a hosted
 * instance. lireEtat brings the accepted forms down to one, so appliquerEtat has a single form to
 * wrap for the host.
 */
#include "Etat.h"

#include "EtatHote.h"
#include "NomsEtat.h"
#include "Texte.h"

namespace marelo::rendu
{
bool lireEtat (const juce::File& fichier, juce::MemoryBlock& etatPlugin, juce::String& erreur)
{
    const auto nom = fichier.getFullPathName();
    if (!fichier.existsAsFile())
        return echec (erreur, fr ("fichier d'état introuvable : ") + nom);

    juce::MemoryBlock donnees;
    if (!fichier.loadFileAsData (donnees))
        return echec (erreur, fr ("fichier d'état illisible : ") + nom);

    // The plug-in's own form is tried first and kept byte for byte; a host-side state is unwrapped
    // and re-encoded further down.
    const auto propre =
        juce::AudioProcessor::getXmlFromBinary (donnees.getData(), static_cast<int> (donnees.getSize()));
    if (propre != nullptr && propre->getTagName().equalsIgnoreCase (marelo::etat::balise))
    {
        etatPlugin = donnees;
        return true;
    }

    if (const auto xml = hote::etatDuPlugin (donnees); xml != nullptr)
    {
        etatPlugin.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, etatPlugin);
        return true;
    }

    return echec (erreur,
                  fr ("fichier d'état non reconnu (ni écrit par --etat-sortie, ni état de Marelo) : ") + nom);
}

void appliquerEtat (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& etatPlugin)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (etatPlugin.getData(),
                                                             static_cast<int> (etatPlugin.getSize()));
    // Bytes that do not decode leave the instance's present state alone, without a message.
    if (xml == nullptr)
        return;
    // etatPourHote takes the instance's current state as well as the XML, so it must be read
    // before setStateInformation replaces it.
    juce::MemoryBlock actuel;
    plugin.getStateInformation (actuel);
    const auto etat = hote::etatPourHote (actuel, *xml);
    plugin.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
}
} // namespace marelo::rendu
