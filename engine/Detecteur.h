#pragma once

#include "BiquadsQuatre.h"
#include "Paire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace marelo
{
/** Side-chain hit detector of the Sidechain mode.

    Two ways to recognise a hit: the level path (the envelope of the listened signal rises above
    the threshold, well above its recent low point and above its value 10 ms earlier, once
    re-armed) and, when listening to the kick, the transient path (a click in the band above
    1500 Hz, confirmed by the energy of the next 4 ms). The listened signal is the whole
    side-chain or its part below 200 Hz.
*/
class Detecteur
{
public:
    /** Sizes every buffer for the sample rate and resets the whole state. May allocate. */
    void preparer (double frequenceEchantillonnage);

    /** The whole state as preparer leaves it, the level meter included, at the rate in use.
        Allocates nothing. */
    void remettreAZero() noexcept;

    /** Settings for the coming block: threshold in dB and listening mode. */
    void debutBloc (float seuilDb, bool ecouteAutre) noexcept;

    /** Listens to samples [debut, debut + n) of the side-chain (`nb` channels, at most two, may be
        0) and runs the detector on each, calling suite (j, compte) for every sample j (0-based in
        the pass) with the dip countdown that a hit sets, or -1 when there is no hit. One loop: the
        listening filters' serial chains overlap the steps and the caller's own per-sample work.
        `suite` is a copyable function object holding its state by value: the loop works on a copy
        (in registers) and writes it back at the end. */
    template <typename Suite>
    void parcourir (const float* const* canaux, int nb, int debut, int n, Suite& suite) noexcept;

    /** The same for one sample, for callers going sample by sample: its countdown, or -1. */
    int echantillon (const float* const* canaux, int nb, int j) noexcept
    {
        struct Dernier
        {
            int compte = -1;
            void operator() (int, int c) noexcept { compte = c; }
        } dernier;
        parcourir (canaux, nb, j, 1, dernier);
        return dernier.compte;
    }

    /** Whether a stereo pass runs its four filter lanes in one AVX register: preparer chooses it
        when the processor has AVX. Both ways give the same bits; false forces the two-lane way, to
        compare them. */
    void choisirAvx (bool oui) noexcept { avx_ = oui && avxDisponible(); }

    /** Block end with side-chain channels present: updates the level meter and returns it in dB
        (-100 below 0.00001). */
    float finBloc() noexcept;

    /** Once per pass, after its samples: when a non-finite or absurdly loud side-chain sample got
        into the filters, the envelope or the energy sum, starts listening afresh (as after
        preparer, keeping the level meter), so that the next hits are heard. A NaN would otherwise
        stay in the filters and the running sum for good, and an infinite level in the envelope.
        Ordinary audio never triggers it. */
    void assainir() noexcept;

    /** Listened level beyond which a sample can only be a fault upstream: 60 dB above full scale.
        Below it the float energy sum keeps its precision for the ordinary levels that follow. */
    static constexpr float niveauAberrant = 1000.0f;

private:
    /** The state the per-sample steps carry from one sample to the next, held in a local for a
        whole pass: the history and energy buffers that the steps write could otherwise alias it,
        and every field would go back to memory at each sample. */
    struct Suivi
    {
        // Envelope and arming.
        float enveloppe = 0.0f;
        int maintien = 0;
        bool arme = true;
        float picDepuisCoup = 0.0f;
        float minDepuisArmement = 0.0f;
        std::int64_t depuisCoup = std::int64_t{ 1 } << 30;
        std::size_t posHistorique = 0;

        // Millisecond peaks of the high band.
        float picMs = 0.0f;
        int dansMs = 0;
        float reference = 0.0f;

        // Energy window and transient check.
        std::size_t posFenetre = 0;
        float sommeEnergie = 0.0f;
        int verification = -1;
        float energieAvant = 0.0f, energieApres = 0.0f;
        float picVerification = 0.0f;
        float energieHaute = 0.0f;
        int compteHaut = 0;

        float creteBloc = 0.0f;
    };

    static constexpr std::size_t taillePics = 48;

    // Thresholds of the per-sample steps, as ratios of levels (amplitudes) unless said otherwise.
    /** High-band level below which nothing counts as a click. */
    static constexpr float clicMin = 0.003f;
    /** A click stands this far above the recent high-band millisecond peaks. */
    static constexpr float clicSurReference = 3.0f;
    /** The detector re-arms once the envelope has fallen below this part of the hit's peak. */
    static constexpr float reArmement = 0.6f;
    /** The level path wants the envelope this far above its low point since re-arming... */
    static constexpr float monteeSurMinimum = 1.5f;
    /** ...and this far above its value 10 ms earlier. */
    static constexpr float monteeSurAncienne = 1.4f;
    /** A transient holds when the high band's mean energy after the first millisecond is at least
        this part of the click's peak energy (a level of 3 % of the peak). */
    static constexpr float tenueAigu = 0.0009f;

    std::array<Biquad, 2> filtresBas_{}, filtresHauts_{};

    // Sample-rate dependent lengths and coefficients.
    int dureeMaintien_ = 0;
    float relache_ = 0.0f;
    int parMs_ = 1;
    int longueurEnergie_ = 1; // 4 ms window, also the length of a transient check
    int premiereMs_ = 1;
    int delaiDeclenchement_ = 0;

    double fe_ = 48000.0;

    // Per-block settings.
    float seuil_ = 0.0f;
    std::int64_t espacement_ = 0;
    bool ecouteAutre_ = false;

    Suivi suivi_;
    std::vector<float> historique_;            // envelope over the last 10 ms
    std::array<float, 2 * taillePics> pics_{}; // millisecond peaks of the high band, twice over
    std::size_t posPics_ = 0;
    std::vector<float> fenetre_; // energy of the last 4 ms

    float mesure_ = 0.0f; // level meter
    bool avx_ = false;

    /** Stores a millisecond's high-band peak and returns the new reference: the largest of the
        peaks before the three newest. */
    float finMilliseconde (float pic) noexcept;
    void reprendre() noexcept;

    /** The rings the steps write, taken once per pass: read through the vectors, their addresses
        and sizes would be loaded again after every store. */
    struct Anneaux
    {
        float* historique;
        std::size_t tailleHistorique;
        float* fenetre;
        std::size_t tailleFenetre;
    };

    /** The per-sample steps for one sample whose listened level is g and high-band level h. */
    int etape (Suivi& s, const Anneaux& a, float g, float h) noexcept;

    /** The pass over two side-chain channels, filters in two lanes... */
    template <typename Suite>
    void parcourirStereo (Suivi& s, const Anneaux& a, const float* g, const float* d, int n,
                          Suite& suite) noexcept;
#if MARELO_AVX
    /** ...or in four, the same loop compiled for AVX. */
    template <typename Suite>
    MARELO_CIBLE_AVX void parcourirStereoAvx (Suivi& s, const Anneaux& a, const float* g, const float* d,
                                              int n, Suite& suite) noexcept;
#endif
};

inline int Detecteur::etape (Suivi& s, const Anneaux& a, float g, float h) noexcept
{
    // 2. Millisecond peaks of the high band.
    s.picMs = std::max (s.picMs, h);
    if (++s.dansMs >= parMs_)
    {
        s.reference = finMilliseconde (s.picMs);
        s.picMs = 0.0f;
        s.dansMs = 0;
    }

    // 3. A click well above the recent high-band peaks.
    const bool clic = h > clicMin && h > clicSurReference * s.reference;

    // 4. Instant attack, hold, then exponential release.
    if (g >= s.enveloppe)
    {
        s.enveloppe = g;
        s.maintien = dureeMaintien_;
    }
    else if (s.maintien > 0)
        --s.maintien;
    else
        s.enveloppe *= relache_;

    // 5, 6. Re-arm once the envelope has fallen well below the hit's peak and the spacing passed.
    ++s.depuisCoup;
    if (!s.arme)
    {
        s.picDepuisCoup = std::max (s.picDepuisCoup, s.enveloppe);
        if (s.depuisCoup >= espacement_ && s.enveloppe < reArmement * s.picDepuisCoup)
        {
            s.minDepuisArmement = s.enveloppe;
            s.arme = true;
        }
    }
    else
        s.minDepuisArmement = std::min (s.minDepuisArmement, s.enveloppe);

    // 7, 8. Level path: compare with the envelope 10 ms ago.
    const float ancienne = a.historique[s.posHistorique];
    a.historique[s.posHistorique] = s.enveloppe;
    if (++s.posHistorique == a.tailleHistorique)
        s.posHistorique = 0;

    const bool parNiveau = s.arme && s.enveloppe >= seuil_ &&
                           s.enveloppe >= monteeSurMinimum * s.minDepuisArmement &&
                           s.enveloppe >= monteeSurAncienne * ancienne;

    // 9. Energy of the last 4 ms.
    const float e = g * g;
    s.sommeEnergie += e - a.fenetre[s.posFenetre];
    a.fenetre[s.posFenetre] = e;
    if (++s.posFenetre == a.tailleFenetre)
        s.posFenetre = 0;

    // 10. Transient path: a click is confirmed when the 4 ms after it hold at least the energy of
    // the 4 ms before, and the high band keeps sounding after its first millisecond.
    bool parTransitoire = false;
    if (s.verification < 0)
    {
        if (!ecouteAutre_ && clic && s.enveloppe >= seuil_ && s.depuisCoup >= espacement_)
        {
            s.verification = longueurEnergie_;
            s.energieAvant = std::max (s.sommeEnergie, 0.0f);
            s.picVerification = h;
            s.energieApres = 0.0f;
            s.energieHaute = 0.0f;
            s.compteHaut = 0;
        }
    }
    else
    {
        s.energieApres += e;
        if (longueurEnergie_ - s.verification < premiereMs_)
            s.picVerification = std::max (s.picVerification, h);
        else
        {
            ++s.compteHaut;
            s.energieHaute += h * h;
        }
        if (--s.verification < 0)
            parTransitoire = s.energieApres >= s.energieAvant && s.enveloppe >= seuil_ &&
                             s.energieHaute >= static_cast<float> (std::max (s.compteHaut, 1)) * tenueAigu *
                                                   (s.picVerification * s.picVerification);
    }

    // 11. Hit. A transient hit was confirmed 4 ms late, so its dip starts that much earlier.
    int compteARebours = -1;
    if ((parNiveau || parTransitoire) && s.depuisCoup >= espacement_)
    {
        compteARebours =
            parNiveau ? delaiDeclenchement_ : std::max (0, delaiDeclenchement_ - longueurEnergie_);
        s.picDepuisCoup = s.enveloppe;
        s.arme = false;
        s.depuisCoup = 0;
        s.verification = -1;
    }

    // 12.
    s.creteBloc = std::max (s.creteBloc, g);
    return compteARebours;
}

template <typename Suite>
void Detecteur::parcourir (const float* const* canaux, int nb, int debut, int n, Suite& appelant) noexcept
{
    Suivi s = suivi_;
    Suite suite = appelant;
    const Anneaux a{ historique_.data(), historique_.size(), fenetre_.data(), fenetre_.size() };

    // 1. The low-pass always runs so that switching the listening mode finds it settled. The
    // listened value is the largest over the channels, as is the high-band value.
    if (nb >= 2)
    {
#if MARELO_AVX
        if (avx_)
            parcourirStereoAvx (s, a, canaux[0] + debut, canaux[1] + debut, n, suite);
        else
#endif
            parcourirStereo (s, a, canaux[0] + debut, canaux[1] + debut, n, suite);
    }
    else if (nb == 1)
    {
        const float* const x = canaux[0] + debut;
        for (int j = 0; j < n; ++j)
        {
            const double v = x[j];
            const double b = filtresBas_[0].traiter (v);
            const double h = filtresHauts_[0].traiter (v);
            suite (j, etape (s, a, static_cast<float> (std::fabs (ecouteAutre_ ? v : b)),
                             static_cast<float> (std::fabs (h))));
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
            suite (j, etape (s, a, 0.0f, 0.0f));
    }

    suivi_ = s;
    appelant = suite;
}

template <typename Suite>
void Detecteur::parcourirStereo (Suivi& s, const Anneaux& a, const float* g, const float* d, int n,
                                 Suite& suite) noexcept
{
    BiquadPaire bas (filtresBas_[0], filtresBas_[1]);
    BiquadPaire haut (filtresHauts_[0], filtresHauts_[1]);
    for (int j = 0; j < n; ++j)
    {
        const Paire x = Paire::de (g[j], d[j]);
        const Paire b = bas.traiter (x);
        const Paire h = haut.traiter (x);
        const Paire e = ecouteAutre_ ? x : b;
        suite (j, etape (s, a, static_cast<float> (std::max (std::fabs (e.bas()), std::fabs (e.haut()))),
                         static_cast<float> (std::max (std::fabs (h.bas()), std::fabs (h.haut())))));
    }
    bas.rendre (filtresBas_[0], filtresBas_[1]);
    haut.rendre (filtresHauts_[0], filtresHauts_[1]);
}

#if MARELO_AVX
template <typename Suite>
MARELO_CIBLE_AVX void Detecteur::parcourirStereoAvx (Suivi& s, const Anneaux& a, const float* g,
                                                     const float* d, int n, Suite& suite) noexcept
{
    // The low and high filters' serial chains share one register: the loop is bound by one chain
    // instead of two, and the steps and the caller's work fill the gaps. The caller's state is
    // copied in, as this separate function would otherwise reach it through memory.
    Suivi ici = s;
    Suite suiteIci = suite;
    BiquadsQuatre filtres (filtresBas_.data(), filtresHauts_.data());
    for (int j = 0; j < n; ++j)
    {
        const auto niveaux = filtres.traiter (g[j], d[j], ecouteAutre_);
        suiteIci (j, etape (ici, a, niveaux.premier, niveaux.second));
    }
    filtres.rendre (filtresBas_.data(), filtresHauts_.data());
    s = ici;
    suite = suiteIci;
}
#endif
} // namespace marelo
