#pragma once

#include "ModuleLv2.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace marelo::essais
{
/** An LV2 bundle driven through the plain LV2 interface, as a host written against it drives it:
    instantiated, activated, run, deactivated and activated again on the same instance. JUCE's LV2
    hosting never does the last: it replaces the instance when it prepares again. Main input and
    output stereo, the side-chain given silence, no parameter or transport sent. */
class Lv2Brut
{
public:
    Lv2Brut (const juce::File& bundle, double frequence, int tailleBloc);

    /** The bundle's binary opened and the instance made; otherwise `erreur` says why. */
    bool valide() const noexcept { return module.estPret(); }
    juce::String erreur;

    void activer() { module.activer(); }
    void desactiver() { module.desactiver(); }

    /** Runs the first two channels of `tampon` (at most tailleBloc samples) in place. */
    void traiter (juce::AudioBuffer<float>& tampon);

    /** What the plug-in last wrote on its latency port. */
    float latence() const noexcept { return latence_; }

private:
    ModuleLv2 module;
    int tailleBloc;
    juce::AudioBuffer<float> entrees, sorties;
    float latence_ = -1.0f, roueLibre = 0.0f, enMarche = 1.0f;
};
} // namespace marelo::essais
