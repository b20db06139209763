#pragma once

#include "FormePerso.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace marelo::formes
{
/** The shape files directly inside the shape folder (files only, extension in any case), sorted
    by name without extension in natural order, letters without regard to case. Empty when the
    folder is missing. */
std::vector<juce::File> listerFormes();

/** Largest shape file read; anything bigger is not a shape. */
inline constexpr juce::int64 tailleMaxFichierForme = 1024 * 1024;

/** The cleaned point list a shape file holds: its text (UTF-8, or UTF-16 after a byte-order mark)
    read through pointsDeTexte. Nothing for a missing, unreadable, oversized or ill-formed UTF-8 file, or
    a text that is not a point list. */
std::optional<std::vector<PointForme>> chargerForme (const juce::File& fichier);
} // namespace marelo::formes
