/*
 * Loads one plug-in, fixes its buses and parameters, then times it playing a shared source block
 * by block. charger goes through these steps in order and returns an instance only if each one
 * succeeded; the private constructor then prepares the plug-in, sizes the buffer and locates the
 * side-chain channels. mesurer moves the play head and the source position together, and both
 * carry over from one call to the next, so successive rounds continue the same playback.
 */
#include "Instance.h"

#include "ChargeurVst3.h"
#include "ReglagesHote.h"

#include <chrono>

namespace marelo::pairs
{
namespace
{
    /** A peer by its URI, from the folders hosts search (~/.lv2, /usr/lib/lv2...). */
    std::unique_ptr<juce::AudioPluginInstance> chargerPair (const juce::String& uri, double taux,
                                                            int tailleBloc, juce::String& erreur)
    {
        juce::LV2PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        // For LV2 the identifier searched for is the plug-in's URI, not a file path.
        format.findAllTypesForFile (types, uri);
        if (types.isEmpty())
        {
            erreur = "pair absent : " + uri;
            return nullptr;
        }
        return format.createInstanceFromDescription (*types.getFirst(), taux, tailleBloc, erreur);
    }

    /** Stereo in and out, and a stereo side-chain when asked; other buses off. A side-chain that the
        format cannot switch off (LV2 declares it for good) stays, and is fed silence. */
    bool disposer (juce::AudioPluginInstance& plugin, bool sidechain)
    {
        auto disposition = plugin.getBusesLayout();
        if (disposition.inputBuses.isEmpty() || disposition.outputBuses.isEmpty())
            return false;
        if (sidechain && disposition.inputBuses.size() < 2)
            return false;

        for (int b = 0; b < disposition.inputBuses.size(); ++b)
            disposition.inputBuses.getReference (b) = b == 0 || (b == 1 && sidechain)
                                                          ? juce::AudioChannelSet::stereo()
                                                          : juce::AudioChannelSet::disabled();
        for (int b = 0; b < disposition.outputBuses.size(); ++b)
            disposition.outputBuses.getReference (b) =
                b == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        if (plugin.setBusesLayout (disposition))
            return true;
        // When a side-chain was asked for, bus 1 was already stereo in the refused layout, so
        // there is nothing else to try.
        if (sidechain)
            return false;

        disposition.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        return plugin.setBusesLayout (disposition);
    }
} // namespace

std::unique_ptr<Instance> Instance::charger (const Concurrent& concurrent, double taux, int tailleBloc,
                                             juce::String& erreur)
{
    auto plugin = concurrent.uri.isNotEmpty()
                      ? chargerPair (concurrent.uri, taux, tailleBloc, erreur)
                      : hote::chargerPlugin (concurrent.bundle, taux, tailleBloc, erreur);
    if (plugin == nullptr)
        return nullptr;
    if (!disposer (*plugin, concurrent.sidechain))
    {
        erreur = concurrent.nom + " : entrees et sorties stereo refusees";
        return nullptr;
    }
    for (const auto& r : concurrent.reglages)
        if (!rendu::appliquerReglage (*plugin, r.id, r.valeur, erreur))
        {
            erreur = concurrent.nom + " : " + erreur;
            return nullptr;
        }

    std::unique_ptr<Instance> instance (new Instance (std::move (plugin), taux, tailleBloc));
    // Kept apart from the channel count: a side-chain bus that stayed on without being asked for
    // has channels but kick false, and mesurer clears them for each block.
    instance->kick = concurrent.sidechain;
    return instance;
}

Instance::Instance (std::unique_ptr<juce::AudioPluginInstance> p, double taux, int bloc)
    : plugin (std::move (p))
    , tete ({ 120.0, 0.0, true }, taux)
    , tailleBloc (bloc)
{
    // The play head and the real-time mode are set before prepareToPlay, so the plug-in can
    // already consult them while it prepares.
    plugin->setPlayHead (&tete);
    plugin->setNonRealtime (false);
    plugin->prepareToPlay (taux, tailleBloc);

    // processBlock reads its inputs and writes its outputs in the same buffer, so it needs the
    // larger of the two counts: 4 inputs and 2 outputs need 4 channels.
    const int canaux = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    tampon.setSize (canaux, tailleBloc);
    tampon.clear();
    if (plugin->getBusCount (true) > 1)
    {
        // A disabled bus reports 0 channels, which makes the side-chain loop in mesurer do
        // nothing.
        canauxSidechain = plugin->getChannelCountOfBus (true, 1);
        premierSidechain = plugin->getChannelIndexInProcessBlockBuffer (true, 1, 0);
    }
}

Instance::~Instance()
{
    plugin->releaseResources();
    // tete is declared after plugin and so is destroyed before it; detaching it here keeps the
    // plug-in from holding a dangling pointer.
    plugin->setPlayHead (nullptr);
}

double Instance::mesurer (const Source& source, int trames)
{
    // Rounds up to whole blocks: 48000 frames in blocks of 256 give 188 blocks, or 48128 frames.
    const int blocs = (trames + tailleBloc - 1) / tailleBloc;
    const auto debut = std::chrono::steady_clock::now();
    for (int b = 0; b < blocs; ++b)
    {
        // The input is copied again for each block because the plug-in's output has overwritten
        // the previous one.
        for (int c = 0; c < 2; ++c)
            tampon.copyFrom (c, 0, source.principal, c, position, tailleBloc);
        for (int c = 0; c < canauxSidechain; ++c)
        {
            if (kick)
                tampon.copyFrom (premierSidechain + c, 0, source.sidechain, c, position, tailleBloc);
            else
                tampon.clear (premierSidechain + c, 0, tailleBloc);
        }

        plugin->processBlock (tampon, midi);

        tete.avancer (tailleBloc);
        position += tailleBloc;
        // The position wraps only between blocks, so the source's length must be a multiple of
        // tailleBloc; otherwise the last copy would read past its end.
        if (position >= source.longueur())
            position = 0;
    }
    const std::chrono::duration<double, std::nano> duree = std::chrono::steady_clock::now() - debut;
    // Divides by the frames really played, not by trames, so the rounding up does not inflate the
    // result.
    return duree.count() / (static_cast<double> (blocs) * tailleBloc);
}

juce::String Instance::description() const
{
    return juce::String (plugin->getMainBusNumInputChannels()) + " entrees" +
           (canauxSidechain > 0
                ? " + " + juce::String (canauxSidechain) + " side-chain" + (kick ? " (kick)" : " (silence)")
                : juce::String()) +
           " -> " + juce::String (plugin->getMainBusNumOutputChannels()) + " sorties, latence " +
           juce::String (plugin->getLatencySamples());
}
} // namespace marelo::pairs
