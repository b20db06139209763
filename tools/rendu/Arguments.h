#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace marelo::rendu
{
/** Host transport reported to the plug-in during a rendering. */
struct Transport
{
    double bpm = 120.0;
    /** Position at the first sample, in quarter notes. */
    double ppqDebut = 0.0;
    bool enLecture = true;
};

/** Everything the command line asks for. */
struct OptionsRendu
{
    bool aide = false;
    bool demo = false;
    /** The demo's folder, or empty for the default one. */
    juce::File dossierDemo;

    juce::File entree, sortie, sidechain;
    juce::File etatEntree, etatSortie;
    /** Empty: the bundle built with the tool. */
    juce::File bundle;

    /** Parameters as "id" / "valeur" pairs, in command-line order. */
    std::vector<std::pair<juce::String, juce::String>> reglages;

    Transport transport;
    /** Rendering rate; unset means the input file's rate (48000 for the demo). */
    std::optional<double> taux;
    int tailleBloc = 512;
    bool flottant = false;
    bool compenserLatence = true;
    bool progression = true;
};

/** Reads the command line (without the program name). On error returns false and fills erreur
    with a message meant for the user. */
bool analyserArguments (const juce::StringArray& arguments, OptionsRendu& options, juce::String& erreur);

/** The usage text printed by --aide. */
juce::String texteAide();

/** Strict decimal number: the whole text must be a finite number (no trailing characters). */
bool lireNombre (const juce::String& texte, double& valeur);
} // namespace marelo::rendu
