#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace marelo::outils
{
/** A text set as glyph outlines in font units, y downwards, baseline at y = 0. */
struct Marque
{
    juce::Path contours;
    float hauteurCapitales = 0.0f; ///< The font's capital height before scaling, in its own units.
    float approche = 0.0f;         ///< Left bearing of the first glyph, after scaling.
    bool crenage = false;          ///< Whether the font had kerning pairs to apply.
};

/** Sets `texte` in the font file with its advances and kerning, scaled so that the first glyph (a
    capital) is exactly `capitales` units tall; the first glyph's origin is at x = 0. Nothing when
    the font cannot be read or lacks a glyph. */
std::optional<Marque> composerMarque (const juce::File& police, const juce::String& texte, float capitales);

/** The outlines as text that juce::Path::restoreFromString reads back, one contour per line. */
juce::String texteDeContours (const juce::Path& contours);
} // namespace marelo::outils
