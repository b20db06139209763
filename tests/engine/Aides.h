#pragma once

// Signals and a block runner shared by the engine tests.

#include "Moteur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace essais
{
using Canaux = std::vector<std::vector<float>>;

constexpr double pi = 3.14159265358979323846;

inline std::vector<float> sinus (double frequence, double amplitude, int n, double fe)
{
    std::vector<float> s (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t> (i)] =
            static_cast<float> (amplitude * std::sin (2.0 * pi * frequence * i / fe));
    return s;
}

inline std::vector<float> bruit (std::uint32_t graine, int n, float amplitude = 0.5f)
{
    std::mt19937 gen (graine);
    std::uniform_real_distribution<float> loi (-amplitude, amplitude);
    std::vector<float> s (static_cast<std::size_t> (n));
    for (auto& v : s)
        v = loi (gen);
    return s;
}

/** Pink noise (-3 dB per octave, three poles per decade from a uniform white source), scaled so that
    its peak is `crete`. */
inline std::vector<float> bruitRose (std::uint32_t graine, int n, float crete = 0.5f)
{
    std::mt19937 gen (graine);
    std::uniform_real_distribution<double> loi (-1.0, 1.0);
    std::vector<double> s (static_cast<std::size_t> (n));
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, plusGrand = 0.0;
    for (auto& v : s)
    {
        const double w = loi (gen);
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        v = b0 + b1 + b2 + w * 0.1848;
        plusGrand = std::max (plusGrand, std::fabs (v));
    }
    std::vector<float> r (s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        r[i] = static_cast<float> (s[i] * crete / plusGrand);
    return r;
}

/** Sine bursts starting at `debutsMs`, each `dureeMs` long with 1 ms raised-cosine edges, so that
    only their level (no click) reaches the detector. */
inline std::vector<float> rafales (const std::vector<double>& debutsMs, double dureeMs, double frequence,
                                   double amplitude, int n, double fe)
{
    std::vector<float> s (static_cast<std::size_t> (n), 0.0f);
    const double bord = 0.001 * fe;
    for (double debutMs : debutsMs)
    {
        const int d = static_cast<int> (debutMs * 0.001 * fe);
        const int longueur = static_cast<int> (dureeMs * 0.001 * fe);
        for (int k = 0; k < longueur && d + k < n; ++k)
        {
            double env = 1.0;
            if (k < bord)
                env = 0.5 - 0.5 * std::cos (pi * k / bord);
            else if (longueur - k < bord)
                env = 0.5 - 0.5 * std::cos (pi * (longueur - k) / bord);
            s[static_cast<std::size_t> (d + k)] +=
                static_cast<float> (amplitude * env * std::sin (2.0 * pi * frequence * k / fe));
        }
    }
    return s;
}

/** `nombre` start times in ms, the first at `premierMs`, then every `intervalleMs`. */
inline std::vector<double> debutsReguliers (double premierMs, double intervalleMs, int nombre)
{
    std::vector<double> debuts;
    for (int k = 0; k < nombre; ++k)
        debuts.push_back (premierMs + k * intervalleMs);
    return debuts;
}

inline double decibels (double lineaire)
{
    return 20.0 * std::log10 (lineaire);
}

inline double rms (const std::vector<float>& s, int debut, int fin)
{
    double somme = 0.0;
    for (int i = debut; i < fin; ++i)
        somme += double (s[static_cast<std::size_t> (i)]) * s[static_cast<std::size_t> (i)];
    return std::sqrt (somme / (fin - debut));
}

/** Runs `canaux` through the engine in blocks, in place. While the host plays, its position
    advances with the samples. `apresBloc` gets the index of the sample after each block. */
inline void rendre (marelo::Moteur& moteur, Canaux& canaux, const Canaux& sidechain,
                    const marelo::Moteur::Reglages& r, marelo::Moteur::Hote hote = {}, int bloc = 256,
                    const std::function<void (int)>& apresBloc = {})
{
    const int n = static_cast<int> (canaux.empty() ? sidechain[0].size() : canaux[0].size());
    const double ppq = hote.ppq;
    for (int debut = 0; debut < n; debut += bloc)
    {
        const int nb = std::min (bloc, n - debut);
        float* p[2] = {};
        const float* s[2] = {};
        for (std::size_t c = 0; c < canaux.size(); ++c)
            p[c] = canaux[c].data() + debut;
        for (std::size_t c = 0; c < sidechain.size(); ++c)
            s[c] = sidechain[c].data() + debut;
        if (hote.enLecture)
            hote.ppq = ppq + debut / moteur.frequenceEchantillonnage() * hote.bpm / 60.0;
        moteur.traiter (p, static_cast<int> (canaux.size()), sidechain.empty() ? nullptr : s,
                        static_cast<int> (sidechain.size()), nb, r, hote);
        if (apresBloc)
            apresBloc (debut + nb);
    }
}
} // namespace essais
