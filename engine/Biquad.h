#pragma once

namespace marelo
{
/** Second-order filter section in transposed direct form II, entirely in double precision.

    A new section passes the signal unchanged (b0 = 1, everything else 0). The designs are
    Butterworth (Q = 1/sqrt 2) with the cutoff capped at 0.45 times the sample rate, so that a
    high cutoff at a low rate still gives a stable, meaningful filter.
*/
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    /** Filters one sample. */
    double traiter (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    /** Clears the state; the coefficients stay. */
    void effacer() noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
    }

    /** Designs a Butterworth low-pass at `frequence` Hz; the state is left as it is. */
    void concevoirPasseBas (double frequence, double frequenceEchantillonnage) noexcept;

    /** Designs a Butterworth high-pass at `frequence` Hz; the state is left as it is. */
    void concevoirPasseHaut (double frequence, double frequenceEchantillonnage) noexcept;

    /** Angular cutoff (radians per sample) that the designs use for `frequence`: capped at 0.45
        times the sample rate. */
    static double angle (double frequence, double frequenceEchantillonnage) noexcept;

    /** True when both sections have the same five coefficients. */
    bool memesCoefficients (const Biquad& autre) const noexcept
    {
        return b0 == autre.b0 && b1 == autre.b1 && b2 == autre.b2 && a1 == autre.a1 && a2 == autre.a2;
    }
};

/** How to carry a Butterworth section's state over a change of cutoff, as a state-variable filter
    carries its two integrators.

    A transposed direct form keeps states weighted by the coefficients: redesigned in place it reads
    them with the wrong weights and rings at many times the signal. The state-variable form of the
    same filter keeps the signal's own energy in its integrators and tolerates a moving cutoff far
    better. Mapping the state into that form under the old design and back out under the new one
    gives a section that runs exactly as before between changes and moves like a state-variable
    filter across them. One map serves every section of the same design.
*/
struct PassageEtat
{
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;

    /** The map for a section going from `de` to `a` Hz; `passeHaut` selects the design. */
    static PassageEtat entre (double de, double a, double frequenceEchantillonnage, bool passeHaut) noexcept;

    void appliquer (Biquad& b) const noexcept
    {
        const double s1 = m11 * b.s1 + m12 * b.s2;
        const double s2 = m21 * b.s1 + m22 * b.s2;
        b.s1 = s1;
        b.s2 = s2;
    }
};
} // namespace marelo
