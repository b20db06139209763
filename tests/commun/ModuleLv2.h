#pragma once

// An LV2 host reduced to the format's C interface: the built module's descriptor called directly, so
// that a test can do what JUCE's hosting never does (run before connecting, connect ports to null,
// hand the state interface values of the wrong type).
#include <juce_core/juce_core.h>

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marelo::essais
{
class ModuleLv2
{
public:
    /** Opens the bundle's module and instantiates its plug-in at `taux`, for blocks of at most
        `blocMax` samples, with the features it requires. Check estPret() before use. */
    ModuleLv2 (const juce::File& bundle, double taux, int blocMax);
    ~ModuleLv2();

    /** True once the plug-in is instantiated; otherwise erreur() says why. */
    bool estPret() const { return instance != nullptr; }
    const juce::String& erreur() const { return erreur_; }

    /** The index of the port with this symbol in the bundle's description ("audio_in_3", "out"),
        -1 when there is none. */
    int port (const juce::String& symbole) const;
    /** Every port of the description, by symbol. */
    const std::map<juce::String, int>& ports() const { return ports_; }

    void connecter (int port, void* donnees);
    void activer();
    void lancer (int echantillons);
    void desactiver();

    /** The number the host's URID map gives this URI. */
    LV2_URID urid (const char* uri);

    /** The plug-in's state interface, nullptr when it has none. */
    const LV2_State_Interface* interfaceEtat() const;
    LV2_Handle poignee() const { return instance; }

    /** An empty event sequence for the control input, and room for the control output, which the
        host gives back before each block. */
    void* sequenceEntree();
    void* sequenceSortie();

private:
    static LV2_URID mapper (LV2_URID_Map_Handle moi, const char* uri);

    juce::String erreur_;
    juce::DynamicLibrary bibliotheque;
    const LV2_Descriptor* descripteur = nullptr;
    LV2_Handle instance = nullptr;
    bool actif = false;
    std::map<juce::String, int> ports_;

    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map carte{ this, &ModuleLv2::mapper };
    std::int32_t blocMax = 0, blocMin = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> fonctions;
    std::vector<const LV2_Feature*> listeFonctions;
    std::vector<std::uint64_t> entree, sortie; // 8-byte aligned, as atoms are
};
} // namespace marelo::essais
