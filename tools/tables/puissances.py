#!/usr/bin/env python3
"""Writes engine/TablesPuissance.h: the tables of the power 1.7 behind the ramps' exact powers.

Each entry is the double nearest to its exact value. The values are worked out in decimal with
60 significant digits and again with 80; an entry whose two results round to different doubles
(its exact value would lie too close to a rounding tie to be sure) stops the generator.

    tools/tables/puissances.py FOLDER      (engine/ to regenerate the committed file)
"""
import decimal
import os
import sys
from fractions import Fraction

# 1.7 as a float, exactly: the exponent the ramps use.
P = Fraction(0xD9999A, 1 << 23)
EXPOSANTS = range(-149, 128)  # the binary exponents of positive floats
NB_INVERSES = 128


def inverse(i):
    """c_i: the multiple of 2^-20 nearest to 1 / (1 + (i + 1/2) / 128), as the engine builds it."""
    return Fraction(((1 << 29) // (257 + 2 * i) + 1) // 2, 1 << 20)


def double_le_plus_proche(puissance, chiffres):
    """The double nearest to `puissance` (a function of a decimal context), at that precision."""
    with decimal.localcontext() as ctx:
        ctx.prec = chiffres
        ctx.Emax = 10**6
        ctx.Emin = -(10**6)
        return float(puissance(ctx))


def sur(puissance, quoi):
    a = double_le_plus_proche(puissance, 60)
    if a != double_le_plus_proche(puissance, 80):
        sys.exit(f"puissances.py: {quoi} is too close to a rounding tie to be rounded with certainty")
    return a


def decimal_de(f, ctx):
    return ctx.divide(decimal.Decimal(f.numerator), decimal.Decimal(f.denominator))


def deux_puissance(e):
    # 2^(p e) = exp (p e ln 2)
    return sur(lambda ctx: ctx.exp(ctx.multiply(decimal_de(P * e, ctx), ctx.ln(decimal.Decimal(2)))),
               f"2^(1.7 * {e})")


def inverse_puissance(i):
    # c_i^-p = exp (-p ln c_i)
    return sur(lambda ctx: ctx.exp(ctx.minus(ctx.multiply(decimal_de(P, ctx), ctx.ln(decimal_de(inverse(i), ctx))))),
               f"c_{i}^-1.7")


def hexa(x):
    """C++'s hexadecimal literal, without the trailing zeros of the fraction."""
    mantisse, exposant = x.hex().split("p")
    return mantisse.rstrip("0").rstrip(".") + "p" + exposant


def tableau(valeurs, par_ligne):
    lignes = []
    for debut in range(0, len(valeurs), par_ligne):
        lignes.append("    " + " ".join(hexa(v) + "," for v in valeurs[debut:debut + par_ligne]))
    return "\n".join(lignes)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: puissances.py FOLDER")
    deux = [deux_puissance(e) for e in EXPOSANTS]
    inverses = [inverse_puissance(i) for i in range(NB_INVERSES)]
    texte = f"""#pragma once

// Tables of the power 1.7 (the float nearest to it, as the ramps use it), each entry the double
// nearest to its exact value. Written by tools/tables/puissances.py: regenerate, never edit.

#include <array>

namespace marelo::detail
{{
// clang-format off
/** 2^(1.7 e) for e = {EXPOSANTS.start}..{EXPOSANTS.stop - 1}, the binary exponents of positive floats. */
inline constexpr std::array<double, {len(deux)}> puissances17DeDeux = {{
{tableau(deux, 3)}
}};

/** c_i^-1.7 for the {NB_INVERSES} short reciprocals c_i = round (2^28 / (257 + 2 i)) / 2^20. */
inline constexpr std::array<double, {len(inverses)}> puissances17Inverses = {{
{tableau(inverses, 4)}
}};
// clang-format on
}} // namespace marelo::detail
"""
    with open(os.path.join(sys.argv[1], "TablesPuissance.h"), "w", encoding="utf-8", newline="\n") as f:
        f.write(texte)


if __name__ == "__main__":
    main()
