#pragma once

#include <juce_graphics/juce_graphics.h>

namespace marelo::outils
{
/** The window's backdrop, 1440 × 1220 RGB: a dark violet gradient crossed by three staggered rows
    of dip curves, with eight beat dots near the bottom. Always the same pixels. */
juce::Image dessinerFond();

/** The backdrop as a baseline JPEG at the committed quality. */
juce::MemoryBlock fondEnJpeg (const juce::Image& fond);
} // namespace marelo::outils
