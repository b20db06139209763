#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marelo::hote
{
/** Loads the first plug-in of a VST3 bundle the way a host does. Must be called on the message thread.
    On failure returns nullptr and fills erreur. */
std::unique_ptr<juce::AudioPluginInstance> chargerVst3 (const juce::File& bundle, double tauxEchantillon,
                                                        int tailleBloc, juce::String& erreur);

/** Loads the plug-in of a VST3 or LV2 bundle (told apart by the bundle's extension, .vst3 or .lv2)
    the way a host does. Must be called on the message thread. On failure returns nullptr and fills
    erreur. */
std::unique_ptr<juce::AudioPluginInstance> chargerPlugin (const juce::File& bundle, double tauxEchantillon,
                                                          int tailleBloc, juce::String& erreur);

/** Runs the message loop for a moment, so that notifications posted by the plug-in reach the host. */
void pomperMessages (int millisecondes);
} // namespace marelo::hote
