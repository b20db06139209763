#include "SeparateurBande.h"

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
    basActif_ = bande && basHz > 20.5f;
    hautActif_ = bande && hautHz < 19900.0f;

    if (basActif_ || hautActif_)
    {
        const double bas = std::min (std::max (static_cast<double> (basHz), 20.0), 10000.0);
        const double haut =
            std::min (std::max (static_cast<double> (hautHz), basActif_ ? 2.0 * bas : 40.0), 20000.0);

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

void SeparateurBande::effacer (Sections& s, int premiere, int derniere) noexcept
{
    for (int i = premiere; i <= derniere; ++i)
        s[static_cast<std::size_t> (i)].effacer();
}
} // namespace marelo
