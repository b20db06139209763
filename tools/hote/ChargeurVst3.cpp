#include "ChargeurVst3.h"

namespace marelo::hote
{
std::unique_ptr<juce::AudioPluginInstance> chargerVst3 (const juce::File& bundle, double tauxEchantillon,
                                                        int tailleBloc, juce::String& erreur)
{
    if (!bundle.exists())
    {
        erreur = "bundle introuvable : " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        erreur = "aucun plug-in dans " + bundle.getFullPathName();
        return nullptr;
    }

    return format.createInstanceFromDescription (*types.getFirst(), tauxEchantillon, tailleBloc, erreur);
}

void pomperMessages (int millisecondes)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->runDispatchLoopUntil (millisecondes);
}
} // namespace marelo::hote
