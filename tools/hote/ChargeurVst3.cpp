/*
 * Creates a plug-in instance from a bundle's path and runs the message loop for the callers.
 * chargerPlugin sends .lv2 bundles to chargerLv2 and everything else to chargerVst3. Both list the
 * plug-ins found and instantiate the first, returning null on failure. A VST3 is found by its path
 * but an LV2 by its URI, so chargerLv2 first reads the URI from the manifest and refuses to go on
 * if a different bundle with that URI would be loaded instead.
 */
#include "ChargeurVst3.h"

namespace marelo::hote
{
std::unique_ptr<juce::AudioPluginInstance> chargerVst3 (const juce::File& bundle, double tauxEchantillon,
                                                        int tailleBloc, juce::String& erreur)
{
    // Tested apart so that a wrong path gets a different message from a module that holds no
    // plug-in.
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

    // A module may describe several plug-ins; only the first is created. The library reports a
    // failed creation through erreur.
    return format.createInstanceFromDescription (*types.getFirst(), tauxEchantillon, tailleBloc, erreur);
}

namespace
{
    /** The URI of the plug-in that a bundle's manifest declares, or an empty string. */
    juce::String uriDuBundle (const juce::File& bundle)
    {
        // A plain text search, not a Turtle parser. In "<urn:x> a lv2:Plugin", plugin is 8, debut
        // 0 and fin 6, which gives "urn:x". A missing manifest reads as empty text, and each -1
        // carries through to the empty result.
        const auto manifeste = bundle.getChildFile ("manifest.ttl").loadFileAsString();
        const auto plugin = manifeste.indexOf ("a lv2:Plugin");
        // The last "<" before the declaration opens its subject; earlier ones belong to prefixes
        // or other statements.
        const auto debut = plugin < 0 ? -1 : manifeste.substring (0, plugin).lastIndexOfChar ('<');
        const auto fin = debut < 0 ? -1 : manifeste.indexOfChar (debut, '>');
        return fin < 0 ? juce::String() : manifeste.substring (debut + 1, fin);
    }

    /** Two bundles that hold the same files (an installed copy of the one asked for) load the same. */
    bool memesFichiers (const juce::File& a, const juce::File& b)
    {
        // Compares the files directly inside the bundles, not those in subfolders. With equal
        // counts, finding each file of a in b under the same name is enough to show that the sets
        // match.
        const auto fichiers = a.findChildFiles (juce::File::findFiles, false);
        if (fichiers.size() != b.findChildFiles (juce::File::findFiles, false).size())
            return false;
        for (const auto& f : fichiers)
            if (!f.hasIdenticalContentTo (b.getChildFile (f.getFileName())))
                return false;
        return true;
    }

    /** Another bundle (not a copy) of a folder that hosts search which declares the same URI. The hosting
       library loads those folders first and keeps the first plug-in of a URI: that one would be loaded
       instead. */
    juce::File bundleMasquant (juce::LV2PluginFormat& format, const juce::File& bundle,
                               const juce::String& uri)
    {
        // The conditions go from cheap to costly: file contents are compared only for a different
        // path with the same URI.
        const auto chemins = format.getDefaultLocationsToSearch();
        for (int i = 0; i < chemins.getNumPaths(); ++i)
            for (const auto& autre : chemins[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
                if (autre != bundle && uriDuBundle (autre) == uri && !memesFichiers (autre, bundle))
                    return autre;
        return {};
    }

    std::unique_ptr<juce::AudioPluginInstance> chargerLv2 (const juce::File& bundle, double tauxEchantillon,
                                                           int tailleBloc, juce::String& erreur)
    {
        const auto uri = uriDuBundle (bundle);
        if (uri.isEmpty())
        {
            erreur = "aucun plug-in dans " + bundle.getFullPathName();
            return nullptr;
        }

        juce::LV2PluginFormat format;
        // Done before loading, because the instance created would otherwise come from the other
        // bundle with no sign of it.
        if (const auto autre = bundleMasquant (format, bundle, uri); autre != juce::File())
        {
            erreur = autre.getFullPathName() + " porte le même plug-in (" + uri +
                     ") et serait chargé à la place de " + bundle.getFullPathName();
            return nullptr;
        }

        // The search takes folders that contain bundles, hence the parent. It must come before the
        // lookup by URI, on the same format object, which otherwise would not know a bundle
        // outside the default folders.
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                      false, false);
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, uri);
        if (types.isEmpty())
        {
            erreur = "aucun plug-in dans " + bundle.getFullPathName();
            return nullptr;
        }
        return format.createInstanceFromDescription (*types.getFirst(), tauxEchantillon, tailleBloc, erreur);
    }
} // namespace

std::unique_ptr<juce::AudioPluginInstance> chargerPlugin (const juce::File& bundle, double tauxEchantillon,
                                                          int tailleBloc, juce::String& erreur)
{
    if (bundle.hasFileExtension ("lv2"))
    {
        // An LV2 bundle has to be a folder, while chargerVst3 accepts a file or a folder.
        if (!bundle.isDirectory())
        {
            erreur = "bundle introuvable : " + bundle.getFullPathName();
            return nullptr;
        }
        return chargerLv2 (bundle, tauxEchantillon, tailleBloc, erreur);
    }
    return chargerVst3 (bundle, tauxEchantillon, tailleBloc, erreur);
}

void pomperMessages (int millisecondes)
{
    // Blocks for the given time while messages are handled, and must run on the message thread.
    // Without a message manager it returns at once, without creating one.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->runDispatchLoopUntil (millisecondes);
}
} // namespace marelo::hote
