/*
 * Runs an LV2 module on buffers owned here: the constructor connects the audio and control ports
 * once, then each block is copied in, run and copied back.
 */
#include "Lv2Brut.h"

namespace marelo::essais
{
Lv2Brut::Lv2Brut (const juce::File& bundle, double frequence, int bloc)
    : module (bundle, frequence, bloc)
    , tailleBloc (bloc)
    , entrees (4, bloc)
    , sorties (2, bloc)
{
    if (!module.estPret())
    {
        erreur = module.erreur();
        return;
    }

    // Main input then side-chain, two channels each; the side-chain stays silent.
    entrees.clear();
    // Symbols count from 1, so channel 2, the first of the side-chain, goes to audio_in_3.
    for (int c = 0; c < 4; ++c)
        module.connecter (module.port ("audio_in_" + juce::String (c + 1)), entrees.getWritePointer (c));
    for (int c = 0; c < 2; ++c)
        module.connecter (module.port ("audio_out_" + juce::String (c + 1)), sorties.getWritePointer (c));
    module.connecter (module.port ("latency"), &latence_);
    module.connecter (module.port ("freeWheeling"), &roueLibre);
    module.connecter (module.port ("enabled"), &enMarche);
}

void Lv2Brut::traiter (juce::AudioBuffer<float>& tampon)
{
    // Samples past the block size stay as they were: of 600 with blocks of 512, the last 88 are
    // untouched.
    const int n = juce::jmin (tampon.getNumSamples(), tailleBloc);

    // The event sequences are set again before each block, as a host does.
    module.connecter (module.port ("in"), module.sequenceEntree());
    module.connecter (module.port ("out"), module.sequenceSortie());

    // Cleared first so that a mono buffer leaves the second input silent.
    entrees.clear();
    for (int c = 0; c < juce::jmin (2, tampon.getNumChannels()); ++c)
        entrees.copyFrom (c, 0, tampon, c, 0, n);
    module.lancer (n);
    for (int c = 0; c < juce::jmin (2, tampon.getNumChannels()); ++c)
        tampon.copyFrom (c, 0, sorties, c, 0, n);
}
} // namespace marelo::essais
