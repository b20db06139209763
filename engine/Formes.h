#pragma once

#include "Puissance.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace marelo
{
/** Number of entries of the custom shape table: positions i / 1024 for i = 0..1024. */
constexpr int tailleTable = 1025;

/** The custom ("Perso") shape sampled at i / 1024. */
using TableForme = std::array<float, tailleTable>;

/** How many built-in formulas there are: the shape choices 0 up to this, exclusive. */
constexpr int nombreFormesIntegrees = 6;

/** Index of the custom shape among the shape choices, right after the built-in formulas. */
constexpr int indexPerso = nombreFormesIntegrees;

/** 0 up to `debut`, 1 from `fin` on, and in between 1 - (1 - (x - debut) / (fin - debut))^puissance,
    the power as close to exact as a correctly rounded one (puissanceExacte). */
inline float rampeForme (float x, float debut, float fin, float puissance) noexcept
{
    if (x <= debut)
        return 0.0f;
    if (x >= fin)
        return 1.0f;

    const float base = 1.0f - (x - debut) / (fin - debut);

    return 1.0f - puissanceExacte (base, puissance);
}

/** Level (0 = deepest, 1 = no dip) of built-in shape `index` at position x, x clamped to 0..1.
    Index 6 and unknown indices give the "Classique" curve; the custom shape is read with lireTable. */
inline float valeurForme (int index, float x) noexcept
{
    x = std::clamp (x, 0.0f, 1.0f);

    switch (index)
    {
        case 0:
            return rampeForme (x, 0.03f, 0.75f, 2.0f);
        case 1:
            return rampeForme (x, 0.02f, 0.4f, 1.7f);
        case 2:
            return rampeForme (x, 0.05f, 1.0f, 1.5f);
        case 3:
        {
            const float c = std::clamp (x / 0.85f, 0.0f, 1.0f);
            return c * c * (3.0f - 2.0f * c);
        }
        case 4:
            return x;
        case 5:
            return x < 0.5f ? 0.0f : 1.0f;
        default:
            return rampeForme (x, 0.03f, 0.75f, 2.0f);
    }
}

/** Linear interpolation in the custom shape table; positions outside 0..1 read the end entries. */
inline float lireTable (const TableForme& table, float x) noexcept
{
    if (x < 0.0f)
        return table[0];

    // Argument order makes a NaN position read the last entry instead of an arbitrary index.
    const float p = (x < 1.0f ? x : 1.0f) * 1024.0f;
    const int i = static_cast<int> (p);
    if (i > 1023)
        return table[1024];

    const auto u = static_cast<std::size_t> (i);
    return table[u] + (p - static_cast<float> (i)) * (table[u + 1] - table[u]);
}
} // namespace marelo
