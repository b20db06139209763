#include "Detecteur.h"

#include "Paire.h"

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

    enveloppe_ = 0.0f;
    maintien_ = 0;
    arme_ = true;
    picDepuisCoup_ = 0.0f;
    minDepuisArmement_ = 0.0f;
    depuisCoup_ = std::int64_t{ 1 } << 30;
    std::fill (historique_.begin(), historique_.end(), 0.0f);
    posHistorique_ = 0;

    pics_.fill (0.0f);
    posPics_ = 0;
    picMs_ = 0.0f;
    dansMs_ = 0;
    reference_ = 0.0f;

    std::fill (fenetre_.begin(), fenetre_.end(), 0.0f);
    posFenetre_ = 0;
    sommeEnergie_ = 0.0f;
    verification_ = -1;
    energieAvant_ = energieApres_ = 0.0f;
    picVerification_ = 0.0f;
    energieHaute_ = 0.0f;
    compteHaut_ = 0;

    creteBloc_ = 0.0f;
}

void Detecteur::assainir() noexcept
{
    // NaN and infinity spread to the filter states and the energy sum, which then never come back;
    // every listened level passes through the block peak. A handful of words, once per pass.
    double etats = sommeEnergie_;
    for (std::size_t c = 0; c < 2; ++c)
        etats += filtresBas_[c].s1 + filtresBas_[c].s2 + filtresHauts_[c].s1 + filtresHauts_[c].s2;
    if (creteBloc_ <= niveauAberrant && std::isfinite (etats))
        return;
    reprendre();
}

void Detecteur::debutBloc (float seuilDb, bool ecouteAutre) noexcept
{
    seuil_ = static_cast<float> (std::pow (10.0, static_cast<double> (seuilDb) / 20.0));
    ecouteAutre_ = ecouteAutre;
    espacement_ = static_cast<std::int64_t> ((ecouteAutre ? 0.05 : 0.09) * fe_);
    creteBloc_ = 0.0f;
}

void Detecteur::ecouter (const float* const* canaux, int nb, int debut, int n) noexcept
{
    // 1. The low-pass always runs so that switching the listening mode finds it settled. The
    // listened value is the largest over the channels, as is the high-band value.
    if (nb >= 2)
    {
        BiquadPaire bas (filtresBas_[0], filtresBas_[1]);
        BiquadPaire haut (filtresHauts_[0], filtresHauts_[1]);
        const float* const g = canaux[0] + debut;
        const float* const d = canaux[1] + debut;
        for (int j = 0; j < n; ++j)
        {
            const auto u = static_cast<std::size_t> (j);
            const Paire x = Paire::de (g[j], d[j]);
            const Paire b = bas.traiter (x);
            const Paire h = haut.traiter (x);
            const Paire e = ecouteAutre_ ? x : b;
            ecoute_[u] = static_cast<float> (std::max (std::fabs (e.bas()), std::fabs (e.haut())));
            aigu_[u] = static_cast<float> (std::max (std::fabs (h.bas()), std::fabs (h.haut())));
        }
        bas.rendre (filtresBas_[0], filtresBas_[1]);
        haut.rendre (filtresHauts_[0], filtresHauts_[1]);
    }
    else if (nb == 1)
    {
        const float* const x = canaux[0] + debut;
        for (int j = 0; j < n; ++j)
        {
            const auto u = static_cast<std::size_t> (j);
            const double v = x[j];
            const double b = filtresBas_[0].traiter (v);
            const double h = filtresHauts_[0].traiter (v);
            ecoute_[u] = static_cast<float> (std::fabs (ecouteAutre_ ? v : b));
            aigu_[u] = static_cast<float> (std::fabs (h));
        }
    }
    else
    {
        std::fill_n (ecoute_.begin(), n, 0.0f);
        std::fill_n (aigu_.begin(), n, 0.0f);
    }
}

void Detecteur::finMilliseconde() noexcept
{
    pics_[posPics_] = picMs_;
    picMs_ = 0.0f;
    dansMs_ = 0;
    posPics_ = (posPics_ + 1) % taillePics;

    // The three newest peaks belong to the click being judged; the 45 before them are the
    // reference. posPics_ now points at the oldest entry.
    float reference = 0.0f;
    for (std::size_t k = 0; k < taillePics - 3; ++k)
        reference = std::max (reference, pics_[(posPics_ + k) % taillePics]);
    reference_ = reference;
}

float Detecteur::finBloc() noexcept
{
    mesure_ = std::max (mesure_ * 0.9f, creteBloc_);
    return mesure_ > 0.00001f ? 20.0f * std::log10 (mesure_) : -100.0f;
}
} // namespace marelo
