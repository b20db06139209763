/*
 * Splits audio into a low band, a middle band that takes the gain and a high band, then sums them
 * again, while either edge may be moving. In a block, debutBloc goes first: it decides which edges
 * run, sets their targets and may take a first glide step. traiterMono or traiterStereo then works
 * through pieces of constant design, with avancerGlissement redesigning the filters between
 * pieces. Filter states, designed edges and the step countdown carry over from block to block, so
 * preparer has to come before the first block and after a change of sample rate.
 */
#include "SeparateurBande.h"

#include "BordsBande.h"
#include "Paire.h"

#include <algorithm>
#include <cmath>

namespace marelo
{
void SeparateurBande::preparer (double fe) noexcept
{
    fe_ = fe;
    for (auto& canal : sections_)
        effacer (canal, 0, nbSections - 1);
    // Targets and designed edges start out equal, so no glide is pending.
    cibleBas_ = 150.0;
    cibleHaut_ = 2000.0;
    concevoirBas (cibleBas_);
    concevoirHaut (cibleHaut_);
    basEtaitActif_ = hautEtaitActif_ = false;
    basActif_ = hautActif_ = false;

    // At 48000 Hz this gives 0.000125 * 48000 = 6 samples. The floor of 1 matters at very low
    // rates: with 0, parTroncons would get pieces of no samples during a glide and never advance.
    echantillonsParPas_ = std::max (1, static_cast<int> (std::lround (intervalleGlissement * fe_)));
    // d(ln f)/dt = v f^e, integrated over the lower edge's range in dureeGlissement.
    constexpr double e = exposantGlissement;
    // Solving for the time gives (min^-e - max^-e) / (e v); setting that to dureeGlissement gives
    // v. For 20 Hz to 10 kHz, v = (0.1057 - 0.001) / (0.75 * 0.09), about 1.55.
    const double v = (std::pow (double (bords::basMin), -e) - std::pow (double (bords::basMax), -e)) /
                     (e * dureeGlissement);
    // Uses the rounded step length, so the glide keeps its speed in real time whatever the
    // rounding did.
    vitesseLog_ = v * echantillonsParPas_ / fe_;
    glisse_ = false;
    restantPas_ = 0;
}

void SeparateurBande::debutBloc (bool bande, float basHz, float hautHz, bool aussitot) noexcept
{
    const bool basDemande = bande && !bords::basOuvert (basHz);
    const bool hautDemande = bande && !bords::hautOuvert (hautHz);

    // An edge that opens stays in use while it glides out to the end of its range, where its
    // crossover is all but transparent, so that leaving it out is no jump.
    constexpr double basOuvert = bords::basMin, hautOuvert = bords::hautMax;
    // The exact comparison works because approcher returns the target itself on its last step. An
    // edge that gets there in mid-block still runs until the next debutBloc drops it.
    basActif_ = basDemande || (!aussitot && basEtaitActif_ && dernierBas_ != basOuvert);
    hautActif_ = hautDemande || (!aussitot && hautEtaitActif_ && dernierHaut_ != hautOuvert);

    if (basActif_ || hautActif_)
    {
        constexpr double basMin = bords::basMin, basMax = bords::basMax;
        constexpr double hautMin = bords::hautMin, hautMax = bords::hautMax;
        const double bas =
            basDemande ? std::min (std::max (static_cast<double> (basHz), basMin), basMax) : basOuvert;
        // With the lower edge in use, the upper one is held at least rapportMin times above the
        // lower target. The outer min comes last, so hautMax wins if the two limits conflict.
        const double haut = hautDemande ? std::min (std::max (static_cast<double> (hautHz),
                                                              basActif_ ? bords::rapportMin * bas : hautMin),
                                                    hautMax)
                                        : hautOuvert;

        if (aussitot || std::fabs (bas - cibleBas_) > 0.01 || std::fabs (haut - cibleHaut_) > 0.01)
        {
            cibleBas_ = bas;
            cibleHaut_ = haut;
        }

        if (aussitot)
        {
            // Nothing has gone through the crossovers since they were cleared: cleared states are
            // exactly those of crossovers that have always been at these edges.
            if (basActif_)
                concevoirBas (cibleBas_);
            if (hautActif_)
                concevoirHaut (cibleHaut_);
            for (auto& canal : sections_)
                effacer (canal, 0, nbSections - 1);
            glisse_ = false;
            restantPas_ = 0;
            // No priming here: the cleared states are already the right start.
            amorcerHaut_ = false;
            basEtaitActif_ = basActif_;
            hautEtaitActif_ = hautActif_;
            return;
        }

        // An edge that comes into use starts at the open end of its range, from cleared states
        // (below), and glides in from there.
        if (basActif_ && !basEtaitActif_)
            concevoirBas (basOuvert);
        if (hautActif_ && !hautEtaitActif_)
        {
            concevoirHaut (hautOuvert);
            amorcerHaut_ = true;
        }

        // A glide that is starting takes its first step at once. One already under way keeps its
        // countdown, so a target that changes on each block neither speeds it up nor shortens its
        // steps.
        const bool glissait = glisse_;
        glisse_ = (basActif_ && dernierBas_ != cibleBas_) || (hautActif_ && dernierHaut_ != cibleHaut_);
        if (glisse_ && !glissait)
            restantPas_ = 0;
        if (glisse_ && restantPas_ == 0)
            avancerGlissement();

        // This has to follow the step above, which has just carried over the old states of an edge
        // coming into use. Only the states are cleared; the new coefficients stay.
        for (auto& canal : sections_)
        {
            if (basActif_)
            {
                if (!basEtaitActif_)
                    effacer (canal, 0, 3);
                if (hautActif_)
                {
                    if (!hautEtaitActif_)
                        effacer (canal, 4, 7);
                    // Sections 8-11 run only with both edges in use, so their states are out of
                    // date as soon as either edge has been away.
                    if (!basEtaitActif_ || !hautEtaitActif_)
                        effacer (canal, 8, 11);
                }
            }
            else if (!hautEtaitActif_)
                effacer (canal, 4, 7);
        }
    }

    basEtaitActif_ = basActif_;
    hautEtaitActif_ = hautActif_;
}

// Moves one step towards the target in log frequency and never passes it. At 48 kHz, from 1000 Hz
// towards 2000 Hz, the step is about 0.000194 * 1000^0.75 = 0.0345, well under ln 2 = 0.693, so
// the result is about 1035 Hz.
double SeparateurBande::approcher (double courant, double cible) const noexcept
{
    const double pas = vitesseLog_ * std::pow (courant, exposantGlissement);
    const double ecart = std::log (cible / courant);
    // Returning the target unchanged, not a computed value near it, is what lets the equality
    // tests on the edges end the glide.
    if (std::fabs (ecart) <= pas)
        return cible;
    return courant * std::exp (ecart > 0.0 ? pas : -pas);
}

// Both edges step together on one shared countdown; one that has already arrived is not
// redesigned.
void SeparateurBande::avancerGlissement() noexcept
{
    if (basActif_ && dernierBas_ != cibleBas_)
        concevoirBas (approcher (dernierBas_, cibleBas_), true);
    if (hautActif_ && dernierHaut_ != cibleHaut_)
        concevoirHaut (approcher (dernierHaut_, cibleHaut_), true);
    // Tested again after the steps, since either may have been the last. While this stays true the
    // countdown must be above zero, or parTroncons would not advance.
    glisse_ = (basActif_ && dernierBas_ != cibleBas_) || (hautActif_ && dernierHaut_ != cibleHaut_);
    restantPas_ = glisse_ ? echantillonsParPas_ : 0;
}

namespace
{
    /** States of a section that has long had the constant input u: a low-pass then passes it,
        a high-pass gives 0. */
    void regimeConstant (Biquad& b, double u, bool passeBas) noexcept
    {
        // Solves the section's recurrence for constant input and output: y = b0 u + s1 gives s1,
        // and s2 = b2 u - a2 y is its own update. The remaining equation for s1 then holds because
        // the gain at 0 Hz is 1 for a low-pass and 0 for a high-pass.
        const double y = passeBas ? u : 0.0;
        b.s2 = b.b2 * u - b.a2 * y;
        b.s1 = y - b.b0 * u;
    }
} // namespace

void SeparateurBande::amorcerHaut (int canal, float x) noexcept
{
    // An upper crossover at the top of the range passes all but the highest frequencies to the band,
    // which is what the sound got without it; from cleared states its low-pass would start from
    // nothing and ring near the Nyquist frequency. Its states are set as for a steady input at the
    // value it is about to get, the next sample's low and rest.
    Sections& s = sections_[static_cast<std::size_t> (canal)];
    double bas = 0.0, reste = x;
    if (basActif_)
    {
        // The lower sections run on a copy because the same sample goes through the real ones
        // right afterwards; using them here would feed it in twice.
        Sections copie = s;
        bas = copie[1].traiter (copie[0].traiter (x));
        reste = copie[3].traiter (copie[2].traiter (x));
    }
    for (const int i : { 4, 5 })
        regimeConstant (s[std::size_t (i)], reste, true);
    // The first high-pass settles to 0, so the second one is primed for an input of 0.
    regimeConstant (s[6], reste, false);
    regimeConstant (s[7], 0.0, false);
    for (const int i : { 8, 9 })
        regimeConstant (s[std::size_t (i)], bas, true);
    regimeConstant (s[10], bas, false);
    regimeConstant (s[11], 0.0, false);
}

namespace
{
    // Leaves s1 and s2 alone, so a section goes on from its current states under the new design.
    void prendreCoefficients (Biquad& b, const Biquad& modele) noexcept
    {
        b.b0 = modele.b0;
        b.b1 = modele.b1;
        b.b2 = modele.b2;
        b.a1 = modele.a1;
        b.a2 = modele.a2;
    }
} // namespace

// Designs each filter once and gives it to both channels and to both sections of its pair. The
// state passage needs the old edge, so dernierBas_ may only be overwritten at the end.
void SeparateurBande::concevoirBas (double bas, bool glisser) noexcept
{
    Biquad passeBas, passeHaut;
    passeBas.concevoirPasseBas (bas, fe_);
    passeHaut.concevoirPasseHaut (bas, fe_);
    const PassageEtat etatBas = glisser ? PassageEtat::entre (dernierBas_, bas, fe_, false) : PassageEtat{};
    const PassageEtat etatHaut = glisser ? PassageEtat::entre (dernierBas_, bas, fe_, true) : PassageEtat{};
    for (auto& s : sections_)
        for (std::size_t k = 0; k < 2; ++k)
        {
            etatBas.appliquer (s[0 + k]);
            etatHaut.appliquer (s[2 + k]);
            prendreCoefficients (s[0 + k], passeBas);
            prendreCoefficients (s[2 + k], passeHaut);
        }
    dernierBas_ = bas;
}

void SeparateurBande::concevoirHaut (double haut, bool glisser) noexcept
{
    Biquad passeBas, passeHaut;
    passeBas.concevoirPasseBas (haut, fe_);
    passeHaut.concevoirPasseHaut (haut, fe_);
    const PassageEtat etatBas = glisser ? PassageEtat::entre (dernierHaut_, haut, fe_, false) : PassageEtat{};
    const PassageEtat etatHaut = glisser ? PassageEtat::entre (dernierHaut_, haut, fe_, true) : PassageEtat{};
    for (auto& s : sections_)
        for (std::size_t k = 0; k < 2; ++k)
        {
            // Sections 8-11 follow the upper edge even while the lower one is out of use, so when
            // it comes in they need only fresh states. For k = 1 the low-passes are 5 and 9, the
            // high-passes 7 and 11.
            for (const std::size_t i : { 4 + k, 8 + k })
            {
                etatBas.appliquer (s[i]);
                prendreCoefficients (s[i], passeBas);
            }
            for (const std::size_t i : { 6 + k, 10 + k })
            {
                etatHaut.appliquer (s[i]);
                prendreCoefficients (s[i], passeHaut);
            }
        }
    dernierHaut_ = haut;
}

namespace
{
    template <bool basActif, bool hautActif>
    void separer (std::array<Biquad, 12>& gauche, std::array<Biquad, 12>& droite, const float* entreeG,
                  const float* entreeD, float* sortieG, float* sortieD, const float* gains, int nb) noexcept
    {
        // Works on local copies whose coefficients stay fixed for the whole call, so a call must
        // not span a glide step; parTroncons makes the cuts.
        BiquadPaire s[12] = {
            { gauche[0], droite[0] }, { gauche[1], droite[1] },   { gauche[2], droite[2] },
            { gauche[3], droite[3] }, { gauche[4], droite[4] },   { gauche[5], droite[5] },
            { gauche[6], droite[6] }, { gauche[7], droite[7] },   { gauche[8], droite[8] },
            { gauche[9], droite[9] }, { gauche[10], droite[10] }, { gauche[11], droite[11] }
        };
        const Paire zero = Paire::de (0.0, 0.0);

        for (int j = 0; j < nb; ++j)
        {
            const Paire x = Paire::de (entreeG[j], entreeD[j]);
            Paire bas = zero, reste = x;
            if constexpr (basActif)
            {
                bas = s[1].traiter (s[0].traiter (x));
                reste = s[3].traiter (s[2].traiter (x));
            }
            Paire haut = zero, bande = reste;
            if constexpr (hautActif)
            {
                bande = s[5].traiter (s[4].traiter (reste));
                haut = s[7].traiter (s[6].traiter (reste));
                // Both operands read the low band before the assignment replaces it. Their sum
                // keeps its level and takes on the phase shift of the upper crossover.
                if constexpr (basActif)
                    bas = s[9].traiter (s[8].traiter (bas)) + s[11].traiter (s[10].traiter (bas));
            }
            const double g = gains[j];
            const Paire sortie = Paire::de (g, g) * bande + bas + haut;
            sortieG[j] = static_cast<float> (sortie.bas());
            sortieD[j] = static_cast<float> (sortie.haut());
        }

        for (std::size_t k = 0; k < 12; ++k)
            s[k].rendre (gauche[k], droite[k]);
    }
} // namespace

void SeparateurBande::traiterMono (const float* entree, float* sortie, const float* gains, int nb) noexcept
{
    // Priming reads the first input sample before any output is written, so input and output may
    // be the same buffer.
    if (amorcerHaut_ && hautActif_ && nb > 0)
        amorcerHaut (0, entree[0]);
    amorcerHaut_ = false;
    parTroncons (nb,
                 [&] (int debut, int n)
                 {
                     for (int j = debut; j < debut + n; ++j)
                         sortie[j] = traiter (0, entree[j], gains[j]);
                 });
}

void SeparateurBande::traiterStereo (const float* entreeG, const float* entreeD, float* sortieG,
                                     float* sortieD, const float* gains, int nb) noexcept
{
    if (amorcerHaut_ && hautActif_ && nb > 0)
    {
        amorcerHaut (0, entreeG[0]);
        amorcerHaut (1, entreeD[0]);
    }
    amorcerHaut_ = false;

    auto& g = sections_[0];
    auto& d = sections_[1];
    using Separer = void (*) (std::array<Biquad, 12>&, std::array<Biquad, 12>&, const float*, const float*,
                              float*, float*, const float*, int) noexcept;
    // The edges in use cannot change before the next debutBloc, so one choice serves the whole
    // block and the sample loop has no test on them.
    const Separer separe = basActif_ && hautActif_ ? &separer<true, true>
                           : basActif_             ? &separer<true, false>
                           : hautActif_            ? &separer<false, true>
                                                   : nullptr;
    if (separe == nullptr)
        return;
    parTroncons (nb, [&] (int j, int n)
                 { separe (g, d, entreeG + j, entreeD + j, sortieG + j, sortieD + j, gains + j, n); });
}

void SeparateurBande::assainir() noexcept
{
    for (auto& canal : sections_)
    {
        // Absolute values keep opposite infinities from cancelling, and a single NaN makes the
        // whole sum NaN.
        double somme = 0.0;
        for (const Biquad& b : canal)
            somme += std::fabs (b.s1) + std::fabs (b.s2);
        // All twelve sections go together, because a bad value passes from one to the next. The
        // other channel and any glide are left as they are.
        if (!(somme <= etatsAberrants)) // also true for NaN
            effacer (canal, 0, nbSections - 1);
    }
}

// Both bounds are included: 4 and 7 clear four sections.
void SeparateurBande::effacer (Sections& s, int premiere, int derniere) noexcept
{
    for (int i = premiere; i <= derniere; ++i)
        s[static_cast<std::size_t> (i)].effacer();
}
} // namespace marelo
