#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace marelo::pairs
{
/** A parameter set by its id ("mode", or a peer's port symbol "timing") to a value in its own
    units or one of its texts. */
struct Reglage
{
    juce::String id;
    juce::String valeur;
};

/** One plug-in in one use: where it is loaded from and how it is set. */
struct Concurrent
{
    /** The column's name. */
    juce::String nom;
    /** Marelo: the built bundle (.vst3 or .lv2). Empty for a peer. */
    juce::File bundle;
    /** A peer: its LV2 URI, found in the folders hosts search. Empty for Marelo. */
    juce::String uri;
    /** Takes the kick train on a second stereo input. */
    bool sidechain = false;
    std::vector<Reglage> reglages;
};

/** One of Marelo's uses, with the peer that does the same job. */
struct Cas
{
    juce::String nom;
    /** Marelo's columns (its VST3 first), the peer last. */
    std::vector<Concurrent> concurrents;
    /** How many times cheaper than the peer Marelo's VST3 should be at blocks of 256. */
    double cible256 = 1.0;

    const Concurrent& pair() const { return concurrents.back(); }
};

/** One of Marelo's columns: its name and the bundle (.vst3 or .lv2) it loads. */
struct Colonne
{
    juce::String nom;
    juce::File bundle;
};

/** Tempo against Calf's Pulsator, Sidechain and Sidechain with the band against the LSP stereo
    side-chain compressor; Marelo in each of the columns given, its VST3 first. */
std::vector<Cas> lesCas (const std::vector<Colonne>& marelo);

/** The peers' URIs, for the message that says they are missing. */
juce::StringArray urisDesPairs();
} // namespace marelo::pairs
