#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace marelo
{
/** The ten parameter ids, in the order the host and the network see them. */
namespace ids
{
    inline constexpr const char* quantite = "quantite";
    inline constexpr const char* forme = "forme";
    inline constexpr const char* vitesse = "vitesse";
    inline constexpr const char* ternaire = "ternaire";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* seuil = "seuil";
    inline constexpr const char* ecoute = "ecoute";
    inline constexpr const char* bande = "bande";
    inline constexpr const char* bas = "bas";
    inline constexpr const char* haut = "haut";

    inline constexpr std::array<const char*, 10> tous{ quantite, forme,  vitesse, ternaire, mode,
                                                       seuil,    ecoute, bande,   bas,      haut };
} // namespace ids

/** The note values the speed offers, in the order of its choices (index 0 = a whole note). */
inline constexpr std::array<const char*, 5> textesVitesse{ "1/1", "1/2", "1/4", "1/8", "1/16" };

/** The speed's choices as a list of texts. */
juce::StringArray choixVitesse();

/** Version hint carried by every parameter id. */
inline constexpr int versionParametres = 1;

/** Text of a band edge: "150 Hz" below 1000 Hz, "1,5 kHz" up to 10 kHz, "12 kHz" above.
    Rounding is half away from zero; the maximum length a host may ask for is ignored. */
juce::String texteFrequence (float valeur, int longueurMax = 0);

/** The logarithmic range shared by the two band edges, with its snapping to legal values. */
juce::NormalisableRange<float> plageFrequence (float debut, float fin);

/** The parameter with this id. A missing one is a programming error: it asserts, then throws
    std::logic_error naming the id, so that it never becomes a null pointer. */
juce::RangedAudioParameter& parametreDe (juce::AudioProcessorValueTreeState& arbre, juce::StringRef id);

/** The raw value of the parameter with this id; a missing one fails as in parametreDe. */
std::atomic<float>& valeurBruteDe (juce::AudioProcessorValueTreeState& arbre, juce::StringRef id);

/** Builds the parameter layout: ten parameters, ids with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout creerDisposition();
} // namespace marelo
