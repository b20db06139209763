#pragma once

#include <juce_graphics/juce_graphics.h>

namespace marelo
{
/** JUCE's default sans-serif typeface at a font height (not a point size). */
inline juce::Font policeSans (float hauteur, bool gras = false)
{
    return juce::Font (hauteur, gras ? juce::Font::bold : juce::Font::plain);
}

/** JUCE's default monospaced typeface, for figures that should not jitter as they change. */
inline juce::Font policeMono (float hauteur)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), hauteur, juce::Font::plain);
}
} // namespace marelo
