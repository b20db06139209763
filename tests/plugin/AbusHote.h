#pragma once

// What the host-abuse tests share: the built bundle (VST3 or LV2) loaded as a host loads it, an audio
// thread that plays blocks of any size, an automation thread, and the plug-in's own state inside the
// host's.
#include "FormatsHote.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace marelo::essais
{
/** The built bundle at this path (.vst3 or .lv2), loaded on the message thread; fails the current test
    when it cannot be. */
std::unique_ptr<juce::AudioPluginInstance> chargerBundle (const char* bundle);

/** True when the instance was loaded from the LV2 bundle. */
bool estLv2 (const juce::AudioPluginInstance& plugin);

/** The hosted parameter with this id (one of marelo::ids): the formats list them in different orders,
    an LV2 host after a bypass of its own. Fails the current test and throws when there is none. */
juce::AudioProcessorParameter& parametre (juce::AudioPluginInstance& plugin, const char* id);

/** Sets a parameter from a text in its own units ("3000", "Sidechain"), through the plug-in's parsing. */
void reglerTexte (juce::AudioPluginInstance& plugin, const char* id, const juce::String& texte);

/** The look-ahead at this rate, in samples. */
int latenceAttendue (double taux);

/** Runs the message loop until the host shows the latency `attendue` (the plug-in announces a change
    through the message thread), for two seconds at most; returns the latency the host shows. An LV2
    plug-in writes its latency on a port while it processes: as LV2 hosts do, a one-sample block of
    silence is run first to read it. */
int attendreLatence (juce::AudioPluginInstance& plugin, int attendue);

/** Processes one block as the host's audio thread does. JUCE's LV2 hosting restores a state under
    the processor's callback lock, which a host built on it holds around each block (LV2 lets a
    restore run beside the audio only for plug-ins that declare so): it is held here for LV2. */
void traiterBloc (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& tampon,
                  juce::MidiBuffer& midi);

/** How blocks are cut: all of `taille` samples, or each of a random size from 0 to `taille`. */
struct Blocs
{
    int taille = 512;
    bool auHasard = false;
};

/** What the output of played blocks looked like. */
struct Bilan
{
    /** Adds what another stretch of playing gave. */
    void ajouter (const Bilan& autre);

    juce::int64 blocs = 0;
    juce::int64 echantillons = 0;
    /** Blocks with an output sample that is not a finite number. */
    juce::int64 nonFinis = 0;
    /** The largest absolute finite output sample (the input stays within +-0.6). */
    float crete = 0.0f;
    /** The lowest absolute output sample from the `ignores`-th sample on, when it was asked for. */
    float plusBas = 1.0e9f;
};

/** The audio that plays: a chord (or a constant 0.5 when `continu`) on the main channels, a 60 Hz kick
    every quarter of a second on the side-chain's, block after block. */
class Joueur
{
public:
    Joueur (juce::AudioPluginInstance& plugin, double taux, Blocs blocs, bool continu = false,
            juce::int64 graine = 1);

    /** Plays at least `echantillons` samples on the calling thread, as the host's audio thread would.
        The lowest output is measured from sample `ignores` of this call on. */
    Bilan jouer (juce::int64 echantillons, juce::int64 ignores = -1);

    /** Plays until `arreter` turns true. */
    Bilan jouerJusqua (const std::atomic<bool>& arreter);

private:
    void bloc (int n, Bilan& bilan, bool mesurer);

    juce::AudioPluginInstance& plugin;
    const double taux;
    const Blocs decoupe;
    const bool continu;
    juce::Random hasard;
    juce::AudioBuffer<float> tampon;
    int nbPrincipaux = 0, premierSidechain = 0, nbSidechain = 0;
    juce::int64 position = 0;
    juce::MidiBuffer midi;
};

/** A thread beside the message thread that runs `travail (arreter)` until it is told to stop. */
class Fil
{
public:
    template <typename Travail>
    explicit Fil (Travail travail)
        : fil (
              [this, travail]() mutable
              {
                  travail (arreter);
                  fini = true;
              })
    {
    }

    /** Stops the thread, running the message loop meanwhile: the host's state calls from another
        thread wait for the message thread. */
    ~Fil();

private:
    std::atomic<bool> arreter{ false }, fini{ false };
    std::thread fil;
};

/** The audio thread: plays blocks from its own thread until destroyed. */
class Lecture
{
public:
    Lecture (juce::AudioPluginInstance& plugin, double taux, Blocs blocs);
    /** Stops the audio and returns what it played. */
    Bilan arreter();
    ~Lecture() { arreter(); }

private:
    Joueur joueur;
    Bilan bilan;
    std::unique_ptr<Fil> fil;
};

/** The host's automation: random values on random parameters from its own thread, as fast as a host
    might send them. */
class Automate
{
public:
    explicit Automate (juce::AudioPluginInstance& plugin);

private:
    /** The plug-in's parameters, found once on the message thread. */
    std::vector<juce::AudioProcessorParameter*> parametres;
    std::unique_ptr<Fil> fil;
};

/** States for the host to restore: the plug-in's current state, each with another drawn shape. Two
    of the shapes need cleaning on the way in: one has its points out of order, one has a single
    point (the default shape replaces it). */
std::vector<juce::MemoryBlock> etatsAvecFormes (juce::AudioPluginInstance& plugin);

/** True when `texte` is the whole, cleaned text of one of the shapes of etatsAvecFormes (including
    the default one). */
bool formeConnue (const juce::String& texte);

/** The host's state calls and re-preparations, one at a time for an LV2 instance: LV2 lets a save run
    beside the audio, never beside a restore, and JUCE's LV2 hosting rebuilds the instance when it
    prepares. A VST3 host is left free to overlap them. */
class AppelsEtat
{
public:
    explicit AppelsEtat (const juce::AudioPluginInstance& plugin)
        : enSerie (estLv2 (plugin))
    {
    }

    /** Runs `appel` alone when the format needs it. */
    template <typename Appel>
    void executer (Appel&& appel)
    {
        if (!enSerie)
        {
            appel();
            return;
        }
        const std::lock_guard<std::mutex> verrou (serie);
        appel();
    }

private:
    const bool enSerie;
    std::mutex serie;
};

/** The host saving from a thread of its own, as some do on autosave: every saved state must hold one
    of the known whole shapes; one save in four is restored at once from the same thread. */
class Sauveur
{
public:
    Sauveur (juce::AudioPluginInstance& plugin, AppelsEtat& appels);

    /** Stops the thread; then checks what it saw. */
    void arreter() { fil.reset(); }

    int sauvegardes() const { return nbSauvegardes.load(); }
    /** What was wrong with the first bad saves (filled by the thread: read it once stopped). */
    const juce::StringArray& fautes() const { return fautes_; }

private:
    juce::AudioPluginInstance& plugin;
    AppelsEtat& appels;
    std::atomic<int> nbSauvegardes{ 0 };
    juce::StringArray fautes_;
    std::unique_ptr<Fil> fil;
};
} // namespace marelo::essais
