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
    /** Marelo's VST3 first, its LV2 next when measured, the peer last. */
    std::vector<Concurrent> concurrents;
    /** How many times cheaper than the peer Marelo's VST3 should be at blocks of 256. */
    double cible256 = 1.0;

    const Concurrent& pair() const { return concurrents.back(); }
};

/** Tempo against Calf's Pulsator, Sidechain and Sidechain with the band against the LSP stereo
    side-chain compressor. Without lv2 (an empty file) Marelo's LV2 column is left out. */
std::vector<Cas> lesCas (const juce::File& vst3, const juce::File& lv2);

/** The peers' URIs, for the message that says they are missing. */
juce::StringArray urisDesPairs();
} // namespace marelo::pairs
