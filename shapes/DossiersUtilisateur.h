#pragma once

#include <juce_core/juce_core.h>

namespace marelo::formes
{
/** The base of per-user application data. On Linux the XDG configuration folder: XDG_CONFIG_HOME
    when it holds an absolute path, else ~/.config (the framework reads only user-dirs.dirs there);
    elsewhere the system's per-user application-data folder. The temporary folder when the user has
    no home folder. */
juce::File dossierApplicationUtilisateur();

#if JUCE_LINUX || JUCE_BSD
/** The XDG data folder: XDG_DATA_HOME when it holds an absolute path, else ~/.local/share; an
    empty File when the user has no home folder. */
juce::File dossierDonneesUtilisateur();
#endif
} // namespace marelo::formes
