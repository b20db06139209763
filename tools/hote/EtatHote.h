#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marelo::hote
{
/** The plug-in's own state inside the state a hosted instance gives: a VST3 instance's (its
    component part, in base 64) or an LV2 instance's (the text of its saved state). nullptr when
    it is not there. */
std::unique_ptr<juce::XmlElement> etatDuPlugin (const juce::MemoryBlock& etatHote);

/** A state for a hosted VST3 instance to restore, whose component part is the plug-in state given. */
juce::MemoryBlock etatPourHote (const juce::XmlElement& etatPlugin);

/** A state for the instance whose current state is `etatActuel` to restore, holding the plug-in
    state given: for LV2, the instance's own state text with the plug-in's part replaced; for VST3,
    as above. */
juce::MemoryBlock etatPourHote (const juce::MemoryBlock& etatActuel, const juce::XmlElement& etatPlugin);
} // namespace marelo::hote
