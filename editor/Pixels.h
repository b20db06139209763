#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pixel work the backdrop needs done faster than JUCE's general paths: both run once per cache
    rebuild on images of several megapixels. */
namespace marelo::pixels
{
/** Fills `cible` (RGB) with `source` scaled uniformly until it covers it, centred, the excess
    cropped, with bilinear filtering. */
void couvrir (const juce::Image& source, juce::Image& cible);

/** Draws the soft shadow of a rounded rectangle given in physical pixels, at scale s: black at
    0.42, 6 window pixels lower, as soft as JUCE's drop shadow of radius 20. The rectangle itself is
    not drawn. */
void dessinerOmbre (juce::Graphics&, juce::Rectangle<float> rect, float rayon, float s);
} // namespace marelo::pixels
