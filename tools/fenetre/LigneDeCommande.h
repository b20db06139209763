#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>
#include <vector>

namespace marelo::fenetre
{
/** Everything the command line asks for. */
struct OptionsFenetre
{
    bool aide = false;
    /** Empty: the bundle built with the tool. */
    juce::File bundle;
    /** The PNG file to write; empty: the window stays open until it is closed. */
    juce::File sortie;
    /** Parameters as "id" / "valeur" pairs, in command-line order. */
    std::vector<std::pair<juce::String, juce::String>> reglages;
    /** Editor size asked of the plug-in, in the editor's units; unset: the editor's own size. */
    std::optional<juce::Rectangle<int>> taille;
    /** Display scale reported to the editor. */
    float echelle = 1.0f;
    /** Audio blocks run through the plug-in once the window is open. */
    int blocs = 0;
    /** Time the message loop runs before the capture, in milliseconds. */
    int attenteMs = 400;
    /** Captures the whole window, title bar included, instead of the editor alone. */
    bool cadre = false;
};

/** Reads the command line (without the program name). On error returns false and fills erreur
    with a message meant for the user. */
bool analyserArguments (const juce::StringArray& arguments, OptionsFenetre& options, juce::String& erreur);

/** The usage text printed by --aide. */
juce::String texteAide();
} // namespace marelo::fenetre
