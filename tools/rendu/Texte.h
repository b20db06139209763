#pragma once

#include <juce_core/juce_core.h>

namespace marelo::rendu
{
/** A message written in UTF-8 source text (juce::String reads a plain char pointer as ASCII). */
inline juce::String fr (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

/** Fills erreur and returns false, so that a failing check is one line. */
inline bool echec (juce::String& erreur, const juce::String& message)
{
    erreur = message;
    return false;
}
} // namespace marelo::rendu
