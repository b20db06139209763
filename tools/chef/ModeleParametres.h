#pragma once

#include <juce_core/juce_core.h>

namespace marelo::chef
{
/** What the page needs to draw one parameter that the members' lists do not carry: its kind and, for
    a choice, every choice's name; and the range of its plain value, to refuse a setting outside it. */
struct DescriptionParametre
{
    enum class Genre
    {
        nombre,
        choix,
        interrupteur
    };

    Genre genre = Genre::nombre;
    juce::StringArray choix;
    double minimum = 0.0, maximum = 1.0;
    /** For a number on a linear range with steps: one step as a fraction of the range; else 0. */
    double pasNormalise = 0.0;
};

/** The description of one of the plug-in's parameters, read from the plug-in's own layout; null for
    an id it does not have. */
const DescriptionParametre* decrireParametre (const juce::String& id);

/** The kind's name as the page reads it: "nombre", "choix" or "interrupteur". */
const char* nomGenre (DescriptionParametre::Genre genre) noexcept;
} // namespace marelo::chef
