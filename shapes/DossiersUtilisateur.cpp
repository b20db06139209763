#include "DossiersUtilisateur.h"

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
#include <pwd.h>
#include <unistd.h>
#endif

namespace marelo::formes
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    /** An environment variable's value when it is an absolute path; relative values are to be
        ignored, and a leading "~" is no shell here to expand. */
    juce::File cheminAbsoluDe (const char* variable)
    {
        const auto* valeur = std::getenv (variable);
        if (valeur == nullptr || valeur[0] != '/')
            return {};
        return juce::File (juce::CharPointer_UTF8 (valeur));
    }

    /** HOME when absolute, else the password database's entry; empty when neither gives one. */
    juce::File dossierPersonnel()
    {
        if (auto home = cheminAbsoluDe ("HOME"); home != juce::File())
            return home;
        if (const auto* pw = getpwuid (getuid());
            pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
            return juce::File (juce::CharPointer_UTF8 (pw->pw_dir));
        return {};
    }

    juce::File dossierXdg (const char* variable, const char* sousDossierParDefaut)
    {
        if (auto dossier = cheminAbsoluDe (variable); dossier != juce::File())
            return dossier;
        const auto home = dossierPersonnel();
        return home == juce::File() ? juce::File() : home.getChildFile (sousDossierParDefaut);
    }
} // namespace

juce::File dossierDonneesUtilisateur()
{
    return dossierXdg ("XDG_DATA_HOME", ".local/share");
}
#endif

juce::File dossierApplicationUtilisateur()
{
#if JUCE_LINUX || JUCE_BSD
    auto base = dossierXdg ("XDG_CONFIG_HOME", ".config");
#else
    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    if (base == juce::File())
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base;
}
} // namespace marelo::formes
