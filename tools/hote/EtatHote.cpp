#include "EtatHote.h"

namespace marelo::hote
{
namespace
{
    /** In an LV2 host's state text, the plug-in's own state is one string literal: JUCE's base 64 of
        its binary state, under the wrapper's "StateString" property. Where that literal's characters
        start and end, or -1 when the text holds none. */
    std::pair<int, int> litteralLv2 (const juce::String& texte)
    {
        const auto cle = texte.indexOf (":StateString>");
        const auto debut = cle < 0 ? -1 : texte.indexOfChar (cle, '"');
        const auto fin = debut < 0 ? -1 : texte.indexOfChar (debut + 1, '"');
        return fin < 0 ? std::pair{ -1, -1 } : std::pair{ debut + 1, fin };
    }

    juce::String texteDe (const juce::MemoryBlock& etat)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (etat.getData()),
                                       static_cast<int> (etat.getSize()));
    }

    std::unique_ptr<juce::XmlElement> depuisBinaire (const juce::MemoryBlock& brut)
    {
        // The VST3 wrapper appends data of its own after the plug-in's; the binary XML reader stops
        // before it.
        return juce::AudioProcessor::getXmlFromBinary (brut.getData(), static_cast<int> (brut.getSize()));
    }
} // namespace

std::unique_ptr<juce::XmlElement> etatDuPlugin (const juce::MemoryBlock& etatHote)
{
    juce::MemoryBlock brut;
    if (const auto hote = depuisBinaire (etatHote); hote != nullptr)
    {
        const auto* composant = hote->getChildByName ("IComponent");
        if (composant == nullptr || !brut.fromBase64Encoding (composant->getAllSubText()))
            return nullptr;
        return depuisBinaire (brut);
    }

    const auto texte = texteDe (etatHote);
    const auto [debut, fin] = litteralLv2 (texte);
    if (debut < 0 || !brut.fromBase64Encoding (texte.substring (debut, fin)))
        return nullptr;
    return depuisBinaire (brut);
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

juce::MemoryBlock etatPourHote (const juce::MemoryBlock& etatActuel, const juce::XmlElement& etatPlugin)
{
    if (depuisBinaire (etatActuel) != nullptr)
        return etatPourHote (etatPlugin);

    const auto texte = texteDe (etatActuel);
    const auto [debut, fin] = litteralLv2 (texte);
    if (debut < 0)
        return etatPourHote (etatPlugin);

    juce::MemoryBlock brut;
    juce::AudioProcessor::copyXmlToBinary (etatPlugin, brut);
    const auto nouveau = texte.replaceSection (debut, fin - debut, brut.toBase64Encoding());
    return { nouveau.toRawUTF8(), nouveau.getNumBytesAsUTF8() };
}
} // namespace marelo::hote
