#pragma once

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
} // namespace marelo
