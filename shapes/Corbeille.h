#pragma once

#include <juce_core/juce_core.h>

namespace marelo::formes
{
/** Moves a file to the user's trash, from where it can be restored; no dialog of any kind. On
    Linux this is the freedesktop.org home trash ($XDG_DATA_HOME/Trash, created when missing) with
    its restore record, a name already in the trash getting a number; elsewhere the system's own
    trash through the framework. True when the file was moved; a file already gone or a failure
    changes nothing and gives false. */
bool mettreALaCorbeille (const juce::File& fichier);
} // namespace marelo::formes
