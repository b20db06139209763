#pragma once

#include <juce_core/juce_core.h>

namespace marelo::stress
{
/** Everything the command line asks for. */
struct OptionsStress
{
    bool aide = false;
    double secondes = 60.0;
    int instances = 16;
    /** Waits for each period's start, as a sound card paces a host; otherwise back to back. */
    bool tempsReel = true;
    /** Empty: the bundle built with the program. */
    juce::File bundle;
    /** Base port given to "SOLVANE_PORT_ESSAI" when it is not set already: away from a user's leader. */
    int port = 26000;
    /** Judges only the plug-in's own code: allocations and waits of the framework compiled into the
        module are reported but do not miss a target. */
    bool horsCadre = false;
    /** Reports block times without judging them: for a short run on a shared or loaded machine, where
        only what the audio thread did is judged. */
    bool tempsNonJuge = false;
    /** Host automation written to each instance per second (0: none). */
    double automations = 0.0;
    /** Stack frames shown for each call site the audio thread should not have reached. */
    int profondeur = 12;
};

/** Reads the command line (without the program name). On error returns false and fills erreur. */
bool analyserArguments (const juce::StringArray& arguments, OptionsStress& options, juce::String& erreur);

/** The usage text printed by --aide: what the program does, its targets and exit codes. */
juce::String texteAide();
} // namespace marelo::stress
