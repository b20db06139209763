#include "Biquad.h"

#include <algorithm>
#include <cmath>

namespace marelo
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    struct Angle
    {
        double cosw, alpha, n;
    };

    Angle mesurer (double frequence, double frequenceEchantillonnage) noexcept
    {
        const double w = Biquad::angle (frequence, frequenceEchantillonnage);
        const double alpha = std::sin (w) / std::sqrt (2.0);
        return { std::cos (w), alpha, 1.0 + alpha };
    }

    struct Matrice
    {
        double a, b, c, d; // [[a, b], [c, d]]

        Matrice operator* (const Matrice& m) const noexcept
        {
            return { a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d };
        }

        Matrice inverse() const noexcept
        {
            const double det = a * d - b * c;
            return { d / det, -b / det, -c / det, a / det };
        }
    };

    /** From the integrator states (c1, c2) of the trapezoidal state-variable Butterworth filter at
        angle w to its first two outputs with no input. */
    Matrice sortiesVariablesEtat (double w, bool passeHaut) noexcept
    {
        const double k = std::sqrt (2.0);
        const double g = std::tan (w / 2.0);
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;

        struct Pas
        {
            double y, c1, c2;
        };
        const auto pas = [&] (double c1, double c2) -> Pas
        {
            const double v1 = a1 * c1 - a2 * c2;
            const double v2 = c2 + a2 * c1 - a3 * c2;
            return { passeHaut ? -k * v1 - v2 : v2, 2.0 * v1 - c1, 2.0 * v2 - c2 };
        };
        const Pas e1 = pas (1.0, 0.0), e2 = pas (0.0, 1.0);
        const Pas f1 = pas (e1.c1, e1.c2), f2 = pas (e2.c1, e2.c2);
        return { e1.y, e2.y, f1.y, f2.y };
    }

    /** From a transposed direct form's states to its first two outputs with no input:
        y0 = s1, y1 = s2 - a1 s1. */
    Matrice sortiesFormeDirecte (double w) noexcept
    {
        return { 1.0, 0.0, 2.0 * std::cos (w) / (1.0 + std::sin (w) / std::sqrt (2.0)), 1.0 };
    }
} // namespace

double Biquad::angle (double frequence, double frequenceEchantillonnage) noexcept
{
    return 2.0 * pi * std::min (frequence, 0.45 * frequenceEchantillonnage) / frequenceEchantillonnage;
}

PassageEtat PassageEtat::entre (double de, double a, double fe, bool passeHaut) noexcept
{
    // Direct-form states -> outputs -> integrators under the old design, then integrators ->
    // outputs -> direct-form states under the new one.
    const double w0 = Biquad::angle (de, fe), w1 = Biquad::angle (a, fe);
    const Matrice m = sortiesFormeDirecte (w1).inverse() * sortiesVariablesEtat (w1, passeHaut) *
                      sortiesVariablesEtat (w0, passeHaut).inverse() * sortiesFormeDirecte (w0);
    return { m.a, m.b, m.c, m.d };
}

void Biquad::concevoirPasseBas (double frequence, double frequenceEchantillonnage) noexcept
{
    const auto [cosw, alpha, n] = mesurer (frequence, frequenceEchantillonnage);
    b0 = (1.0 - cosw) / 2.0 / n;
    b1 = (1.0 - cosw) / n;
    b2 = (1.0 - cosw) / 2.0 / n;
    a1 = -2.0 * cosw / n;
    a2 = (1.0 - alpha) / n;
}

void Biquad::concevoirPasseHaut (double frequence, double frequenceEchantillonnage) noexcept
{
    const auto [cosw, alpha, n] = mesurer (frequence, frequenceEchantillonnage);
    b0 = (1.0 + cosw) / 2.0 / n;
    b1 = -(1.0 + cosw) / n;
    b2 = (1.0 + cosw) / 2.0 / n;
    a1 = -2.0 * cosw / n;
    a2 = (1.0 - alpha) / n;
}
} // namespace marelo
