#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace marelo
{
/** The XML of a saved state in the framework's binary form (magic number, text length, UTF-8 text),
    read as the framework's getXmlFromBinary reads it, or null. Refused before parsing, since the
    framework's XML reader cannot take them safely: text that is not well-formed UTF-8 (it runs past
    the end of a sequence cut short, and cuts names holding an overlong one), text with far more
    elements than a state ever has (it recurses once per level), a processing instruction other
    than the declaration (inside the root, it can loop forever), and a hex character reference left
    open (at the end of the text, it reads past it). Refused after parsing: an attribute the
    framework's tree would read as binary data (it trusts the size written in front of it). */
std::unique_ptr<juce::XmlElement> lireXmlEtat (const void* donnees, int taille);

/** Whether some node of the tree holds the same property twice, as a tree made from XML that repeats
    an attribute does: that is not XML, and such a tree would save only one of the two. */
bool repeteUnePropriete (const juce::ValueTree& arbre);
} // namespace marelo
