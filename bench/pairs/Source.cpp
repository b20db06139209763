/*
 * Builds the main stereo signal and its side-chain from one generated loop, with a fixed random
 * seed so that the noise repeats from run to run.
 */
#include "Source.h"

#include "Demo.h"

namespace marelo::pairs
{
Source genererSource (double taux)
{
    // The integer division below drops the tail: 192000 samples would become 187 * 1024 = 191488.
    const auto boucle = rendu::genererBoucle (taux, 120.0, 2);
    // A multiple of every block size measured (32, 64, 256...): blocks never wrap.
    const int n = boucle.accord.getNumSamples() / 1024 * 1024;

    Source source;
    source.principal.setSize (2, n);
    source.sidechain.setSize (2, n);
    juce::Random hasard (1234);
    for (int c = 0; c < 2; ++c)
    {
        const float* accord = boucle.accord.getReadPointer (c);
        const float* kick = boucle.kick.getReadPointer (0);
        float* p = source.principal.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            p[i] = accord[i] + 0.5f * kick[i] + 0.02f * (hasard.nextFloat() - 0.5f);
        source.sidechain.copyFrom (c, 0, boucle.kick, 0, 0, n);
    }
    return source;
}
} // namespace marelo::pairs
