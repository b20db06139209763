// The ramps' power function against b^p computed in double and rounded once to float, over a
// dense sample of the floats in (0, 1]. MARELO_PUISSANCE_TOUT=1 walks every float instead.

#include "Puissance.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using marelo::puissanceExacte;

namespace
{
// A double reference has its own error of about 1e-16; where the exact value may lie this close
// to a float rounding tie, the reference cannot tell which rounding is right. Exact ties (b^p
// representable in double, as for squares) are not skipped: the reference is exact there.
constexpr double fenetreTie = 1e-14;

struct Bilan
{
    std::int64_t total = 0;
    std::int64_t presDUnTie = 0;   // skipped: the reference lies within fenetreTie of a tie
    std::int64_t tiesExacts = 0;   // compared: the reference is exactly a tie
    std::int64_t ecartsNotres = 0; // puissanceExacte differs from the reference
    std::int64_t ecartsPowf = 0;   // std::pow in float differs from the reference
    std::int64_t ecartsPowfHorsTie = 0;
};

float floatDe (std::uint32_t u)
{
    float f;
    std::memcpy (&f, &u, sizeof f);
    return f;
}

// Relative distance of r to the midpoint between its rounding f and f's neighbour on r's side.
double distanceAuTie (double r, float f)
{
    const float voisin = std::nextafter (f, r > double (f) ? std::numeric_limits<float>::infinity() : 0.0f);
    const double milieu = (double (f) + double (voisin)) / 2.0;
    return std::fabs (r - milieu) / r;
}

Bilan comparer (float p, std::uint32_t pas)
{
    constexpr std::uint32_t un = 0x3f800000;
    Bilan bilan;
    for (std::uint32_t u = 1;; u = u + pas < un ? u + pas : un)
    {
        const float b = floatDe (u);
        const double r = std::pow (double (b), double (p));
        const auto attendu = static_cast<float> (r);
        ++bilan.total;

        const double distance = distanceAuTie (r, attendu);
        const bool tie = distance > 0.0 && distance < fenetreTie;
        bilan.tiesExacts += distance == 0.0;
        const bool ecartPowf = std::pow (b, p) != attendu;
        bilan.ecartsPowf += ecartPowf;
        if (tie)
            ++bilan.presDUnTie;
        else
        {
            bilan.ecartsPowfHorsTie += ecartPowf;
            if (puissanceExacte (b, p) != attendu)
            {
                if (++bilan.ecartsNotres <= 5)
                    ADD_FAILURE() << "b = " << std::hexfloat << b << " p = " << p << ": "
                                  << puissanceExacte (b, p) << " instead of " << attendu;
            }
        }
        if (u == un)
            break;
    }
    return bilan;
}
} // namespace

TEST (Puissance, ArrondieCommeLaValeurExacte)
{
    struct Cas
    {
        float p;
        std::uint32_t pas; // a prime stride also varies the low mantissa bits
    };
    // The ramps' exponents.
    const Cas cas[] = { { 1.7f, 61 }, { 1.5f, 61 }, { 2.0f, 997 } };
    const bool tout = std::getenv ("MARELO_PUISSANCE_TOUT") != nullptr;

    for (const auto& c : cas)
    {
        const Bilan bilan = comparer (c.p, tout ? 1 : c.pas);
        std::printf (
            "p = %g: %" PRId64 " bases, %" PRId64 " exact ties, %" PRId64 " skipped within %g of a tie; "
            "differences: ours %" PRId64 ", powf %" PRId64 " (%" PRId64 " outside the skipped ones)\n",
            double (c.p), bilan.total, bilan.tiesExacts, bilan.presDUnTie, fenetreTie, bilan.ecartsNotres,
            bilan.ecartsPowf, bilan.ecartsPowfHorsTie);
        EXPECT_EQ (bilan.ecartsNotres, 0) << c.p;
        // The window must stay a rare exception, not a way around the comparison.
        EXPECT_LT (bilan.presDUnTie, bilan.total / 100000 + 3) << c.p;
    }
}

TEST (Puissance, ValeursParticulieres)
{
    struct Cas
    {
        float b, p, attendu;
    };
    const Cas cas[] = {
        { 0.0f, 1.7f, 0.0f },      { 0.0f, 1.5f, 0.0f },    { 1.0f, 1.7f, 1.0f },
        { 1.0f, 1.5f, 1.0f },      { 0.25f, 1.5f, 0.125f }, { 0.25f, 2.0f, 0.0625f },
        { 0x1p-149f, 1.7f, 0.0f }, { 4.0f, 1.5f, 8.0f },    { 0x1p-100f, 0.5f, 0x1p-50f },
        { 0.0f, 0.3f, 0.0f },
    };
    for (const auto& c : cas)
        EXPECT_EQ (puissanceExacte (c.b, c.p), c.attendu) << c.b << "^" << c.p;

    // Outside the ramps' bases: what std::pow gives.
    const float inf = std::numeric_limits<float>::infinity();
    for (float p : { 1.7f, 1.5f, 2.0f })
        for (float b : { -0.0f, -0.5f, 3e38f, inf, -inf, std::nanf ("") })
        {
            const float attendu = std::pow (b, p);
            const float obtenu = puissanceExacte (b, p);
            if (std::isnan (attendu))
                EXPECT_TRUE (std::isnan (obtenu)) << b << "^" << p;
            else
                EXPECT_TRUE (obtenu == attendu && std::signbit (obtenu) == std::signbit (attendu))
                    << b << "^" << p;
        }
}
