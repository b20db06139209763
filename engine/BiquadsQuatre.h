#pragma once

#include "Biquad.h"

// AVX is chosen at run time, per function, so that the library still runs on any x86-64 and
// builds with compilers that lack per-function targets (they keep the two-lane path).
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define MARELO_AVX 1
#define MARELO_CIBLE_AVX __attribute__ ((target ("avx")))
#include <immintrin.h>
#else
#define MARELO_AVX 0
#endif

namespace marelo
{
/** True when this processor and its system run AVX instructions. */
bool avxDisponible() noexcept;

#if MARELO_AVX
/** Two sections of two channels in one AVX register, lanes [first left, first right, second left,
    second right]: the low and high listening filters of a stereo side-chain, which see the same
    input.

    Each lane is computed exactly as Biquad::traiter (plain IEEE mul, add and sub; AVX has no fused
    operation), so the bits are those of two BiquadPaire, for half the instructions and with every
    coefficient in a register. Only for functions compiled with MARELO_CIBLE_AVX.
*/
struct BiquadsQuatre
{
    __m256d b0, b1, b2, a1, a2, s1, s2;

    /** The largest magnitude over the two channels of each section, as the detector listens. */
    struct Niveaux
    {
        float premier, second;
    };

    MARELO_CIBLE_AVX BiquadsQuatre (const Biquad* premiers, const Biquad* seconds) noexcept
        : b0 (quatre (premiers, seconds, &Biquad::b0))
        , b1 (quatre (premiers, seconds, &Biquad::b1))
        , b2 (quatre (premiers, seconds, &Biquad::b2))
        , a1 (quatre (premiers, seconds, &Biquad::a1))
        , a2 (quatre (premiers, seconds, &Biquad::a2))
        , s1 (quatre (premiers, seconds, &Biquad::s1))
        , s2 (quatre (premiers, seconds, &Biquad::s2))
    {
    }

    /** Filters one stereo sample. With `entreeAuPremier` the first level is that of the input
        itself rather than of the first section (the section runs all the same). */
    MARELO_CIBLE_AVX Niveaux traiter (float g, float d, bool entreeAuPremier) noexcept
    {
        const __m128d deux = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_set_ss (g), _mm_set_ss (d)));
        const __m256d x = _mm256_insertf128_pd (_mm256_castpd128_pd256 (deux), deux, 1);

        const __m256d y = _mm256_add_pd (_mm256_mul_pd (b0, x), s1);
        s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (b1, x), _mm256_mul_pd (a1, y)), s2);
        s2 = _mm256_sub_pd (_mm256_mul_pd (b2, x), _mm256_mul_pd (a2, y));

        const __m256d e = entreeAuPremier ? _mm256_blend_pd (y, x, 0x3) : y;
        const __m256d magnitudes = _mm256_andnot_pd (_mm256_set1_pd (-0.0), e);
        // max (other, own) is "own < other ? other : own": std::max (left, right) in the low lane
        // of each pair, NaN included.
        const __m256d plusGrands = _mm256_max_pd (_mm256_permute_pd (magnitudes, 0x5), magnitudes);
        const __m128 niveaux = _mm256_cvtpd_ps (plusGrands);
        return { _mm_cvtss_f32 (niveaux), _mm_cvtss_f32 (_mm_movehl_ps (niveaux, niveaux)) };
    }

    /** Writes the state back to the four sections. */
    MARELO_CIBLE_AVX void rendre (Biquad* premiers, Biquad* seconds) const noexcept
    {
        alignas (32) double e1[4], e2[4];
        _mm256_store_pd (e1, s1);
        _mm256_store_pd (e2, s2);
        Biquad* const sections[4] = { &premiers[0], &premiers[1], &seconds[0], &seconds[1] };
        for (int i = 0; i < 4; ++i)
        {
            sections[i]->s1 = e1[i];
            sections[i]->s2 = e2[i];
        }
    }

private:
    MARELO_CIBLE_AVX static __m256d quatre (const Biquad* premiers, const Biquad* seconds,
                                            double Biquad::*champ) noexcept
    {
        return _mm256_set_pd (seconds[1].*champ, seconds[0].*champ, premiers[1].*champ, premiers[0].*champ);
    }
};
#endif
} // namespace marelo
