#pragma once

#include "Biquad.h"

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

    /** Most samples ecouter takes at once. */
    static constexpr int maxPasse = 256;

    /** Listening filters over samples [debut, debut + n) of the side-chain (`nb` channels, at
        most two, may be 0), ahead of the per-sample steps; n is at most maxPasse. */
    void ecouter (const float* const* canaux, int nb, int debut, int n) noexcept;

    /** The rest of the detector for sample j of the last ecouter call (0-based in it).
        Returns the dip countdown that a hit sets, or -1 when there is no hit. */
    int echantillon (int j) noexcept;

    /** ecouter then echantillon for one sample, for callers going sample by sample. */
    int echantillon (const float* const* canaux, int nb, int j) noexcept
    {
        ecouter (canaux, nb, j, 1);
        return echantillon (0);
    }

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
    float creteBloc_ = 0.0f;

    // Envelope and arming.
    float enveloppe_ = 0.0f;
    int maintien_ = 0;
    bool arme_ = true;
    float picDepuisCoup_ = 0.0f;
    float minDepuisArmement_ = 0.0f;
    std::int64_t depuisCoup_ = std::int64_t{ 1 } << 30;
    std::vector<float> historique_;
    std::size_t posHistorique_ = 0;

    // Millisecond peaks of the high band.
    std::array<float, taillePics> pics_{};
    std::size_t posPics_ = 0;
    float picMs_ = 0.0f;
    int dansMs_ = 0;
    float reference_ = 0.0f;

    // Energy window and transient check.
    std::vector<float> fenetre_;
    std::size_t posFenetre_ = 0;
    float sommeEnergie_ = 0.0f;
    int verification_ = -1;
    float energieAvant_ = 0.0f, energieApres_ = 0.0f;
    float picVerification_ = 0.0f;
    float energieHaute_ = 0.0f;
    int compteHaut_ = 0;

    float mesure_ = 0.0f; // level meter

    // Listened level and high-band level of each sample of the pass.
    std::array<float, maxPasse> ecoute_{}, aigu_{};

    void finMilliseconde() noexcept;
    void reprendre() noexcept;
};

inline int Detecteur::echantillon (int j) noexcept
{
    const float g = ecoute_[static_cast<std::size_t> (j)];
    const float h = aigu_[static_cast<std::size_t> (j)];

    // 2. Millisecond peaks of the high band.
    picMs_ = std::max (picMs_, h);
    if (++dansMs_ >= parMs_)
        finMilliseconde();

    // 3. A click well above the recent high-band peaks.
    const bool clic = h > clicMin && h > clicSurReference * reference_;

    // 4. Instant attack, hold, then exponential release.
    if (g >= enveloppe_)
    {
        enveloppe_ = g;
        maintien_ = dureeMaintien_;
    }
    else if (maintien_ > 0)
        --maintien_;
    else
        enveloppe_ *= relache_;

    // 5, 6. Re-arm once the envelope has fallen well below the hit's peak and the spacing passed.
    ++depuisCoup_;
    if (!arme_)
    {
        picDepuisCoup_ = std::max (picDepuisCoup_, enveloppe_);
        if (depuisCoup_ >= espacement_ && enveloppe_ < reArmement * picDepuisCoup_)
        {
            minDepuisArmement_ = enveloppe_;
            arme_ = true;
        }
    }
    else
        minDepuisArmement_ = std::min (minDepuisArmement_, enveloppe_);

    // 7, 8. Level path: compare with the envelope 10 ms ago.
    const float ancienne = historique_[posHistorique_];
    historique_[posHistorique_] = enveloppe_;
    if (++posHistorique_ == historique_.size())
        posHistorique_ = 0;

    const bool parNiveau = arme_ && enveloppe_ >= seuil_ &&
                           enveloppe_ >= monteeSurMinimum * minDepuisArmement_ &&
                           enveloppe_ >= monteeSurAncienne * ancienne;

    // 9. Energy of the last 4 ms.
    const float e = g * g;
    sommeEnergie_ += e - fenetre_[posFenetre_];
    fenetre_[posFenetre_] = e;
    if (++posFenetre_ == fenetre_.size())
        posFenetre_ = 0;

    // 10. Transient path: a click is confirmed when the 4 ms after it hold at least the energy of
    // the 4 ms before, and the high band keeps sounding after its first millisecond.
    bool parTransitoire = false;
    if (verification_ < 0)
    {
        if (!ecouteAutre_ && clic && enveloppe_ >= seuil_ && depuisCoup_ >= espacement_)
        {
            verification_ = longueurEnergie_;
            energieAvant_ = std::max (sommeEnergie_, 0.0f);
            picVerification_ = h;
            energieApres_ = 0.0f;
            energieHaute_ = 0.0f;
            compteHaut_ = 0;
        }
    }
    else
    {
        energieApres_ += e;
        if (longueurEnergie_ - verification_ < premiereMs_)
            picVerification_ = std::max (picVerification_, h);
        else
        {
            ++compteHaut_;
            energieHaute_ += h * h;
        }
        if (--verification_ < 0)
            parTransitoire = energieApres_ >= energieAvant_ && enveloppe_ >= seuil_ &&
                             energieHaute_ >= static_cast<float> (std::max (compteHaut_, 1)) * tenueAigu *
                                                  (picVerification_ * picVerification_);
    }

    // 11. Hit. A transient hit was confirmed 4 ms late, so its dip starts that much earlier.
    int compteARebours = -1;
    if ((parNiveau || parTransitoire) && depuisCoup_ >= espacement_)
    {
        compteARebours =
            parNiveau ? delaiDeclenchement_ : std::max (0, delaiDeclenchement_ - longueurEnergie_);
        picDepuisCoup_ = enveloppe_;
        arme_ = false;
        depuisCoup_ = 0;
        verification_ = -1;
    }

    // 12.
    creteBloc_ = std::max (creteBloc_, g);
    return compteARebours;
}
} // namespace marelo
