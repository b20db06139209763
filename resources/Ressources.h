#pragma once
#include <juce_graphics/juce_graphics.h>
namespace marelo::ressources
{
const void* fondDonnees() noexcept;
int fondTaille() noexcept;
const juce::Path& contoursMarque();
inline constexpr float approcheMarque = 100.0f;
}
