#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marelo::stress
{
/** The plug-in's own state ("MARELO") inside the state a hosted VST3 instance gives: its component
    part, in base 64. Null when it is not there. */
std::unique_ptr<juce::XmlElement> etatDuPlugin (const juce::MemoryBlock& etatHote);

/** A hosted instance's state whose component part is the given plug-in state. */
juce::MemoryBlock etatPourLHote (const juce::XmlElement& etatPlugin);
} // namespace marelo::stress
