#pragma once

#include "Biquad.h"

#include <algorithm>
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

    An edge in use that moves glides to its new value instead of jumping: its crossovers are
    redesigned every `intervalleGlissement` seconds on the way, in log frequency. A recursive section
    whose coefficients jump reads states built for the old design and rings at many times the signal;
    small steps, with the states carried over as a state-variable filter carries them (PassageEtat),
    keep a moving edge within a fifth of the signal's level. The glide is slower in octaves low down,
    where a crossover that moves fast past a tone leaves the most of it behind in its states. Edges at
    rest never pay for it: their blocks run exactly as before.
*/
class SeparateurBande
{
public:
    static constexpr int nbSections = 12;

    /** Clears every state, designs the crossovers for 150 Hz and 2000 Hz and forgets which edges
        were active. May be called at any time outside the audio thread. */
    void preparer (double frequenceEchantillonnage) noexcept;

    /** Block start: works out which edges are in use and where they are going. An edge in use
        that moved by more than 0.01 Hz starts (or turns) a glide; its first step is designed at
        once. An edge that opens stays in use while it glides out to the end of its range; one that
        comes back into use starts there, from fresh states (nothing left from an earlier use
        reaches the output), and glides in.
        With `aussitot` (no sound has gone through since preparer) there is nothing to glide from:
        the edges asked for are designed where they are, from cleared states, and the others leave
        use at once, as if the settings had always been these. */
    void debutBloc (bool bande, float bas, float haut, bool aussitot = false) noexcept;

    /** Time a glide takes over the lower edge's whole range (20 Hz to 10 kHz); any other glide is
        shorter. Its speed in octaves per second grows as the edge's frequency to this power. */
    static constexpr double dureeGlissement = 0.09;
    static constexpr double exposantGlissement = 0.75;

    /** Time between two redesigns of a gliding edge, in seconds. */
    static constexpr double intervalleGlissement = 0.000125;

    /** True while an edge in use has not reached its value yet. */
    bool glisse() const noexcept { return glisse_; }

    /** True when at least one edge is in use this block (set, or gliding out to open): the gain
        then goes to the band only. */
    bool actif() const noexcept { return basActif_ || hautActif_; }
    bool basActif() const noexcept { return basActif_; }
    bool hautActif() const noexcept { return hautActif_; }

    /** Edges the crossovers are currently designed for, in Hz (on their way while gliding). */
    double bordBas() const noexcept { return dernierBas_; }
    double bordHaut() const noexcept { return dernierHaut_; }

    /** Section `index` (0..11) of channel `canal` (0..1). */
    const Biquad& section (int canal, int index) const noexcept
    {
        return sections_[static_cast<std::size_t> (canal)][static_cast<std::size_t> (index)];
    }

    /** One sample of channel `canal`: the band times `gain` plus the other bands, in double. */
    float traiter (int canal, float x, float gain) noexcept;

    /** Channel 0 over `nb` samples, `gains` per sample, gliding edges moved on as they go. */
    void traiterMono (const float* entree, float* sortie, const float* gains, int nb) noexcept;

    /** Both channels over `nb` samples, `gains` per sample; the same results as traiterMono on
        each channel, computed two channels at a time. */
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
    double dernierBas_ = 0.0, dernierHaut_ = 0.0; // designed
    double cibleBas_ = 0.0, cibleHaut_ = 0.0;     // where a glide is going
    bool basActif_ = false, hautActif_ = false;
    bool basEtaitActif_ = false, hautEtaitActif_ = false;
    bool glisse_ = false;
    bool amorcerHaut_ = false; // the upper crossover came into use: warm it with the next sample
    int echantillonsParPas_ = 1;
    int restantPas_ = 0;      // samples left before the next glide step
    double vitesseLog_ = 0.0; // glide speed per step, in natural log of the frequency, at 1 Hz

    void concevoirBas (double bas, bool glisser = false) noexcept;
    void concevoirHaut (double haut, bool glisser = false) noexcept;
    void avancerGlissement() noexcept;
    void amorcerHaut (int canal, float x) noexcept;
    double approcher (double courant, double cible) const noexcept;
    template <typename Troncon>
    void parTroncons (int nb, Troncon&& troncon) noexcept;
    static void effacer (Sections& s, int premiere, int derniere) noexcept;
};

/** Runs `troncon (debut, nb)` over the block, cut where a gliding edge takes its next step. */
template <typename Troncon>
void SeparateurBande::parTroncons (int nb, Troncon&& troncon) noexcept
{
    for (int j = 0; j < nb;)
    {
        if (glisse_ && restantPas_ == 0)
            avancerGlissement();
        const int n = glisse_ ? std::min (nb - j, restantPas_) : nb - j;
        troncon (j, n);
        if (glisse_)
            restantPas_ -= n;
        j += n;
    }
}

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
