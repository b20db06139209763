#include "Detecteur.h"

namespace marelo
{
namespace
{
    int arrondi (double v)
    {
        return static_cast<int> (std::lround (v));
    }
} // namespace

void Detecteur::preparer (double fe)
{
    fe_ = fe;
    avx_ = avxDisponible();
    for (std::size_t c = 0; c < 2; ++c)
    {
        filtresBas_[c].concevoirPasseBas (200.0, fe);
        filtresHauts_[c].concevoirPasseHaut (1500.0, fe);
    }

    dureeMaintien_ = static_cast<int> (0.02 * fe);
    relache_ = static_cast<float> (std::exp (-1.0 / (0.04 * fe)));
    parMs_ = std::max (1, arrondi (fe / 1000.0));
    longueurEnergie_ = std::max (1, arrondi (0.004 * fe));
    premiereMs_ = std::max (1, arrondi (0.001 * fe));
    delaiDeclenchement_ = std::max (0, arrondi (0.002 * fe));

    historique_.assign (static_cast<std::size_t> (std::max (1, arrondi (0.01 * fe))), 0.0f);
    fenetre_.assign (static_cast<std::size_t> (longueurEnergie_), 0.0f);
    remettreAZero();
}

void Detecteur::remettreAZero() noexcept
{
    reprendre();
    mesure_ = 0.0f;
}

void Detecteur::reprendre() noexcept
{
    for (std::size_t c = 0; c < 2; ++c)
    {
        filtresBas_[c].effacer();
        filtresHauts_[c].effacer();
    }

    suivi_ = Suivi{};
    std::fill (historique_.begin(), historique_.end(), 0.0f);
    pics_.fill (0.0f);
    posPics_ = 0;
    std::fill (fenetre_.begin(), fenetre_.end(), 0.0f);
}

void Detecteur::assainir() noexcept
{
    // NaN and infinity spread to the filter states and the energy sum, which then never come back;
    // every listened level passes through the block peak. A handful of words, once per pass.
    double etats = suivi_.sommeEnergie;
    for (std::size_t c = 0; c < 2; ++c)
        etats += filtresBas_[c].s1 + filtresBas_[c].s2 + filtresHauts_[c].s1 + filtresHauts_[c].s2;
    if (suivi_.creteBloc <= niveauAberrant && std::isfinite (etats))
        return;
    reprendre();
}

void Detecteur::debutBloc (float seuilDb, bool ecouteAutre) noexcept
{
    seuil_ = static_cast<float> (std::pow (10.0, static_cast<double> (seuilDb) / 20.0));
    ecouteAutre_ = ecouteAutre;
    espacement_ = static_cast<std::int64_t> ((ecouteAutre ? 0.05 : 0.09) * fe_);
    suivi_.creteBloc = 0.0f;
}

float Detecteur::finMilliseconde (float pic) noexcept
{
    // Each peak is stored twice, taillePics apart, so that the peaks from the oldest on are always
    // one straight run.
    pics_[posPics_] = pic;
    pics_[posPics_ + taillePics] = pic;
    posPics_ = (posPics_ + 1) % taillePics;

    // The three newest peaks belong to the click being judged; the 45 before them, from the oldest
    // (at posPics_ now), are the reference. Four maxima run side by side rather than one long
    // chain: peaks are levels, never below zero, and a NaN is left out by every max alike, so the
    // largest is the same in any order.
    constexpr std::size_t nombre = taillePics - 3;
    const float* const p = pics_.data() + posPics_;
    float m[4] = {};
    for (std::size_t k = 0; k + 4 <= nombre; k += 4)
        for (std::size_t i = 0; i < 4; ++i)
            m[i] = std::max (m[i], p[k + i]);
    for (std::size_t k = nombre / 4 * 4; k < nombre; ++k)
        m[0] = std::max (m[0], p[k]);
    return std::max (std::max (m[0], m[1]), std::max (m[2], m[3]));
}

float Detecteur::finBloc() noexcept
{
    mesure_ = std::max (mesure_ * 0.9f, suivi_.creteBloc);
    return mesure_ > 0.00001f ? 20.0f * std::log10 (mesure_) : -100.0f;
}
} // namespace marelo
