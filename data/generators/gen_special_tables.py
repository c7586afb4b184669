#!/usr/bin/env python3
"""Generates src/numerics/special_tables.cpp: the Chebyshev coefficient tables of the error
functions, Dawson's integral, the inverse hyperbolic sine and the gamma function.

Each table is the Chebyshev expansion, on t in [-1, 1], of a smooth remainder of the function
it serves, after a change of variable that maps the function's argument range onto [-1, 1]:

  erfcs   erf(x)/x - 1                        x^2 = (t + 1)/2              |x| <= 1
  erc2cs  y exp(y^2) erfc(y) - 1/2            y^2 = 8/(3t + 5)             1 <= y <= 2
  erfccs  y exp(y^2) erfc(y) - 1/2            y^2 = 8/(t + 1)              y >= 2
  dawcs   F(x)/x - 3/4                        x^2 = (t + 1)/2              |x| <= 1
  daw2cs  F(x)/x - 1/4                        x^2 = 8 (t + 1)              |x| <= 4
  dawacs  x F(x) - 1/2                        x^2 = 32/(t + 1)             x >= 4
  asnhcs  asinh(x)/x - 1                      x^2 = (t + 1)/2              |x| <= 1
  gamcs   Gamma(1 + y) - 15/16                y = (t + 1)/2                0 <= y <= 1
  algmcs  x (ln Gamma(x) - Stirling(x))       (10/x)^2 = (t + 1)/2         x >= 10

with F Dawson's integral and Stirling(x) = (x - 1/2) ln x - x + ln sqrt(2 pi).  The series is
sum' c_k T_k(t), the first coefficient taken with weight one half, which is how the program
evaluates it (Clenshaw's recurrence).

The coefficients are computed with mpmath at 50 significant digits by Gauss-Chebyshev
quadrature on N nodes (a discrete cosine transform of the function values at the Chebyshev
points); the script repeats the computation with 2N nodes and requires the two to agree, so
aliasing is below double precision.  The remainders above are analytic on [-1, 1] except at
the point t = -1 of the three asymptotic series (argument to infinity), where they are smooth
but not analytic: their coefficients fall off more slowly, hence the larger node counts.

Checks: the first coefficient of every table and the number of terms the program's term-count
rule keeps for IEEE double precision (tail summed in single precision from the end, first
index at which the tail exceeds 0.1 eps, or eps for algmcs) must equal the published values.

Usage: gen_special_tables.py [output directory]   (default src/numerics); writes
special_tables.hpp (declarations) and special_tables.cpp (values) there.
"""

import os
import shutil
import struct
import subprocess
import sys

import mpmath as mp

mp.mp.dps = 50

# name, length, terms used, first coefficient, remainder g(t), quadrature nodes
HALF = mp.mpf(1) / 2


def dawson(x):
    # F(x) = sqrt(pi)/2 exp(-x^2) erfi(x)
    return mp.sqrt(mp.pi) / 2 * mp.exp(-x * x) * mp.erfi(x)


def erfc_scaled(y):
    return y * mp.exp(y * y) * mp.erfc(y)


def stirling_rest(x):
    return mp.loggamma(x) - ((x - HALF) * mp.log(x) - x + mp.log(mp.sqrt(2 * mp.pi)))


TABLES = [
    ("erfcs", 21, 12, -0.049046121234691806,
     lambda t: (lambda x: mp.erf(x) / x - 1)(mp.sqrt((t + 1) / 2)), 64),
    ("erfccs", 59, 25, 0.07151793102029248,
     lambda t: erfc_scaled(mp.sqrt(8 / (t + 1))) - HALF, 512),
    ("erc2cs", 49, 24, -0.0696013466023095,
     lambda t: erfc_scaled(mp.sqrt(8 / (3 * t + 5))) - HALF, 128),
    ("dawcs", 21, 13, -0.006351734375145949,
     lambda t: (lambda x: dawson(x) / x - mp.mpf(3) / 4)(mp.sqrt((t + 1) / 2)), 64),
    ("daw2cs", 45, 29, -0.05688654410521553,
     lambda t: (lambda x: dawson(x) / x - mp.mpf(1) / 4)(mp.sqrt(8 * (t + 1))), 128),
    ("dawacs", 75, 27, 0.016904856377657037,
     lambda t: (lambda x: x * dawson(x) - HALF)(mp.sqrt(32 / (t + 1))), 512),
    ("asnhcs", 39, 20, -0.12820039911738187,
     lambda t: (lambda x: mp.asinh(x) / x - 1)(mp.sqrt((t + 1) / 2)), 128),
    ("gamcs", 42, 23, 0.00857119559098933,
     lambda t: mp.gamma(1 + (t + 1) / 2) - mp.mpf(15) / 16, 128),
    ("algmcs", 15, 6, 0.16663894804518634,
     lambda t: (lambda x: x * stirling_rest(x))(10 / mp.sqrt((t + 1) / 2)), 256),
]


def cheb_coeffs(g, n_terms, n_nodes):
    """c_k = (2/N) sum_j g(cos th_j) cos(k th_j), th_j = pi (j + 1/2)/N."""
    th = [mp.pi * (j + HALF) / n_nodes for j in range(n_nodes)]
    vals = [g(mp.cos(a)) for a in th]
    out = []
    for k in range(n_terms):
        s = mp.fsum(v * mp.cos(k * a) for v, a in zip(vals, th))
        out.append(2 * s / n_nodes)
    return out


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def term_count(cs, eta):
    err = 0.0
    for i in range(len(cs), 0, -1):
        err = f32(err + f32(abs(cs[i - 1])))
        if err > eta:
            break
    if i == len(cs):
        raise SystemExit("series too short")
    return i


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "numerics")
    eps = 2.0 ** -53
    eta_fine = f32(f32(0.1) * f32(eps))  # 0.1 eps in single precision
    eta_coarse = f32(eps)
    blocks = []
    decls = []
    for name, length, used, first, g, nodes in TABLES:
        a = cheb_coeffs(g, length, nodes)
        b = cheb_coeffs(g, length, 2 * nodes)
        for k in range(length):
            if abs(a[k] - b[k]) > mp.mpf(10) ** -24:
                raise SystemExit(f"{name}: coefficient {k} not converged: {a[k]} vs {b[k]}")
        cs = [float(c) for c in b]
        if cs[0] != first:
            raise SystemExit(f"{name}: first coefficient {cs[0]!r}, published {first!r}")
        n = term_count(cs, eta_coarse if name == "algmcs" else eta_fine)
        if n != used:
            raise SystemExit(f"{name}: {n} terms kept, published {used}")
        print(f"{name}: {length} coefficients, first {cs[0]!r}, {n} terms used", file=sys.stderr)
        lines = [f"const double {name}[{length}] = {{"]
        lines += [f"    {c!r}," for c in cs]
        lines.append("};")
        blocks.append("\n".join(lines))
        decls.append(f"extern const double {name}[{length}]; // {n} terms used")

    banner = (
        "// Chebyshev coefficient tables of the error functions, Dawson's integral, the inverse\n"
        "// hyperbolic sine and the gamma function.\n"
        "// GENERATED by data/generators/gen_special_tables.py (mpmath, 50 digits, Gauss-Chebyshev\n"
        "// quadrature of the remainders listed in that script); do not edit by hand.\n")
    with open(os.path.join(out_dir, "special_tables.hpp"), "w") as f:
        f.write(banner + "// Term counts are those kept for IEEE double precision.\n"
                "#pragma once\n\nnamespace voran {\n\n" + "\n".join(decls)
                + "\n\n} // namespace voran\n")
    with open(os.path.join(out_dir, "special_tables.cpp"), "w") as f:
        f.write(banner + "#include \"numerics/special_tables.hpp\"\n\nnamespace voran {\n\n"
                + "\n\n".join(blocks) + "\n\n} // namespace voran\n")
    # The repository's layout for the committed files.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i"] + [os.path.join(out_dir, "special_tables." + e)
                                                 for e in ("hpp", "cpp")], check=True)


if __name__ == "__main__":
    main()
