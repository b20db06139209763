#pragma once

#include <juce_core/juce_core.h>

#include <functional>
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
    bool version = false;
    bool demo = false;
    /** The demo's folder, or empty for the default one. */
    juce::File dossierDemo;

    juce::File entree, sortie, sidechain;
    juce::File etatEntree, etatSortie;
    /** The picture of the rendering, or empty for none. */
    juce::File image;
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

/** A whole number from min to max, written as a strict decimal number. */
bool lireEntier (const juce::String& texte, int min, int max, int& valeur);

/** Applies an option's value; false with a message in erreur when the value is refused. */
using AppliquerOption = std::function<bool (const juce::String& nom, const juce::String& valeur)>;

/** Reads the option at arguments[i]. One whose name is in avecValeur takes "--nom=valeur" or
    "--nom valeur" (i then passes the value) and goes to appliquer, leaving drapeau empty; any other
    is a flag, whose name is put in drapeau. False, with a message in erreur, for a missing value, a
    value given to a flag, or a value appliquer refuses. */
bool lireOption (const juce::StringArray& arguments, int& i, const juce::StringArray& avecValeur,
                 const AppliquerOption& appliquer, juce::String& drapeau, juce::String& erreur);
} // namespace marelo::rendu
