#pragma once

#include <juce_graphics/juce_graphics.h>

namespace marelo::ressources
{
/** The embedded backdrop picture (a JPEG). */
const void* fondDonnees() noexcept;
int fondTaille() noexcept;

/** The product name's outlines in font units: baseline at y = 0, capitals 750 units tall (y from
    -750 to 0). Parsed once, on first use. */
const juce::Path& contoursMarque();

/** Left bearing of the first glyph, in font units. */
inline constexpr float approcheMarque = 94.441f;
} // namespace marelo::ressources
