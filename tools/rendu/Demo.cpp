/*
 * Synthesises the demo's sounds: a held stereo chord and a mono kick on every beat. genererBoucle
 * sizes both buffers from one sample count, so they have equal length, then fills them. Samples
 * are computed from their index alone, with no random part, so the same arguments give the same
 * loop.
 */
#include "Demo.h"

#include <cmath>

namespace marelo::rendu
{
namespace
{
    constexpr double deuxPi = 2.0 * juce::MathConstants<double>::pi;

    void remplirAccord (juce::AudioBuffer<float>& tampon, double taux)
    {
        // A3, C4, E4, A4 with two harmonics each; the right channel is detuned a little for width.
        const double notes[] = { 220.0, 261.63, 329.63, 440.0 };
        // In hertz, added to every note: none on the left, 0.7 on the right.
        const double desaccord[] = { 0.0, 0.7 };
        const int n = tampon.getNumSamples();
        // A 20 ms fade, 960 samples at 48000 Hz; it divides below, so it must not be zero.
        const int fondu = static_cast<int> (0.02 * taux);

        for (int c = 0; c < 2; ++c)
        {
            auto* s = tampon.getWritePointer (c);
            for (int i = 0; i < n; ++i)
            {
                const double t = i / taux;
                double v = 0.0;
                for (double f : notes)
                {
                    const double w = deuxPi * (f + desaccord[c]) * t;
                    v += std::sin (w) + 0.3 * std::sin (2.0 * w) + 0.12 * std::sin (3.0 * w);
                }
                // The distance to the nearer end drives both fades: 0 on the first and last
                // samples, 0.5 at sample 480 at 48000 Hz.
                const double enveloppe =
                    juce::jmin (1.0, juce::jmin (i, n - 1 - i) / static_cast<double> (fondu));
                // Four notes of at most 1.42 each, times 0.11, stay under 0.63, so the chord
                // cannot clip.
                s[i] = static_cast<float> (0.11 * v * enveloppe);
            }
        }
    }

    void remplirKick (juce::AudioBuffer<float>& tampon, double taux, double bpm)
    {
        auto* s = tampon.getWritePointer (0);
        const int n = tampon.getNumSamples();
        const double battement = 60.0 / bpm;

        for (int i = 0; i < n; ++i)
        {
            // Time since the last beat; at 120 BPM it restarts every 0.5 s.
            const double t = std::fmod (i / taux, battement);
            // Pitch falls from 150 Hz to 50 Hz; the phase is the integral of that frequency.
            const double phase = deuxPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp (-t / 0.03)));
            const double enveloppe = t < 0.3 ? std::exp (-t / 0.08) : 0.0;
            s[i] = static_cast<float> (0.9 * enveloppe * std::sin (phase));
        }
    }
} // namespace

BoucleDemo genererBoucle (double taux, double bpm, int mesures)
{
    // Four beats per bar: two bars at 120 BPM and 48000 Hz give 192000 samples. The tempo must be
    // above zero.
    const int n = static_cast<int> (std::lround (mesures * 4 * 60.0 / bpm * taux));

    BoucleDemo boucle;
    boucle.accord.setSize (2, n);
    boucle.kick.setSize (1, n);
    remplirAccord (boucle.accord, taux);
    remplirKick (boucle.kick, taux, bpm);
    return boucle;
}
} // namespace marelo::rendu
