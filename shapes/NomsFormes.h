#pragma once

#include <juce_core/juce_core.h>

namespace marelo::formes
{
/** A name made fit for a file name: the characters " # @ , ; : < > * ^ | ? \ / are removed, and a
    result over 128 characters is cut to 128, keeping a final extension (from the last dot) of up
    to 12 characters. */
juce::String nomFichierLegal (const juce::String& nom);

/** "Ma forme N" for the first N from 1 for which the shape folder holds no entry, file or folder,
    of that name with the shape extension (compared without regard to case). */
juce::String nomLibreParDefaut();
} // namespace marelo::formes
