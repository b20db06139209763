#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marelo::hote
{
/** The plug-in's own state inside the state a hosted VST3 instance gives (its component part, in
    base 64), or nullptr when it is not there. */
std::unique_ptr<juce::XmlElement> etatDuPlugin (const juce::MemoryBlock& etatHote);

/** A state for a hosted VST3 instance to restore, whose component part is the plug-in state given. */
juce::MemoryBlock etatPourHote (const juce::XmlElement& etatPlugin);
} // namespace marelo::hote
