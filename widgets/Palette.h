#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace marelo
{
/** The window's 35 numbered colour slots (0xAARRGGBB). Widgets name colours only by slot. */
struct Palette
{
    static constexpr int nombreCases = 35;

    std::array<juce::uint32, nombreCases> argb{};

    /** The colour of a slot; an unknown slot gives transparent black. */
    juce::Colour operator[] (int slot) const noexcept
    {
        if (slot < 0 || slot >= nombreCases)
        {
            jassertfalse;
            return juce::Colour();
        }
        return juce::Colour (argb[static_cast<size_t> (slot)]);
    }
};

/** The dark palette; the knob and the band scale labels always read it. */
const Palette& paletteSombre() noexcept;

/** The light palette, in force once any editor exists. */
const Palette& paletteClaire() noexcept;

/** The palette in force: dark at load, light from the first editor on. Message thread only. */
const Palette& paletteCourante() noexcept;

/** Makes the light palette the current one (it is never set back). */
void choisirPaletteClaire() noexcept;
} // namespace marelo
