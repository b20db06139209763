/*
 * Keeps the last dark-mode state read and runs the callback when a new reading differs from it.
 * Desktop notifications and direct calls to verifier share that one comparison, so repeated
 * reports of the same state are dropped.
 */
#include "Suivi.h"

namespace solvane::theme
{
Suivi::Suivi (std::function<void (bool)> r, std::function<bool()> lireEtat)
    : rappel (std::move (r))
    , lecteur (std::move (lireEtat))
{
    if (!lecteur)
        lecteur = [] { return juce::Desktop::getInstance().isDarkModeActive(); };

    etat = lecteur();
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

Suivi::~Suivi()
{
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
}

void Suivi::verifier()
{
    const bool maintenant = lecteur();
    if (maintenant == etat)
        return;

    // Stored before the callback runs, so a nested call to verifier that reads the same state
    // returns without notifying again.
    etat = maintenant;
    if (rappel)
        rappel (maintenant);
}

void Suivi::darkModeSettingChanged()
{
    verifier();
}
} // namespace solvane::theme
