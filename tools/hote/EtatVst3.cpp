/*
 * Converts between the state a hosted VST3 instance gives and the plug-in's own XML. Both
 * directions share one layout: binary XML whose IComponent child holds base 64 text, which decodes
 * to the plug-in's own binary XML.
 */
#include "EtatVst3.h"

namespace marelo::hote
{
std::unique_ptr<juce::XmlElement> etatDuPlugin (const juce::MemoryBlock& etatHote)
{
    const auto hote =
        juce::AudioProcessor::getXmlFromBinary (etatHote.getData(), static_cast<int> (etatHote.getSize()));
    const auto* composant = hote != nullptr ? hote->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock brut;
    // The null test must come first, since it guards the read of the child's text; text that does
    // not decode also gives nullptr.
    if (composant == nullptr || !brut.fromBase64Encoding (composant->getAllSubText()))
        return nullptr;

    // The wrapper appends data of its own after the plug-in's; the binary XML reader stops before it.
    return juce::AudioProcessor::getXmlFromBinary (brut.getData(), static_cast<int> (brut.getSize()));
}

juce::MemoryBlock etatPourHote (const juce::XmlElement& etatPlugin)
{
    juce::MemoryBlock brut;
    juce::AudioProcessor::copyXmlToBinary (etatPlugin, brut);

    juce::XmlElement hote ("VST3PluginState");
    hote.createNewChildElement ("IComponent")->addTextElement (brut.toBase64Encoding());

    juce::MemoryBlock etat;
    juce::AudioProcessor::copyXmlToBinary (hote, etat);
    return etat;
}
} // namespace marelo::hote
