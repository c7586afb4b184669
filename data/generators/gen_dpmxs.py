#!/usr/bin/python3
"""Writes src/hadronic/dpmxs_tables.hpp: the quartic shapes and the pair table of the tabulated
high-energy nucleus-nucleus reaction cross sections.

usage: /usr/bin/python3 data/generators/gen_dpmxs.py [output file]      (needs python3-numpy)

Kept verbatim: the seven measured-fit rows listed in GIVEN (pairs (1,1), (4,4), (12,12), (4,12),
(1,246), (12,246), (246,246) with their shape numbers, coefficients, offsets and scales).

Every other pair is fitted, in the same form sigma = zeroxs + slopxs * P_n(log10 ecm) with a
quartic P_n, to an optical-limit Glauber reaction cross section
    sigma_AB = integral d2b [1 - exp(-sigma_NN T_AB(b))],  T_AB = T_A (x) T_B,
with nuclei as uniform spheres of the program's equivalent sharp radius rdaaxs(A) (the tabulated
rms charge radii times sqrt(5/3) for A <= 25, else 0.84 A^(1/3) + 0.55 fm, times sqrt(5/3)),
and sigma_NN(ecm) the program's own nucleon-nucleon reaction cross section at the same c.m.
energy, the (1,1) pair of this table.  The Glauber values are computed on a 256 x 256 grid of
0.15 fm by fast convolution, at 25 energies with log10(ecm) from 0.4 to 4.
Each Glauber curve is scaled by one factor per pair, the geometric mean over the two mass
numbers of the ratios measured-fit / Glauber at 10 GeV of the given rows (interpolated linearly
in ln A between the given mass numbers 1, 4, 12, 246 on each side), so that the fitted pairs join
the given rows.
Shapes: 1..33 are shared by blocks of neighbouring grid points (groups of grid indices 1-3, 4-6,
7-11, 12-16, 17-21, 22-26, 27-31, 32-37); shapes 34..54 belong one each to the 21 pairs among
mass numbers 1 to 6.  A block with a given shape uses it; otherwise its shape is the quartic fit
of the block's mean normalised curve.  Offsets and scales per pair by least squares.
Edge values held exactly at ecm = 10 GeV (offsets shifted after the fit): (18,12) = 1010.41 mb,
(21,12) = 1140.35 mb, and 238 on 238 = 7685.26 mb through one common shift of (225,225) and
(225,246).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_setup  # noqa: E402  (numpy's kernels, chosen before numpy is imported)
import numpy as np  # noqa: E402

numpy_setup.require('gen_dpmxs.py')

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "hadronic", "dpmxs_tables.hpp")

GRID = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 25, 30, 36, 43, 51, 60,
        70, 81, 93, 106, 120, 135, 151, 168, 186, 205, 225, 246]
RADRMS = {1: 0.85, 2: 2.095, 3: 1.976, 4: 1.671, 6: 2.57, 7: 2.41, 9: 2.519, 10: 2.45, 11: 2.42,
          12: 2.471, 13: 2.44, 14: 2.58, 15: 2.611, 16: 2.73, 17: 2.662, 18: 2.727, 19: 2.9,
          20: 3.04, 22: 2.969, 23: 2.94, 24: 3.075, 25: 3.11}
GIVEN = {  # (A1, A2): (shape, c1..c5, zeroxs, slopxs)
    (1, 1): (54, [0.1020034649, -0.2320826321, 0.1416565494, -0.0177187334, 0.0007506536], 30.5585, 92.3273),
    (4, 4): (39, [0.1236304785, -0.2976283925, 0.209066872, -0.0344556034, 0.0019625577], 285.1585, 343.6469),
    (12, 12): (21, [0.1064459754, -0.277774707, 0.2069186795, -0.0358233539, 0.0021722033], 831.6586, 505.9972),
    (4, 12): (27, [0.1109948807, -0.2827841428, 0.207362715, -0.0352730178, 0.0020876268], 528.4614, 424.6537),
    (1, 246): (31, [0.1342444339, -0.3364507035, 0.2434079008, -0.0427603646, 0.0025683411], 1947.165, 808.4424),
    (12, 246): (16, [0.0980485693, -0.2609040068, 0.2003283481, -0.0347407102, 0.0021034934], 3411.904, 999.528),
    (246, 246): (1, [0.0816767094, -0.2217893991, 0.1805090518, -0.0311321036, 0.0018894434], 7827.416, 1487.318),
}
XFIT = np.linspace(0.4, 4.0, 25)
GROUPS = [(1, 3), (4, 6), (7, 11), (12, 16), (17, 21), (22, 26), (27, 31), (32, 37)]  # grid indices


def rdaaxs(a):
    r = RADRMS.get(a, 0.84 * a ** (1 / 3) + 0.55) if a <= 25 else 0.84 * a ** (1 / 3) + 0.55
    return r * math.sqrt(5 / 3)


def poly(c, x):
    return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])))


def given_sigma(pair, x):
    s, c, z, sl = GIVEN[pair]
    return z + sl * poly(c, x)


def thickness(a, n, h):
    r = rdaaxs(a)
    ax = (np.arange(n) - n // 2) * h
    xx, yy = np.meshgrid(ax, ax, indexing="ij")
    s2 = xx * xx + yy * yy
    t = np.where(s2 < r * r, 2 * np.sqrt(np.maximum(r * r - s2, 0.0)), 0.0)
    return t * a / (t.sum() * h * h)


def glauber_all():
    n, h = 256, 0.15
    fts = {a: np.fft.fft2(np.fft.ifftshift(thickness(a, n, h))) for a in GRID}
    snn = np.array([given_sigma((1, 1), x) for x in XFIT]) / 10.0  # fm2
    out = {}
    for i, a in enumerate(GRID):
        for b in GRID[i:]:
            tab = np.real(np.fft.ifft2(fts[a] * fts[b])) * h * h
            tab = np.maximum(tab, 0.0).ravel()
            out[(a, b)] = np.array([np.sum(1 - np.exp(-s * tab)) * h * h * 10.0 for s in snn])
    return out


def group_of(index1):
    for g, (lo, hi) in enumerate(GROUPS):
        if lo <= index1 <= hi:
            return g
    raise ValueError(index1)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    gl = glauber_all()
    x10 = int(np.argmin(np.abs(XFIT - 1.0)))
    assert abs(XFIT[x10] - 1.0) < 1e-12
    # Normalisation to the given rows at 10 GeV, per mass number on each side.
    ratio = {p: given_sigma(p, 1.0) / gl[p][x10] for p in GIVEN}
    nodes = [1, 4, 12, 246]
    # Per-node factor f(A) with f(A1) f(A2) = ratio over the given pairs (least squares in logs).
    rows, rhs = [], []
    for (a, b), r in ratio.items():
        row = [0.0] * 4
        row[nodes.index(a)] += 1
        row[nodes.index(b)] += 1
        rows.append(row)
        rhs.append(math.log(r))
    lf = np.linalg.lstsq(np.array(rows), np.array(rhs), rcond=None)[0]

    def lnf(a):
        la = math.log(a)
        ln = [math.log(v) for v in nodes]
        for k in range(3):
            if la <= ln[k + 1]:
                t = (la - ln[k]) / (ln[k + 1] - ln[k])
                return lf[k] + t * (lf[k + 1] - lf[k])
        return lf[3]
    target = {p: gl[p] * math.exp(lnf(p[0]) + lnf(p[1])) for p in gl}

    # Shape numbers: light pairs 34..54, blocks 1..33.
    light = [(a, b) for i, a in enumerate(GRID[:6]) for b in GRID[i:6]]
    light_shapes = {}
    free = [s for s in range(34, 55) if s not in (39, 54)]
    for p in light:
        if p in GIVEN:
            light_shapes[p] = GIVEN[p][0]
        else:
            light_shapes[p] = free.pop(0)
    blocks = []
    for g1 in range(len(GROUPS)):
        for g2 in range(g1, len(GROUPS)):
            if g2 <= 1:
                continue  # pairs among mass numbers 1..6
            if g1 <= 1 and g2 <= 1:
                continue
            blocks.append((g1, g2))
    assert len(blocks) == 33, len(blocks)
    fixed = {}
    for p, v in GIVEN.items():
        if p in light_shapes:
            continue
        i1, i2 = GRID.index(p[0]) + 1, GRID.index(p[1]) + 1
        fixed[tuple(sorted((group_of(i1), group_of(i2))))] = v[0]
    numbers = {}
    free = [s for s in range(1, 34) if s not in fixed.values()]
    for bl in blocks:
        numbers[bl] = fixed[bl] if bl in fixed else free.pop(0)

    shapes = {}
    for p, v in GIVEN.items():
        shapes[v[0]] = list(v[1])
    members = {}
    for p in gl:
        if p in light_shapes:
            continue
        i1, i2 = GRID.index(p[0]) + 1, GRID.index(p[1]) + 1
        members.setdefault(numbers[tuple(sorted((group_of(i1), group_of(i2))))], []).append(p)
    for p in light:
        if light_shapes[p] not in shapes:
            y = target[p]
            yn = (y - y.min()) / (y.max() - y.min())
            shapes[light_shapes[p]] = list(np.polynomial.polynomial.polyfit(XFIT, yn, 4))
    for s, ps in members.items():
        if s in shapes:
            continue
        curves = [(target[p] - target[p].min()) / (target[p].max() - target[p].min()) for p in ps]
        shapes[s] = list(np.polynomial.polynomial.polyfit(XFIT, np.mean(curves, axis=0), 4))
    table = {}
    for p in gl:
        if p in GIVEN:
            table[p] = (GIVEN[p][0], GIVEN[p][2], GIVEN[p][3])
            continue
        s = light_shapes.get(p) or next(k for k, v in members.items() if p in v)
        pv = np.array([poly(shapes[s], x) for x in XFIT])
        m = np.vstack([np.ones_like(pv), pv]).T
        z, sl = np.linalg.lstsq(m, target[p], rcond=None)[0]
        table[p] = (s, z, sl)

    def value(p, x):
        s, z, sl = table[p]
        return z + sl * poly(shapes[s], x)

    # Edge values at 10 GeV.
    for p, want in (((12, 18), 1010.41), ((12, 21), 1140.35)):
        s, z, sl = table[p]
        table[p] = (s, z + want - value(p, 1.0), sl)
    w = (math.sqrt(238) - math.sqrt(225)) / (math.sqrt(246) - math.sqrt(225))

    def a238():
        s11, s12, s22 = value((225, 225), 1.0), value((225, 246), 1.0), value((246, 246), 1.0)
        xu = s11 + w * (s12 - s11)
        xo = s12 + w * (s22 - s12)
        return xu + w * (xo - xu)
    # d(a238)/d(shift of s11 and s12) = (1 - w) + w (1 - w) + ... computed numerically.
    base = a238()
    for p in ((225, 225), (225, 246)):
        s, z, sl = table[p]
        table[p] = (s, z + 1.0, sl)
    slope = a238() - base
    shift = (7685.26 - base) / slope - 1.0
    for p in ((225, 225), (225, 246)):
        s, z, sl = table[p]
        table[p] = (s, z + shift, sl)

    lines = ["// Generated by data/generators/gen_dpmxs.py: do not edit. Seven measured-fit rows verbatim, the",
             "// other pairs fitted to an optical-limit Glauber reaction cross section of uniform",
             "// spheres (see the generator's header).",
             "#pragma once", "", "namespace voran::hnxs {", "",
             "// Quartic shapes in log10(ecm), coefficients of x^0 .. x^4.",
             "inline constexpr double kDpmShapes[54][5] = {"]
    for s in range(1, 55):
        lines.append("    {" + ", ".join(f"{c:.10g}" for c in shapes[s]) + "},")
    lines += ["};", "", "struct DpmPair {", "  int shape;", "  double zeroxs, slopxs;", "};",
              "// Unordered grid pairs (i <= j over the 37 grid mass numbers), row by row.",
              "inline constexpr DpmPair kDpmPairs[703] = {"]
    for i, a in enumerate(GRID):
        for b in GRID[i:]:
            s, z, sl = table[(a, b)]
            lines.append(f"    {{{s}, {z:.10g}, {sl:.10g}}}, // {a} {b}")
    lines += ["};", "", "} // namespace voran::hnxs", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))
    for p in sorted(GIVEN):
        print(p, "glauber/given at 10 GeV", gl[p][x10] / given_sigma(p, 1.0))


if __name__ == "__main__":
    main()
