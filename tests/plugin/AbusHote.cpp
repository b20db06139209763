/*
 * Drives a loaded plug-in instance as a host would, from several threads at once, and measures
 * what comes out. Blocks reach the plug-in through traiterBloc, either from Joueur on the calling
 * thread or from Lecture on a thread of its own, while Automate and Sauveur add parameter changes
 * and state calls from theirs. These threads are Fil objects, whose destructor raises the stop
 * flag and joins. The instance is held by reference, so it must outlive them all. What Lecture and
 * Sauveur gather is plain data, to be read once their thread has been joined.
 */
#include "AbusHote.h"

#include "ChargeurVst3.h"
#include "EtatHote.h"
#include "Parametres.h"
#include "ReglagesHote.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace marelo::essais
{
// A failed load is recorded as a test failure but still returns null, so the caller must check
// before using the instance.
std::unique_ptr<juce::AudioPluginInstance> chargerBundle (const char* bundle)
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerPlugin (juce::File (bundle), 48000.0, 512, erreur);
    EXPECT_NE (plugin, nullptr) << erreur;
    return plugin;
}

bool estLv2 (const juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().pluginFormatName == "LV2";
}

juce::AudioProcessorParameter& parametre (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* p = rendu::trouverParametre (plugin, id);
    if (p == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        // A reference cannot be null, so the missing parameter ends the calling code here, after
        // the failure has been recorded.
        throw std::runtime_error (id);
    }
    return *p;
}

void reglerTexte (juce::AudioPluginInstance& plugin, const char* id, const juce::String& texte)
{
    auto& p = parametre (plugin, id);
    // getValueForText gives the normalised 0 to 1 value that the setter expects.
    p.setValueNotifyingHost (p.getValueForText (texte));
}

int latenceAttendue (double taux)
{
    // Six milliseconds, rounded to the nearest sample: 288 at 48000 Hz, and 265 at 44100 Hz (from
    // 264.6).
    return static_cast<int> (std::lround (0.006 * taux));
}

int attendreLatence (juce::AudioPluginInstance& plugin, int attendue)
{
    if (estLv2 (plugin))
    {
        juce::AudioBuffer<float> silence (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 1);
        silence.clear();
        juce::MidiBuffer midi;
        traiterBloc (plugin, silence, midi);
    }
    const auto fin = juce::Time::getMillisecondCounter() + 2000;
    // The latency is tested before any message is run, so a value that already matches returns at
    // once. After a timeout the old latency is returned, and the caller has to compare it.
    while (plugin.getLatencySamples() != attendue && juce::Time::getMillisecondCounter() < fin)
        marelo::hote::pomperMessages (2);
    return plugin.getLatencySamples();
}

void traiterBloc (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& tampon, juce::MidiBuffer& midi)
{
    if (!estLv2 (plugin))
    {
        plugin.processBlock (tampon, midi);
        return;
    }
    const juce::ScopedLock verrou (plugin.getCallbackLock());
    plugin.processBlock (tampon, midi);
}

//==============================================================================
void Bilan::ajouter (const Bilan& autre)
{
    // Counts add up while peaks keep the extreme, so a default Bilan (crete 0, plusBas 1.0e9)
    // changes nothing when added.
    blocs += autre.blocs;
    echantillons += autre.echantillons;
    nonFinis += autre.nonFinis;
    crete = juce::jmax (crete, autre.crete);
    plusBas = juce::jmin (plusBas, autre.plusBas);
}

Joueur::Joueur (juce::AudioPluginInstance& p, double t, Blocs b, bool c, juce::int64 graine)
    : plugin (p)
    , taux (t)
    , decoupe (b)
    , continu (c)
    , hasard (graine)
    , tampon (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()),
              juce::jmax (1, b.taille))
{
    // The layout is read once, here on the message thread, as a host does when it starts its audio.
    nbPrincipaux = plugin.getChannelCountOfBus (true, 0);
    // With no side-chain, or one with no channels, nbSidechain stays 0 and no channel receives the
    // kick.
    if (plugin.getBusCount (true) > 1 && plugin.getChannelCountOfBus (true, 1) > 0)
    {
        premierSidechain = plugin.getChannelIndexInProcessBlockBuffer (true, 1, 0);
        nbSidechain = plugin.getChannelCountOfBus (true, 1);
    }
}

Bilan Joueur::jouer (juce::int64 echantillons, juce::int64 ignores)
{
    Bilan bilan;
    // Whole blocks are played, so the total may overshoot: 1000 samples in fixed blocks of 512
    // give two blocks and 1024 samples. Asking for 0 still plays one block. `taille` must be above
    // 0 when samples are asked for, or the loop would not end.
    while (bilan.echantillons < echantillons || bilan.blocs == 0)
    {
        // nextInt excludes its bound, hence the + 1: sizes run from 0 to `taille` inclusive.
        const int n = decoupe.auHasard ? hasard.nextInt (decoupe.taille + 1) : decoupe.taille;
        // Measuring starts on a block boundary: with `ignores` at 700 and blocks of 512, the block
        // starting at 512 is left out and the one at 1024 is the first measured.
        bloc (n, bilan, ignores >= 0 && bilan.echantillons >= ignores);
    }
    return bilan;
}

Bilan Joueur::jouerJusqua (const std::atomic<bool>& arreter)
{
    Bilan bilan;
    // The flag is read between blocks, so a block already begun is finished and counted.
    while (!arreter.load())
        bloc (decoupe.auHasard ? hasard.nextInt (decoupe.taille + 1) : decoupe.taille, bilan, false);
    return bilan;
}

void Joueur::bloc (int n, Bilan& bilan, bool mesurer)
{
    constexpr double deuxPi = 2.0 * 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
    {
        // Time runs on from the previous block, so the signal is the same however it is cut.
        const double t = static_cast<double> (position + i) / taux;
        const auto principal = continu ? 0.5f
                                       : static_cast<float> (0.3 * std::sin (deuxPi * 220.0 * t) +
                                                             0.2 * std::sin (deuxPi * 330.0 * t) +
                                                             0.1 * std::sin (deuxPi * 3000.0 * t));
        // The kick restarts every 0.25 s and decays with a 40 ms time constant, down to about 37%
        // after 0.04 s.
        const double dansLeTemps = std::fmod (t, 0.25);
        const auto kick = static_cast<float> (0.9 * std::sin (deuxPi * 60.0 * dansLeTemps) *
                                              std::exp (-dansLeTemps / 0.04));
        // Processing happens in place, so the buffer still holds the last block's output: every
        // channel is rewritten, with silence where no signal belongs.
        for (int c = 0; c < tampon.getNumChannels(); ++c)
            tampon.setSample (c, i,
                              c < nbPrincipaux                                                ? principal
                              : (c >= premierSidechain && c < premierSidechain + nbSidechain) ? kick
                                                                                              : 0.0f);
    }

    // A view of the first n samples, without a copy: the plug-in sees a block of exactly n, even
    // 0.
    juce::AudioBuffer<float> vue (tampon.getArrayOfWritePointers(), tampon.getNumChannels(), n);
    traiterBloc (plugin, vue, midi);

    // One flag for the whole block, since nonFinis counts blocks and not samples.
    bool fini = true;
    for (int c = 0; c < nbPrincipaux; ++c)
        for (int i = 0; i < n; ++i)
        {
            const float x = std::abs (vue.getSample (c, i));
            if (!std::isfinite (x))
                fini = false;
            else
            {
                bilan.crete = juce::jmax (bilan.crete, x);
                if (mesurer)
                    bilan.plusBas = juce::jmin (bilan.plusBas, x);
            }
        }

    position += n;
    // An empty block counts here although it adds no samples.
    bilan.blocs += 1;
    bilan.echantillons += n;
    bilan.nonFinis += fini ? 0 : 1;
}

//==============================================================================
Fil::~Fil()
{
    // The flag must be raised before waiting, or the thread would never end. On the message
    // thread, messages are run until `fini` is set, because the work may itself be waiting for
    // one; joining straight away could then deadlock. From another thread, or with no message
    // manager, only the join waits.
    arreter = true;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    while (!fini.load() && mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (1);
    fil.join();
}

// The thread starts in the last initialiser, when `joueur` and `bilan` already exist, and writes
// `bilan` once, after its last block.
Lecture::Lecture (juce::AudioPluginInstance& plugin, double taux, Blocs blocs)
    : joueur (plugin, taux, blocs)
    , fil (std::make_unique<Fil> ([this] (const std::atomic<bool>& stop)
                                  { bilan = joueur.jouerJusqua (stop); }))
{
}

Bilan Lecture::arreter()
{
    // The reset joins the thread, so the read below cannot race with its write. A second call,
    // such as the destructor's, finds no thread and returns the same result.
    fil.reset();
    return bilan;
}

Automate::Automate (juce::AudioPluginInstance& plugin)
{
    for (const auto* id : ids::tous)
        parametres.push_back (&parametre (plugin, id));
    // Started only once the list is complete: the thread then reads it without a lock.
    fil = std::make_unique<Fil> (
        [this] (const std::atomic<bool>& stop)
        {
            // A fixed seed repeats the same sequence of parameters and values on each run.
            juce::Random hasard (3);
            while (!stop.load())
            {
                // Plain setValue, since the change comes from the host's side and need not be
                // announced back to it.
                parametres[static_cast<size_t> (hasard.nextInt (static_cast<int> (parametres.size())))]
                    ->setValue (hasard.nextFloat());
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });
}

//==============================================================================
namespace
{
    /** Each text the restored states carry, and the cleaned text the plug-in makes of it. */
    const std::pair<const char*, const char*> formesRestaurees[] = {
        { "10000 10000 0;0 0 0", "0 0 0;10000 10000 0" },
        { "0 0 0;5000 0 0;5000 10000 0;10000 10000 0", "0 0 0;5000 0 0;5000 10000 0;10000 10000 0" },
        { "0 2000 5000;4000 9000 -3000;10000 10000 0", "0 2000 5000;4000 9000 -3000;10000 10000 0" },
        { "5000 2000", "0 0 0;300 0 3800;7500 10000 0;10000 10000 0" },
    };

    /** The plug-in's own state inside a state the host saved, only when its root is the plug-in's. */
    std::unique_ptr<juce::XmlElement> etatMarelo (const juce::MemoryBlock& etatHote)
    {
        auto xml = hote::etatDuPlugin (etatHote);
        return xml != nullptr && xml->hasTagName ("MARELO") ? std::move (xml) : nullptr;
    }
} // namespace

std::vector<juce::MemoryBlock> etatsAvecFormes (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock actuel;
    plugin.getStateInformation (actuel);
    auto xml = etatMarelo (actuel);
    EXPECT_NE (xml, nullptr);

    std::vector<juce::MemoryBlock> etats;
    // One XML tree serves for all the states: each pass replaces only the shape, and the
    // parameters stay as saved. If the current state could not be read, the list comes back empty.
    for (const auto& [texte, propre] : formesRestaurees)
    {
        juce::ignoreUnused (propre);
        if (xml != nullptr)
        {
            xml->setAttribute ("formePerso", texte);
            etats.push_back (hote::etatPourHote (actuel, *xml));
        }
    }
    return etats;
}

bool formeConnue (const juce::String& texte)
{
    // Only the cleaned texts count: "10000 10000 0;0 0 0" is refused, and its sorted form "0 0
    // 0;10000 10000 0" accepted.
    for (const auto& forme : formesRestaurees)
        if (texte == forme.second)
            return true;
    return false;
}

Sauveur::Sauveur (juce::AudioPluginInstance& p, AppelsEtat& a)
    : plugin (p)
    , appels (a)
    , fil (std::make_unique<Fil> (
          [this] (const std::atomic<bool>& stop)
          {
              while (!stop.load())
              {
                  juce::MemoryBlock etat;
                  // Only the plug-in call runs under `appels`; parsing works on the local copy, so
                  // it does not hold up other callers.
                  appels.executer ([&] { plugin.getStateInformation (etat); });
                  const auto xml = etatMarelo (etat);
                  const auto forme = xml != nullptr ? xml->getStringAttribute ("formePerso") : juce::String();
                  // The null test comes first because the others read the tree. A whole state has
                  // one child for each id in ids::tous and a known shape; at most five faults are
                  // kept.
                  if ((xml == nullptr || xml->getNumChildElements() != static_cast<int> (ids::tous.size()) ||
                       !formeConnue (forme)) &&
                      fautes_.size() < 5)
                      fautes_.add (xml == nullptr
                                       ? juce::String ("unreadable state")
                                       : "shape \"" + forme + "\" with " +
                                             juce::String (xml->getNumChildElements()) + " parameters");

                  // Saves 4, 8, 12 and so on are put back. The lock is released between save and
                  // restore, so another call may come between them and be overwritten by this
                  // older state.
                  if (++nbSauvegardes % 4 == 0)
                      appels.executer (
                          [&] {
                              plugin.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
                          });
              }
          }))
{
}
} // namespace marelo::essais
