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

    Angle angle (double frequence, double frequenceEchantillonnage) noexcept
    {
        const double w =
            2.0 * pi * std::min (frequence, 0.45 * frequenceEchantillonnage) / frequenceEchantillonnage;
        const double alpha = std::sin (w) / std::sqrt (2.0);
        return { std::cos (w), alpha, 1.0 + alpha };
    }
} // namespace

void Biquad::concevoirPasseBas (double frequence, double frequenceEchantillonnage) noexcept
{
    const auto [cosw, alpha, n] = angle (frequence, frequenceEchantillonnage);
    b0 = (1.0 - cosw) / 2.0 / n;
    b1 = (1.0 - cosw) / n;
    b2 = (1.0 - cosw) / 2.0 / n;
    a1 = -2.0 * cosw / n;
    a2 = (1.0 - alpha) / n;
}

void Biquad::concevoirPasseHaut (double frequence, double frequenceEchantillonnage) noexcept
{
    const auto [cosw, alpha, n] = angle (frequence, frequenceEchantillonnage);
    b0 = (1.0 + cosw) / 2.0 / n;
    b1 = -(1.0 + cosw) / n;
    b2 = (1.0 + cosw) / 2.0 / n;
    a1 = -2.0 * cosw / n;
    a2 = (1.0 - alpha) / n;
}
} // namespace marelo
