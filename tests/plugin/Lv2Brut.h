#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    ~Lv2Brut();

    /** The bundle's binary opened and the instance made; otherwise `erreur` says why. */
    bool valide() const noexcept { return instance != nullptr; }
    juce::String erreur;

    void activer();
    void desactiver();

    /** Runs the first two channels of `tampon` (at most tailleBloc samples) in place. */
    void traiter (juce::AudioBuffer<float>& tampon);

    /** What the plug-in last wrote on its latency port. */
    float latence() const noexcept { return latence_; }

private:
    static LV2_URID mapper (LV2_URID_Map_Handle moi, const char* uri);
    LV2_URID urid (const char* uri);

    juce::DynamicLibrary bibliotheque;
    const LV2_Descriptor* descripteur = nullptr;
    LV2_Handle instance = nullptr;
    bool actif = false;
    int tailleBloc;

    std::vector<std::string> uris;
    LV2_URID_Map carte{ this, &Lv2Brut::mapper };
    std::int32_t blocMax;
    std::array<LV2_Options_Option, 2> options{};

    std::vector<std::uint64_t> sequenceEntree, sequenceSortie; // 64-bit words: atoms are aligned so
    juce::AudioBuffer<float> entrees, sorties;
    float latence_ = -1.0f, roueLibre = 0.0f, enMarche = 1.0f;
};
} // namespace marelo::essais
