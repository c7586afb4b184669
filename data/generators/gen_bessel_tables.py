#!/usr/bin/env python3
"""Generates src/numerics/bessel_tables.hpp and .cpp: the Chebyshev coefficient tables of the
modified Bessel functions I0, I1, K0 and K1 of VORAN.

Each table expands, on t in [-1, 1], the part of a Bessel function that is left after the
leading behaviour has been taken out; the evaluation routines add that behaviour back:

  table   range        variable change            series of
  bi0cs   |x| <= 3     t = x^2/4.5 - 1            I0(x) - 2.75
  bi1cs   |x| <= 3     t = x^2/4.5 - 1            I1(x)/x - 0.875
  ai0cs   3 < x <= 8   t = (48/x - 11)/5          sqrt(x) exp(-x) I0(x) - 0.375
  ai1cs   3 < x <= 8   t = (48/x - 11)/5          sqrt(x) exp(-x) I1(x) - 0.375
  ai02cs  x > 8        t = 16/x - 1               sqrt(x) exp(-x) I0(x) - 0.375
  ai12cs  x > 8        t = 16/x - 1               sqrt(x) exp(-x) I1(x) - 0.375
  bk0cs   0 < x <= 2   t = x^2/2 - 1              K0(x) + ln(x/2) I0(x) + 0.25
  bk1cs   0 < x <= 2   t = x^2/2 - 1              x (K1(x) - ln(x/2) I1(x)) - 0.75
  ak0cs   2 < x <= 8   t = (16/x - 5)/3           sqrt(x) exp(x) K0(x) - 1.25
  ak1cs   2 < x <= 8   t = (16/x - 5)/3           sqrt(x) exp(x) K1(x) - 1.25
  ak02cs  x > 8        t = 16/x - 1               sqrt(x) exp(x) K0(x) - 1.25
  ak12cs  x > 8        t = 16/x - 1               sqrt(x) exp(x) K1(x) - 1.25

The series are written sum' c_k T_k(t), the first coefficient entering with weight one half.
The coefficients are computed with mpmath at 60 significant digits by the discrete cosine
transform on the Chebyshev points of the first kind,
  c_k = (2/M) sum_{j<M} f(cos th_j) cos(k th_j),  th_j = pi (j + 1/2) / M,
which is exact up to aliased coefficients of order c_{2M-k}.  The transform is done twice, with
M and 2M points, and the two results must agree to far below double precision.  Every table is
then checked against its known first coefficient (to the last bit of a double) and against the
number of terms the single-precision term-count rule yields for eta = 0.1 eps.

Usage: gen_bessel_tables.py [output directory]   (default: src/numerics beside this script)
"""

import os
import struct
import sys

import mpmath as mp

mp.mp.dps = 60

I0, I1 = (lambda x: mp.besseli(0, x)), (lambda x: mp.besseli(1, x))
K0, K1 = (lambda x: mp.besselk(0, x)), (lambda x: mp.besselk(1, x))


def x_small_i(t):  # |x| <= 3
    return mp.sqrt(mp.mpf("4.5") * (t + 1))


def x_mid_i(t):  # 3 < x <= 8
    return 48 / (5 * t + 11)


def x_small_k(t):  # 0 < x <= 2
    return mp.sqrt(2 * (t + 1))


def x_mid_k(t):  # 2 < x <= 8
    return 16 / (3 * t + 5)


def x_large(t):  # x > 8
    return 16 / (t + 1)


def scaled_i(f):
    return lambda x: mp.sqrt(x) * mp.exp(-x) * f(x) - mp.mpf("0.375")


def scaled_k(f):
    return lambda x: mp.sqrt(x) * mp.exp(x) * f(x) - mp.mpf("1.25")


# name, number of coefficients, terms used in double precision, first coefficient, x(t), g(x)
TABLES = [
    ("bi0cs", 18, 11, -0.07660547252839145, x_small_i, lambda x: I0(x) - mp.mpf("2.75")),
    ("ai0cs", 46, 22, 0.07575994494023795, x_mid_i, scaled_i(I0)),
    ("ai02cs", 69, 24, 0.054490411014108835, x_large, scaled_i(I0)),
    ("bi1cs", 17, 11, -0.0019717132610998596, x_small_i, lambda x: I1(x) / x - mp.mpf("0.875")),
    ("ai1cs", 46, 22, -0.028467441818814786, x_mid_i, scaled_i(I1)),
    ("ai12cs", 69, 24, 0.02857623501828012, x_large, scaled_i(I1)),
    ("bk0cs", 16, 10, -0.03532739323390277, x_small_k,
     lambda x: K0(x) + mp.log(x / 2) * I0(x) + mp.mpf("0.25")),
    ("ak0cs", 38, 17, -0.07643947903327941, x_mid_k, scaled_k(K0)),
    ("ak02cs", 33, 14, -0.012018698263075922, x_large, scaled_k(K0)),
    ("bk1cs", 16, 10, 0.02530022733894777, x_small_k,
     lambda x: x * (K1(x) - mp.log(x / 2) * I1(x)) - mp.mpf("0.75")),
    ("ak1cs", 38, 18, 0.2744313406973883, x_mid_k, scaled_k(K1)),
    ("ak12cs", 33, 14, 0.06379308343739001, x_large, scaled_k(K1)),
]

POINTS = 160  # Chebyshev points of the first transform; the check uses twice as many


def chebyshev_coefficients(func, nterms, m):
    theta = [mp.pi * (j + mp.mpf(0.5)) / m for j in range(m)]
    values = [func(mp.cos(th)) for th in theta]
    return [2 * mp.fsum(v * mp.cos(k * th) for v, th in zip(values, theta)) / m
            for k in range(nterms)]


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def terms_needed(coefs, eta):
    """The term-count rule of the evaluation code, in single precision."""
    err = 0.0
    for i in range(len(coefs), 0, -1):
        err = f32(err + f32(abs(coefs[i - 1])))
        if err > eta:
            return i
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "..", "src", "numerics"))
    eps = 2.0 ** -53
    eta = f32(0.1 * eps)
    assert eta == 1.1102230411687688e-17, eta

    tables = []
    for name, n, used, first, xof, g in TABLES:
        func = lambda t, xof=xof, g=g: g(xof(t))
        coefs = chebyshev_coefficients(func, n, POINTS)
        check = chebyshev_coefficients(func, n, 2 * POINTS)
        for k, (a, b) in enumerate(zip(coefs, check)):
            if abs(a - b) > mp.mpf("1e-40"):
                sys.exit(f"{name}: coefficient {k + 1} not converged ({a} vs {b})")
        doubles = [float(c) for c in coefs]
        if doubles[0] != first:
            sys.exit(f"{name}: first coefficient {doubles[0]!r}, expected {first!r}")
        count = terms_needed(doubles, eta)
        if count != used:
            sys.exit(f"{name}: {count} terms needed, expected {used}")
        tables.append((name, doubles))
        print(f"{name}: {n} coefficients, {count} used, first {doubles[0]!r}")

    header = os.path.join(outdir, "bessel_tables.hpp")
    source = os.path.join(outdir, "bessel_tables.cpp")
    banner = ("// Generated by data/generators/gen_bessel_tables.py from the modified Bessel functions I0, I1, K0\n"
              "// and K1 evaluated with mpmath at 60 digits; do not edit.  The script lists the function and\n"
              "// the change of variable behind each table.\n")
    with open(header, "w") as h:
        h.write(banner)
        h.write("// Chebyshev coefficients of the modified Bessel functions of orders 0 and 1 (first\n"
                "// coefficient with weight one half).\n")
        h.write("#pragma once\n\nnamespace voran {\n\n")
        for name, doubles in tables:
            h.write(f"extern const double {name}[{len(doubles)}];\n")
        h.write("\n} // namespace voran\n")
    with open(source, "w") as c:
        c.write(banner)
        c.write('#include "numerics/bessel_tables.hpp"\n\nnamespace voran {\n')
        for name, doubles in tables:
            c.write(f"\nconst double {name}[{len(doubles)}] = {{\n")
            for v in doubles:
                c.write(f"    {v:.16e},\n")
            c.write("};\n")
        c.write("\n} // namespace voran\n")
    print(f"wrote {header} and {source}")


if __name__ == "__main__":
    main()
