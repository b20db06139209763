#pragma once

#include "FormePerso.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace marelo::formes
{
/** Saves a point list (the processor's, from lireFormePerso) as a shape file in the shape folder,
    which is created first. The name goes through nomFichierLegal, "Ma forme" when nothing is left;
    an existing file of that name is replaced. The file holds texteDePoints as 8-bit text, with no
    byte-order mark and no final line break. The text is written and checked in a hidden temporary
    file beside the target, then moved into place: the target ends up whole or unchanged.
    Returns the file written, or nothing on failure. */
std::optional<juce::File> enregistrerFichierForme (const juce::String& nom,
                                                   const std::vector<PointForme>& points);
} // namespace marelo::formes
