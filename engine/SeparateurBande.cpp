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
    concevoir (150.0, 2000.0);
    basEtaitActif_ = hautEtaitActif_ = false;
    basActif_ = hautActif_ = false;
}

void SeparateurBande::debutBloc (bool bande, float basHz, float hautHz) noexcept
{
    basActif_ = bande && !bords::basOuvert (basHz);
    hautActif_ = bande && !bords::hautOuvert (hautHz);

    if (basActif_ || hautActif_)
    {
        constexpr double basMin = bords::basMin, basMax = bords::basMax;
        constexpr double hautMin = bords::hautMin, hautMax = bords::hautMax;
        const double bas = std::min (std::max (static_cast<double> (basHz), basMin), basMax);
        const double haut = std::min (
            std::max (static_cast<double> (hautHz), basActif_ ? bords::rapportMin * bas : hautMin), hautMax);

        if (std::fabs (bas - dernierBas_) > 0.01 || std::fabs (haut - dernierHaut_) > 0.01)
            concevoir (bas, haut);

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

void SeparateurBande::concevoir (double bas, double haut) noexcept
{
    for (auto& s : sections_)
    {
        for (int k = 0; k < 2; ++k)
        {
            const auto u = static_cast<std::size_t> (k);
            s[0 + u].concevoirPasseBas (bas, fe_);
            s[2 + u].concevoirPasseHaut (bas, fe_);
            s[4 + u].concevoirPasseBas (haut, fe_);
            s[6 + u].concevoirPasseHaut (haut, fe_);
            s[8 + u].concevoirPasseBas (haut, fe_);
            s[10 + u].concevoirPasseHaut (haut, fe_);
        }
    }
    dernierBas_ = bas;
    dernierHaut_ = haut;
}

namespace
{
    template <bool basActif, bool hautActif>
    void separer (std::array<Biquad, 12>& gauche, std::array<Biquad, 12>& droite, const float* entreeG,
                  const float* entreeD, float* sortieG, float* sortieD, const float* gains, int nb) noexcept
    {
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

void SeparateurBande::traiterStereo (const float* entreeG, const float* entreeD, float* sortieG,
                                     float* sortieD, const float* gains, int nb) noexcept
{
    auto& g = sections_[0];
    auto& d = sections_[1];
    if (basActif_ && hautActif_)
        separer<true, true> (g, d, entreeG, entreeD, sortieG, sortieD, gains, nb);
    else if (basActif_)
        separer<true, false> (g, d, entreeG, entreeD, sortieG, sortieD, gains, nb);
    else if (hautActif_)
        separer<false, true> (g, d, entreeG, entreeD, sortieG, sortieD, gains, nb);
}

void SeparateurBande::assainir() noexcept
{
    for (auto& canal : sections_)
    {
        double somme = 0.0;
        for (const Biquad& b : canal)
            somme += std::fabs (b.s1) + std::fabs (b.s2);
        if (!(somme <= etatsAberrants)) // also true for NaN
            effacer (canal, 0, nbSections - 1);
    }
}

void SeparateurBande::effacer (Sections& s, int premiere, int derniere) noexcept
{
    for (int i = premiere; i <= derniere; ++i)
        s[static_cast<std::size_t> (i)].effacer();
}
} // namespace marelo
