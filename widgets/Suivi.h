#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace solvane::theme
{
/** Watches the system's dark-mode setting and calls back once per actual change, however many
    times the change is reported (notification and the editor's poll). Message thread only. */
class Suivi : public juce::DarkModeSettingListener
{
public:
    /** Records the current state and registers with the desktop. `lireEtat` reads the dark-mode
        state; empty means the desktop's own report. */
    explicit Suivi (std::function<void (bool)> rappel, std::function<bool()> lireEtat = {});
    ~Suivi() override;

    /** Reads the state; when it differs from the last one seen, stores it and calls back. */
    void verifier();

    /** The last dark-mode state seen. */
    bool dernierEtat() const noexcept { return etat; }

    void darkModeSettingChanged() override;

private:
    std::function<void (bool)> rappel;
    std::function<bool()> lecteur;
    bool etat = false;

    JUCE_DECLARE_NON_COPYABLE (Suivi)
};
} // namespace solvane::theme
