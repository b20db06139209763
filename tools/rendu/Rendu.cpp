#include "Rendu.h"

#include "ChargeurVst3.h"
#include "TeteLecture.h"
#include "Texte.h"

namespace marelo::rendu
{
namespace
{
    juce::AudioChannelSet disposition (int canaux)
    {
        return canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }

    bool essayerBus (juce::AudioPluginInstance& plugin, int canauxEntree, int canauxSidechain,
                     juce::String& erreur)
    {
        if (canauxEntree < 1 || canauxEntree > 2 || canauxSidechain < 0 || canauxSidechain > 2)
            return echec (erreur, fr ("seuls le mono et la stéréo sont pris en charge"));

        auto l = plugin.getBusesLayout();
        if (l.inputBuses.isEmpty() || l.outputBuses.isEmpty())
            return echec (erreur, fr ("le plug-in n'a pas d'entrée ou de sortie principale"));

        l.inputBuses.getReference (0) = disposition (canauxEntree);
        l.outputBuses.getReference (0) = disposition (canauxEntree);
        if (l.inputBuses.size() > 1)
            l.inputBuses.getReference (1) =
                canauxSidechain > 0 ? disposition (canauxSidechain) : juce::AudioChannelSet::disabled();
        else if (canauxSidechain > 0)
            return echec (erreur, fr ("le plug-in n'a pas d'entrée side-chain"));

        if (!plugin.setBusesLayout (l))
            return echec (erreur, fr ("le plug-in refuse cette disposition des canaux"));
        return true;
    }

    /** Sets the buses for the files' channels. A plug-in whose buses are stereo only (an LV2 plug-in's
        ports are fixed) gets a mono file on both channels. Gives the channels of each bus. */
    bool configurerBus (juce::AudioPluginInstance& plugin, int canauxEntree, int canauxSidechain,
                        int& busEntree, int& busSidechain, juce::String& erreur)
    {
        busEntree = canauxEntree;
        busSidechain = canauxSidechain;
        if (essayerBus (plugin, busEntree, busSidechain, erreur))
            return true;
        const auto message = erreur;
        busEntree = juce::jmax (2, canauxEntree);
        busSidechain = canauxSidechain > 0 ? 2 : 0;
        if (busEntree != canauxEntree || busSidechain != canauxSidechain)
            if (juce::String autre; essayerBus (plugin, busEntree, busSidechain, autre))
                return true;
        erreur = message;
        return false;
    }

    // The module learns its latency while it is being activated and tells the host through the
    // message thread: wait for that message, briefly.
    int attendreLatence (juce::AudioPluginInstance& plugin)
    {
        for (int essai = 0; essai < 50 && plugin.getLatencySamples() == 0; ++essai)
            hote::pomperMessages (10);
        return plugin.getLatencySamples();
    }
} // namespace

bool rendre (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& entree,
             const juce::AudioBuffer<float>* sidechain, const Deroulement& d, Resultat& resultat,
             juce::String& erreur)
{
    const int canauxEntree = entree.getNumChannels();
    const int canauxSidechain = sidechain != nullptr ? sidechain->getNumChannels() : 0;
    if (d.tailleBloc < 1 || d.taux <= 0.0)
        return echec (erreur, "taux ou taille de bloc invalide");
    int busEntree = 0, busSidechain = 0;
    if (!configurerBus (plugin, canauxEntree, canauxSidechain, busEntree, busSidechain, erreur))
        return false;

    TeteLecture tete (d.transport, d.taux);
    plugin.setPlayHead (&tete);
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (d.taux, d.tailleBloc);
    resultat.latence = attendreLatence (plugin);
    if (resultat.latence == 0)
    {
        // An LV2 plug-in reports its latency on an output port, written while it processes: as LV2
        // hosts do, run one block of silence to read it, then start again from a fresh activation.
        plugin.setPlayHead (nullptr);
        juce::AudioBuffer<float> silence (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), d.tailleBloc);
        silence.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (silence, midi);
        plugin.releaseResources();
        plugin.setPlayHead (&tete);
        plugin.prepareToPlay (d.taux, d.tailleBloc);
        resultat.latence = attendreLatence (plugin);
    }

    const int longueur = entree.getNumSamples();
    const int retire = d.compenserLatence ? resultat.latence : 0;
    const int total = longueur + retire;
    resultat.audio.setSize (canauxEntree, longueur);
    resultat.audio.clear();

    // One buffer holds the main channels then the side-chain's, as the plug-in's buses lay them out.
    juce::AudioBuffer<float> bloc (
        juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), d.tailleBloc);
    juce::MidiBuffer midi;

    for (int debut = 0; debut < total; debut += d.tailleBloc)
    {
        const int n = juce::jmin (d.tailleBloc, total - debut);
        bloc.setSize (bloc.getNumChannels(), n, false, false, true);
        bloc.clear();

        // Past the end of the input the plug-in gets silence, to flush what it holds back.
        const int aLire = juce::jlimit (0, n, longueur - debut);
        for (int c = 0; c < busEntree; ++c)
            if (aLire > 0)
                bloc.copyFrom (c, 0, entree, juce::jmin (c, canauxEntree - 1), debut, aLire);
        if (sidechain != nullptr)
        {
            const int aLireSc =
                juce::jlimit (0, n, juce::jmin (longueur, sidechain->getNumSamples()) - debut);
            for (int c = 0; c < busSidechain && aLireSc > 0; ++c)
                bloc.copyFrom (busEntree + c, 0, *sidechain, juce::jmin (c, canauxSidechain - 1), debut,
                               aLireSc);
        }

        midi.clear();
        plugin.processBlock (bloc, midi);
        tete.avancer (n);

        // Output sample k of the block is input sample (debut + k - retire) once the delay is removed.
        const int premier = juce::jmax (0, retire - debut);
        for (int c = 0; c < canauxEntree && premier < n; ++c)
            resultat.audio.copyFrom (c, debut + premier - retire, bloc, c, premier, n - premier);

        if (d.progression)
            d.progression (static_cast<double> (debut + n) / static_cast<double> (juce::jmax (1, total)));
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return true;
}
} // namespace marelo::rendu
