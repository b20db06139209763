#include "Cas.h"

namespace marelo::pairs
{
namespace
{
    const juce::String uriPulsator = "http://calf.sourceforge.net/plugins/Pulsator";
    const juce::String uriCompresseur = "http://lsp-plug.in/plugins/lv2/sc_compressor_stereo";

    /** Every column of Marelo, set alike. */
    std::vector<Concurrent> marelo (const std::vector<Colonne>& colonnes, bool sidechain,
                                    const std::vector<Reglage>& reglages)
    {
        std::vector<Concurrent> liste;
        for (const auto& c : colonnes)
            liste.push_back ({ c.nom, c.bundle, {}, sidechain, reglages });
        return liste;
    }

    Cas cas (const juce::String& nom, std::vector<Concurrent> concurrents, Concurrent pair, double cible)
    {
        concurrents.push_back (std::move (pair));
        return { nom, std::move (concurrents), cible };
    }
} // namespace

std::vector<Cas> lesCas (const std::vector<Colonne>& colonnes)
{
    // One dip per quarter note at the host's 120 BPM: 2 Hz, the rate the Pulsator is given.
    const std::vector<Reglage> tempo{
        { "mode", "Tempo" }, { "vitesse", "2" }, { "forme", "0" }, { "quantite", "100" }
    };
    const Concurrent pulsator{
        "Pulsator", {}, uriPulsator, false, { { "timing", "Hz" }, { "hz", "2" }, { "amount", "1" } }
    };

    // The kick train crosses -30 dB on every beat; the compressor listens to its external input.
    std::vector<Reglage> sidechain{ { "mode", "Sidechain" }, { "vitesse", "2" }, { "seuil", "-30" },
                                    { "ecoute", "0" },       { "forme", "0" },   { "quantite", "100" } };
    const Concurrent compresseur{ "LSP SC stereo", {}, uriCompresseur, true, { { "sct", "External" } } };

    auto bande = sidechain;
    bande.push_back ({ "bande", "1" });
    bande.push_back ({ "bas", "20" });
    bande.push_back ({ "haut", "150" });

    return { cas ("Tempo", marelo (colonnes, false, tempo), pulsator, 6.0),
             cas ("Sidechain", marelo (colonnes, true, sidechain), compresseur, 3.0),
             cas ("Sidechain+bande", marelo (colonnes, true, bande), compresseur, 1.5) };
}

juce::StringArray urisDesPairs()
{
    return { uriPulsator, uriCompresseur };
}
} // namespace marelo::pairs
