#pragma once

#include <juce_core/juce_core.h>

namespace marelo::formes
{
/** The extension of a shape file; the shape's name is the file name without it. */
inline constexpr const char* extensionForme = ".mareloforme";

/** The per-user folder of shape files: the application-data base followed by "Application
    Support", "SOLVANE", "Marelo" and "Formes". Computed on every call; never created here. */
juce::File dossierFormes();

/** True when a file name ends in the shape extension, whatever its case. */
bool estNomDeForme (const juce::String& nomFichier);
} // namespace marelo::formes
