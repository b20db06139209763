#pragma once

#include <juce_core/juce_core.h>

namespace Steinberg
{
class FUnknown;
}

/** Who hosts the plug-in, by name: the name a VST3 host gives itself, or the file name of the program
    the plug-in runs in (all an LV2 host tells), and which of them are Ardour's. */
namespace marelo::nomHote
{
/** The most characters of a host's name that are kept (a VST3 host's name fits in 128 UTF-16 units,
    the last one its end). */
inline constexpr int longueurMax = 127;

/** A host's name made fit to show and send: control characters dropped, spaces trimmed at both ends,
    at most longueurMax characters. */
juce::String nettoyer (const juce::String& nom);

/** The name a VST3 host gives itself (IHostApplication::getName), cleaned; empty when `contexte` is
    null, is no host application, or gives no name. Not for the audio thread. */
juce::String deVst3 (Steinberg::FUnknown* contexte);

/** The file name of the program the plug-in runs in, cleaned ("luasession", "ardour-7.3.0~ds0"). */
juce::String duProgramme();

/** Whether `nom`, a host's own name or its program's file name, is Ardour's or that of a program built
    on it: they give a plug-in the position of the audio leaving it (the block's start less the
    plug-in's latency), where other hosts give that of the audio entering it. */
bool estArdour (const juce::String& nom);
} // namespace marelo::nomHote
