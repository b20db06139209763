#pragma once

#include "Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace marelo
{
/** The rounded outline shared by the pill, the switch and the segment bar: inset half a pixel so
    a 1-pixel stroke lands on whole pixels, ends fully rounded. */
inline juce::Path formePilule (int w, int h)
{
    const float e = static_cast<float> (juce::jmax (w - 1, 0));
    const float d = static_cast<float> (juce::jmax (h - 1, 0));
    juce::Path forme;
    forme.addRoundedRectangle (0.5f, 0.5f, e, d, d / 2.0f);
    return forme;
}

/** Fills a shape with the strong accent gradient (slots 23 to 24) across a width w. */
inline void remplirDegradeFort (juce::Graphics& g, const juce::Path& forme, int w)
{
    const auto& p = paletteCourante();
    const float fin = static_cast<float> (juce::jmax (w - 1, 0)) + 0.5f;
    g.setGradientFill (juce::ColourGradient (p[23], 0.5f, 0.0f, p[24], fin, 0.0f, false));
    g.fillPath (forme);
}
} // namespace marelo
