#pragma once

// What the host-abuse tests share: the built bundle loaded as a host loads it, an audio thread that
// plays blocks of any size, an automation thread, and the plug-in's own state inside the host's.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>

namespace marelo::essais
{
/** Positions of the parameters in the host's list. */
enum Parametre
{
    quantite,
    forme,
    vitesse,
    ternaire,
    mode,
    seuil,
    ecoute,
    bande,
    bas,
    haut,
    nbParametres
};

/** The built bundle, loaded on the message thread; fails the current test when it cannot be. */
std::unique_ptr<juce::AudioPluginInstance> chargerBundle();

/** Sets a parameter from a text in its own units ("3000", "Sidechain"), through the plug-in's parsing. */
void reglerTexte (juce::AudioPluginInstance& plugin, Parametre p, const juce::String& texte);

/** The look-ahead at this rate, in samples. */
int latenceAttendue (double taux);

/** Runs the message loop until the host shows the latency `attendue` (the plug-in announces a change
    through the message thread), for two seconds at most; returns the latency the host shows. */
int attendreLatence (juce::AudioPluginInstance& plugin, int attendue);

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
    std::unique_ptr<Fil> fil;
};

/** States for the host to restore: the plug-in's current state, each with another drawn shape. Two
    of the shapes need cleaning on the way in: one has its points out of order, one has a single
    point (the default shape replaces it). */
std::vector<juce::MemoryBlock> etatsAvecFormes (juce::AudioPluginInstance& plugin);

/** True when `texte` is the whole, cleaned text of one of the shapes of etatsAvecFormes (including
    the default one). */
bool formeConnue (const juce::String& texte);

/** The host saving from a thread of its own, as some do on autosave: every saved state must hold one
    of the known whole shapes; one save in four is restored at once from the same thread. */
class Sauveur
{
public:
    explicit Sauveur (juce::AudioPluginInstance& plugin);

    /** Stops the thread; then checks what it saw. */
    void arreter() { fil.reset(); }

    int sauvegardes() const { return nbSauvegardes.load(); }
    /** What was wrong with the first bad saves (filled by the thread: read it once stopped). */
    const juce::StringArray& fautes() const { return fautes_; }

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<int> nbSauvegardes{ 0 };
    juce::StringArray fautes_;
    std::unique_ptr<Fil> fil;
};
} // namespace marelo::essais
