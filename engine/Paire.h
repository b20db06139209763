#pragma once

#include "Biquad.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace marelo
{
/** Two doubles processed side by side, one per channel. Each lane is computed exactly as the
    scalar expression would be (plain IEEE add, sub and mul, no fused operations), so stereo
    paths give the same bits as a channel-by-channel loop, at half the instruction count. */
#if defined(__SSE2__) || defined(_M_X64)
struct Paire
{
    __m128d v;

    static Paire de (double a, double b) noexcept { return { _mm_set_pd (b, a) }; }
    double bas() const noexcept { return _mm_cvtsd_f64 (v); }
    double haut() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Paire operator+ (Paire a, Paire b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Paire operator- (Paire a, Paire b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Paire operator* (Paire a, Paire b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};
#else
struct Paire
{
    double a, b;

    static Paire de (double x, double y) noexcept { return { x, y }; }
    double bas() const noexcept { return a; }
    double haut() const noexcept { return b; }

    friend Paire operator+ (Paire x, Paire y) noexcept { return { x.a + y.a, x.b + y.b }; }
    friend Paire operator- (Paire x, Paire y) noexcept { return { x.a - y.a, x.b - y.b }; }
    friend Paire operator* (Paire x, Paire y) noexcept { return { x.a * y.a, x.b * y.b }; }
};
#endif

/** The same section of two channels, coefficients and state as channel pairs, processed as
    Biquad::traiter does for each lane. */
struct BiquadPaire
{
    Paire b0, b1, b2, a1, a2, s1, s2;

    BiquadPaire (const Biquad& g, const Biquad& d) noexcept
        : b0 (Paire::de (g.b0, d.b0))
        , b1 (Paire::de (g.b1, d.b1))
        , b2 (Paire::de (g.b2, d.b2))
        , a1 (Paire::de (g.a1, d.a1))
        , a2 (Paire::de (g.a2, d.a2))
        , s1 (Paire::de (g.s1, d.s1))
        , s2 (Paire::de (g.s2, d.s2))
    {
    }

    Paire traiter (Paire x) noexcept
    {
        const Paire y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    /** Writes the state back to the two sections. */
    void rendre (Biquad& g, Biquad& d) const noexcept
    {
        g.s1 = s1.bas();
        d.s1 = s1.haut();
        g.s2 = s2.bas();
        d.s2 = s2.haut();
    }
};
} // namespace marelo
