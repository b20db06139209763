#include "Moteur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace marelo
{
/** What one pass over up to tailleTampon samples needs, fixed for the whole block. */
struct Moteur::Passe
{
    const TableForme& table;
    float profondeur;
    double increment;
    const float* const* sidechain;
    int nbSidechain;
    int debut; // first sample of the pass within the block
    int nb;    // samples in the pass
    float minimum;
};

namespace
{
    /** x * g under a dip (g < 1), x itself bit for bit otherwise (a product by 1 would flush a
        denormal with the denormals guard on). The product is always taken and one of the two kept
        by a mask: a multiply under a condition is not turned into a select by the compiler (it
        could trap), and the loop it sits in would not vectorise. */
    inline float attenuer (float x, float g) noexcept
    {
        const float produit = x * g;
        std::uint32_t bitsProduit = 0, bitsX = 0;
        std::memcpy (&bitsProduit, &produit, sizeof produit);
        std::memcpy (&bitsX, &x, sizeof x);
        const std::uint32_t masque = 0u - static_cast<std::uint32_t> (std::isless (g, 1.0f));
        const std::uint32_t bits = (bitsProduit & masque) | (bitsX & ~masque);
        float resultat = 0.0f;
        std::memcpy (&resultat, &bits, sizeof bits);
        return resultat;
    }

    /** The gain a dip at level `niv` (0 at its deepest, 1 at rest) applies at this depth. */
    inline float gainDuCreux (float niv, float profondeur) noexcept
    {
        return 1.0f - (1.0f - niv) * profondeur;
    }

    template <int forme>
    float niveau (const TableForme& table, float x) noexcept
    {
        if constexpr (forme == indexPerso)
            return lireTable (table, x);
        else
            return valeurForme (forme, x);
    }

    /** The dip's follower in Sidechain mode, called for every sample with the countdown that a
        hit sets (-1 without one). Its state is held by value, which lets the detector's loop keep
        a copy in registers: reached through references, the gain's serial chain went through
        memory at every sample. */
    template <int forme>
    struct SuiviCreux
    {
        const TableForme* table;
        float profondeur;
        double increment;
        float coefficient;
        float* gains;
        std::atomic<int>* coups;

        double progression;
        int compteARebours;
        float gain;
        float minimum;

        void operator() (int j, int declenche) noexcept
        {
            if (declenche >= 0)
            {
                compteARebours = declenche;
                coups->fetch_add (1);
            }

            // A countdown of n starts the dip n samples after the hit, also over a running dip.
            if (compteARebours >= 0 && compteARebours-- == 0)
                progression = 0.0;

            float cible = 1.0f;
            if (progression < 1.0)
            {
                const float niv = niveau<forme> (*table, static_cast<float> (progression));
                progression += increment;
                cible = gainDuCreux (niv, profondeur);
            }

            gain = gain + (cible - gain) * coefficient;
            gains[j] = gain;
            minimum = std::min (minimum, gain);
        }
    };
} // namespace

Moteur::Moteur()
    : echange_ (construireTable (pointsParDefaut()))
{
}

void Moteur::preparer (double fe)
{
    fe_ = fe > 1000.0 ? fe : 48000.0;

    anticipation_ = static_cast<int> (std::lround (anticipationSecondes * fe_));
    for (auto& ligne : lignes_)
        ligne.assign (static_cast<std::size_t> (std::max (1, anticipation_)), 0.0f);

    detecteur_.preparer (fe_);
    coefficientLissage_ = static_cast<float> (1.0 - std::exp (-1.0 / (0.0012 * fe_)));
    dureeAnticipation.store (anticipation_ / fe_);

    remettreAZero();
}

void Moteur::remettreAZero() noexcept
{
    phaseCycle_ = 0.0;
    progressionCreux_ = 1.0;
    compteAReboursCreux_ = -1;
    depart_ = true;

    for (auto& ligne : lignes_)
        std::fill (ligne.begin(), ligne.end(), 0.0f);
    positionLigne_ = 0;

    detecteur_.remettreAZero();
    gainLisse_ = 1.0f;
    // Its designs go back to those of a fresh start too, as an edge glides from them.
    separateur_.preparer (fe_);

    phaseAffichee.store (0.0f);
    gainMin.store (1.0f);
    niveauDb.store (-100.0f);
    sidechainPresente.store (false);
}

double Moteur::tempsParCycle (int vitesse, bool ternaire) noexcept
{
    constexpr double temps[nombreVitesses] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
    const double t = temps[std::clamp (vitesse, 0, nombreVitesses - 1)];
    return ternaire ? t * 2.0 / 3.0 : t;
}

void Moteur::definirTable (const std::vector<PointForme>& points)
{
    echange_.publier (construireTable (points));
}

void Moteur::traiter (float* const* principaux, int nbPrincipaux, const float* const* sidechain,
                      int nbSidechain, int nbEchantillons, const Reglages& r, const Hote& hote) noexcept
{
    // Without main channels (none given, or a null list) the clock, detector and read-outs still run.
    const int nbCanaux = principaux != nullptr ? std::clamp (nbPrincipaux, 0, 2) : 0;
    const int nbSc = sidechain != nullptr ? std::clamp (nbSidechain, 0, 2) : 0;

    const float profondeur = std::clamp (r.quantite / 100.0f, 0.0f, 1.0f);
    const int forme = std::clamp (r.forme, 0, indexPerso);

    if (hote.positionConnue && hote.bpm > 20.0 && hote.bpm < 400.0)
        bpmMoteur_ = hote.bpm;

    const double temps = tempsParCycle (r.vitesse, r.ternaire);

    // The dip is heard `anticipation` late, less 3 ms of deliberate lead, so the phase is moved
    // back by that much to land the dips on the host's beats; a position of the audio leaving the
    // plug-in is already `anticipation` back. A non-finite position (or one too large for the cycle
    // count) is no position: the phase runs on instead of turning NaN.
    if (!r.modeSidechain && hote.positionConnue && hote.enLecture)
    {
        const double retard = (hote.positionEnSortie ? 0.0 : anticipation_ / fe_) - 0.003;
        const double d = (hote.ppq - retard * bpmMoteur_ / 60.0) / temps;
        if (std::isfinite (d))
            phaseCycle_ = d - std::floor (d);
    }

    separateur_.debutBloc (r.bande, r.bas, r.haut, depart_);
    detecteur_.debutBloc (r.seuil, r.ecouteAutre);

    Passe passe{
        echange_.acquerir(), profondeur, bpmMoteur_ / 60.0 / fe_ / temps, sidechain, nbSc, 0, 0, 1.0f
    };

    // One loop per shape and mode, so that the per-sample path has no shape dispatch.
    using Boucle = void (Moteur::*) (Passe&) noexcept;
    static constexpr Boucle tempo[] = { &Moteur::gainsTempo<0>,         &Moteur::gainsTempo<1>,
                                        &Moteur::gainsTempo<2>,         &Moteur::gainsTempo<3>,
                                        &Moteur::gainsTempo<4>,         &Moteur::gainsTempo<5>,
                                        &Moteur::gainsTempo<indexPerso> };
    static constexpr Boucle declenche[] = { &Moteur::gainsSidechain<0>,         &Moteur::gainsSidechain<1>,
                                            &Moteur::gainsSidechain<2>,         &Moteur::gainsSidechain<3>,
                                            &Moteur::gainsSidechain<4>,         &Moteur::gainsSidechain<5>,
                                            &Moteur::gainsSidechain<indexPerso> };
    const Boucle boucle = (r.modeSidechain ? declenche : tempo)[forme];

    for (int debut = 0; debut < nbEchantillons; debut += tailleTampon)
    {
        passe.debut = debut;
        passe.nb = std::min (tailleTampon, nbEchantillons - debut);

        (this->*boucle) (passe);

        appliquer (principaux, nbCanaux, debut, passe.nb);

        const int longueur = static_cast<int> (lignes_[0].size());
        positionLigne_ = (positionLigne_ + passe.nb) % longueur;
    }

    // A single-precision follower stalls a few millionths below its target; settling it exactly
    // lets an idle engine pass audio bit for bit. The window covers the stall up to well above
    // 384 kHz.
    if (gainLisse_ > 0.99998f && gainLisse_ < 1.00002f)
        gainLisse_ = 1.0f;
    // Only a non-finite depth from the host can get here; the next block starts from no dip.
    else if (!std::isfinite (gainLisse_))
        gainLisse_ = 1.0f;

    if (nbEchantillons > 0)
        depart_ = false;

    gainMin.store (passe.minimum);
    if (r.modeSidechain)
        phaseAffichee.store (progressionCreux_ < 1.0 ? static_cast<float> (progressionCreux_) : -1.0f);
    else
        phaseAffichee.store (static_cast<float> (phaseCycle_));
    niveauDb.store (r.modeSidechain && nbSc > 0 ? detecteur_.finBloc() : -100.0f);
    sidechainPresente.store (nbSc > 0);
}

template <int forme>
void Moteur::gainsTempo (Passe& passe) noexcept
{
    // Shape and smoothing in one loop: the shape work of the next samples overlaps the serial
    // smoothing chain (measured faster than two separate loops).
    double phase = phaseCycle_;
    float gain = gainLisse_;
    float minimum = passe.minimum;
    const float coefficient = coefficientLissage_;

    // At the start the gain is where the dip is, rather than gliding in from no dip.
    if (depart_ && passe.debut == 0 && passe.nb > 0)
        gain = gainDuCreux (niveau<forme> (passe.table, static_cast<float> (phase)), passe.profondeur);

    for (int j = 0; j < passe.nb; ++j)
    {
        const float niv = niveau<forme> (passe.table, static_cast<float> (phase));
        phase += passe.increment;
        const float cible = gainDuCreux (niv, passe.profondeur);
        if (phase >= 1.0)
            phase -= 1.0;

        gain = gain + (cible - gain) * coefficient;
        gains_[static_cast<std::size_t> (j)] = gain;
        minimum = std::min (minimum, gain);
    }

    phaseCycle_ = phase;
    gainLisse_ = gain;
    passe.minimum = minimum;
}

template <int forme>
void Moteur::gainsSidechain (Passe& passe) noexcept
{
    // The gain follows the detector sample by sample, inside the detector's own loop.
    SuiviCreux<forme> suivre;
    suivre.table = &passe.table;
    suivre.profondeur = passe.profondeur;
    suivre.increment = passe.increment;
    suivre.coefficient = coefficientLissage_;
    suivre.gains = gains_.data();
    suivre.coups = &coups;
    suivre.progression = progressionCreux_;
    suivre.compteARebours = compteAReboursCreux_;
    suivre.gain = gainLisse_;
    suivre.minimum = passe.minimum;
    detecteur_.parcourir (passe.sidechain, passe.nbSidechain, passe.debut, passe.nb, suivre);

    progressionCreux_ = suivre.progression;
    compteAReboursCreux_ = suivre.compteARebours;
    gainLisse_ = suivre.gain;
    passe.minimum = suivre.minimum;

    detecteur_.assainir();
}

void Moteur::retarder (float* canal, std::vector<float>& ligne, float* retardes, int nb) noexcept
{
    float* const l = ligne.data();
    const int longueur = static_cast<int> (ligne.size());
    int p = positionLigne_;
    for (int j = 0; j < nb; ++j)
    {
        retardes[j] = l[p];
        l[p] = canal[j];
        if (++p == longueur)
            p = 0;
    }
}

void Moteur::appliquer (float* const* canaux, int nbCanaux, int debut, int nb) noexcept
{
    if (separateur_.actif() && nbCanaux > 0)
    {
        float* const g = canaux[0] + debut;
        retarder (g, lignes_[0], retardes_[0].data(), nb);
        if (nbCanaux == 2)
        {
            float* const d = canaux[1] + debut;
            retarder (d, lignes_[1], retardes_[1].data(), nb);
            separateur_.traiterStereo (retardes_[0].data(), retardes_[1].data(), g, d, gains_.data(), nb);
        }
        else
            separateur_.traiterMono (retardes_[0].data(), g, gains_.data(), nb);
        separateur_.assainir();
        return;
    }

    for (int c = 0; c < nbCanaux; ++c)
    {
        float* const x = canaux[c] + debut;
        float* const l = lignes_[static_cast<std::size_t> (c)].data();
        const int longueur = static_cast<int> (lignes_[0].size());

        // The line is walked in contiguous runs so that the loop body stays free of the wrap test.
        int p = positionLigne_;
        for (int j = 0; j < nb;)
        {
            const int run = std::min (nb - j, longueur - p);
            for (int k = 0; k < run; ++k)
            {
                const float retarde = l[p + k];
                l[p + k] = x[j + k];
                x[j + k] = attenuer (retarde, gains_[static_cast<std::size_t> (j + k)]);
            }
            j += run;
            p += run;
            if (p == longueur)
                p = 0;
        }
    }
}
} // namespace marelo
