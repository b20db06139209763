#pragma once

#include "TablesPuissance.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace marelo
{
namespace detail
{
    inline std::uint64_t bitsDe (double v) noexcept
    {
        std::uint64_t u;
        std::memcpy (&u, &v, sizeof u);
        return u;
    }

    inline double doubleDe (std::uint64_t u) noexcept
    {
        double v;
        std::memcpy (&v, &u, sizeof v);
        return v;
    }

    constexpr std::array<double, 128> construireInverses() noexcept
    {
        // Nearest multiple of 2^-20 to 1 / (1 + (i + 1/2) / 128): at most 21 bits, so that the
        // product with a float's 24-bit mantissa is exact in double.
        std::array<double, 128> c{};
        for (int i = 0; i < 128; ++i)
            c[static_cast<std::size_t> (i)] =
                static_cast<double> (((std::int64_t{ 1 } << 29) / (257 + 2 * i) + 1) / 2) / 1048576.0;
        return c;
    }

    /** The reciprocals c_i of puissances17Inverses. */
    inline constexpr std::array<double, 128> inverses = construireInverses();

    /** b^1.7 (1.7 as a float) for b a positive finite float, as a double with a relative error
        under 5e-16. No libm call: two table entries and a short series. */
    inline double puissance17 (double b) noexcept
    {
        // b = 2^e * m, m in [1, 2); m * c_i = 1 + z exactly with |z| < 2^-8, hence
        // b^p = (2^p)^e * c_i^-p * (1 + z)^p.
        const std::uint64_t u = bitsDe (b);
        const auto e = static_cast<std::size_t> (u >> 52) - (1023 - 149);
        const auto i = static_cast<std::size_t> ((u >> 45) & 127);
        const double m = doubleDe ((u & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
        const double z = m * inverses[i] - 1.0;

        // (1 + z)^p - 1 by a near-minimax series (error < 2e-18), in Estrin's form to keep the
        // dependency chain short.
        const double z2 = z * z;
        const double serie =
            z * ((0x1.b33334p+0 + 0x1.30a3d8f5c1c9ep-1 * z) +
                 z2 * ((-0x1.e76c894230586p-5 + 0x1.3cd3bc13b6f79p-6 * z) + -0x1.237b3c03d4163p-7 * z2));
        const double tables = puissances17DeDeux[e] * puissances17Inverses[i];
        return tables + tables * serie;
    }
} // namespace detail

/** b^p in single precision for the ramps' exponents, as close to the exact value as a correctly
    rounded power: for p = 2, 1.5 and 1.7 and any base in [0, 1] the result differs from the exact
    b^p rounded to float only when that value lies within 1e-15 of a rounding tie. Zero, negative,
    infinite and NaN bases give what std::pow gives; other exponents go to std::pow. */
inline float puissanceExacte (float b, float p) noexcept
{
    if (p == 2.0f)
        return b * b;
    if (p != 1.5f && p != 1.7f)
        return std::pow (b, p);

    // Never from a ramp; what std::pow gives for these two exponents, without a library call.
    if (!(b >= 0.0f && b <= FLT_MAX))
        return std::isinf (b) ? std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::quiet_NaN();

    const double x = b;
    // sqrt and the product are each correctly rounded in double: the float rounding is then off
    // only within 2^-52 of a tie, and exact ties (b a square) are computed exactly.
    if (p == 1.5f)
        return static_cast<float> (x * std::sqrt (x));
    return b > 0.0f ? static_cast<float> (detail::puissance17 (x)) : 0.0f;
}
} // namespace marelo
