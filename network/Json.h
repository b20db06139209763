#pragma once

#include <juce_core/juce_core.h>

namespace solvane::reseau
{
/** Writes a value as single-line JSON: ": " after keys, ", " between items, keys in insertion order,
    numbers with at most 15 decimal places, null for a value that is not finite. */
juce::String ecrireJson (const juce::var& valeur);

/** Decodes a payload (UTF-8 JSON text). Anything that is not well-formed UTF-8 (utf8BienForme) JSON, that
   nests deeper than a message ever does, or that holds a number of more than 18 digits before its decimal
   point (9 in its exponent) gives a void value, whose "type" then reads as empty. */
juce::var lireJson (const void* octets, size_t taille);

/** A field read as text: strings as they are, numbers as written, a missing key as empty. */
juce::String lireTexte (const juce::var& message, const char* cle);

/** A field read as a number: a number as is, a string as the number at its start (0 when there is
    none), true as 1; false, null, arrays, objects and a missing key as 0. */
double lireNombre (const juce::var& message, const char* cle);
} // namespace solvane::reseau
