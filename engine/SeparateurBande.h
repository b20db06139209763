#pragma once

#include "Biquad.h"

#include <array>
#include <cstddef>

namespace marelo
{
/** Splits a channel into low, middle and high bands with 4th-order Linkwitz-Riley crossovers
    (two identical Butterworth sections per filter) so that only the middle band takes the gain.

    An edge at the end of its range is open: the band then reaches the lowest or the highest
    frequencies and that crossover is not run. Each channel has twelve sections, in pairs:
    0-1 low-pass and 2-3 high-pass at the lower edge, 4-5 low-pass and 6-7 high-pass at the upper
    edge, 8-9 and 10-11 the same upper crossover run on the low band to match its phase.
*/
class SeparateurBande
{
public:
    static constexpr int nbSections = 12;

    /** Clears every state, designs the crossovers for 150 Hz and 2000 Hz and forgets which edges
        were active. May be called at any time outside the audio thread. */
    void preparer (double frequenceEchantillonnage) noexcept;

    /** Block start: works out which edges are active, redesigns the crossovers when an edge in
        use moved by more than 0.01 Hz, and clears the states of crossovers that come back into
        use, so nothing left from an earlier use reaches the output. */
    void debutBloc (bool bande, float bas, float haut) noexcept;

    /** True when at least one edge is active this block: the gain then goes to the band only. */
    bool actif() const noexcept { return basActif_ || hautActif_; }
    bool basActif() const noexcept { return basActif_; }
    bool hautActif() const noexcept { return hautActif_; }

    /** Edges the crossovers are currently designed for, in Hz. */
    double bordBas() const noexcept { return dernierBas_; }
    double bordHaut() const noexcept { return dernierHaut_; }

    /** Section `index` (0..11) of channel `canal` (0..1). */
    const Biquad& section (int canal, int index) const noexcept
    {
        return sections_[static_cast<std::size_t> (canal)][static_cast<std::size_t> (index)];
    }

    /** One sample of channel `canal`: the band times `gain` plus the other bands, in double. */
    float traiter (int canal, float x, float gain) noexcept;

    /** Both channels over `nb` samples, `gains` per sample; the same results as traiter called
        per sample and channel, computed two channels at a time. */
    void traiterStereo (const float* entreeG, const float* entreeD, float* sortieG, float* sortieD,
                        const float* gains, int nb) noexcept;

    /** Once per pass, after its samples: clears the sections of a channel whose states went
        non-finite or absurdly large, which only a faulty input (NaN, infinity, a sample far above
        full scale) can cause. A NaN would otherwise stay in the recursive states for good, and a
        huge sample would ring at that scale for up to a second. */
    void assainir() noexcept;

    /** Sum of a channel's state magnitudes beyond which the states are a fault: audio keeps it
        near twenty times its peak, so only a signal some 90 dB above full scale gets there. */
    static constexpr double etatsAberrants = 1.0e6;

private:
    using Sections = std::array<Biquad, nbSections>;

    std::array<Sections, 2> sections_{};
    double fe_ = 48000.0;
    double dernierBas_ = 0.0, dernierHaut_ = 0.0;
    bool basActif_ = false, hautActif_ = false;
    bool basEtaitActif_ = false, hautEtaitActif_ = false;

    void concevoir (double bas, double haut) noexcept;
    static void effacer (Sections& s, int premiere, int derniere) noexcept;
};

inline float SeparateurBande::traiter (int canal, float x, float gain) noexcept
{
    Sections& s = sections_[static_cast<std::size_t> (canal)];
    const double entree = x;

    double bas = 0.0, reste = entree;
    if (basActif_)
    {
        bas = s[1].traiter (s[0].traiter (entree));
        reste = s[3].traiter (s[2].traiter (entree));
    }

    double haut = 0.0, bande = reste;
    if (hautActif_)
    {
        bande = s[5].traiter (s[4].traiter (reste));
        haut = s[7].traiter (s[6].traiter (reste));
        if (basActif_)
            bas = s[9].traiter (s[8].traiter (bas)) + s[11].traiter (s[10].traiter (bas));
    }

    return static_cast<float> (static_cast<double> (gain) * bande + bas + haut);
}
} // namespace marelo
