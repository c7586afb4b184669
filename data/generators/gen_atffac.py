#!/usr/bin/env python3
"""Writes src/records/atffac_data.cpp, the static per-element constants of the shower's atomic
record for Z = 1..100: the five coefficients A, B, C, D, E of the fitted incoherent scattering
function and the two coefficients a0, a1 of the envelopes of F^2 of the Rayleigh sampling
(standard library only; deterministic).

usage: gen_atffac.py [--photoat FILE] OUTPUT

S(q)/Z = (C q)^D (A q)^B / (1 + (A q)^B) / (1 + (C q)^(D/E))^E, q the momentum transfer in MeV.
The rows of FIXED_S (Z = 1, 6, 8, 13, 26, 82, 92, 99, 100) are the program's own and kept
exactly; every other row is a least-squares fit (Levenberg-Marquardt, absolute deviation of
S/Z) to the ENDF/B-VIII.1 incoherent scattering function (MF27 MT504) at 161 points equally
spaced in ln x from x = 0.001 to 100 inverse angstrom (q = 2.48e-5 to 2.48 MeV, where S/Z rises
from about 1e-5 to 1), started from the fixed row nearest in Z; the coefficients are rounded to
six significant digits.

a0, a1 (MeV^-2): the rows of FIXED_ENVELOPES (Z = 1, 6, 26, 82, 100) are kept exactly; every
other row is the largest value, rounded down to six significant digits, for which
1.06 Z^2/(1 + a0 q^2) and 1.06 Z^2/(1 + (a1 q^2)^2) stay at or above F^2 at every node of the
program's tabulation of "cohff.bin" and at 16 points inside each of its intervals
(data/generators/form_factors.py).

Source: ENDF/B-VIII.1 photo-atomic sublibrary (EPDL, D.E. Cullen et al.), MF27 MT502 and
MT504, data/sources/endfb81/photoat.tar.xz.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import form_factors as ff  # noqa: E402
from gen_cohff import SAMPLE_ENVELOPES as FIXED_ENVELOPES  # noqa: E402

FIXED_S = {
    1: (2100.25, 2.46876, 203.693, 1.5553, 0.355839),
    6: (294.698, 2.28529, 23.6584, 0.196262, 0.0272837),
    8: (193.853, 2.30985, 16.4418, 0.125246, 0.013691),
    13: (1095.5, 3.21576, 41.8743, 0.741375, 0.31861),
    26: (1295.32, 1.71343, 49.7875, 0.994067, 0.622054),
    82: (122.673, 1.2826, 10.494, 0.365419, 0.160102),
    92: (276.945, 1.20702, 12.6713, 0.536995, 0.284434),
    99: (228.452, 1.17576, 12.7178, 0.535685, 0.28962),
    100: (228.452, 1.17576, 12.7178, 0.535685, 0.28962),
}
FIT_POINTS = 161
FIT_XMIN, FIT_XMAX = 1e-3, 100.0


def model(p, q):
    a_, b_, c_, d_, e_ = p
    a = (a_ * q) ** b_
    b = c_ * q
    return b ** d_ * a / (1 + a) / (1 + b ** (d_ / e_)) ** e_


def target(z, data):
    """(q, S/Z) at the fit points, S interpolated lin-lin in the ENDF table."""
    ranges, pts = data[504]
    out = []
    j = 0
    for k in range(FIT_POINTS):
        x = FIT_XMIN * (FIT_XMAX / FIT_XMIN) ** (k / (FIT_POINTS - 1))
        while pts[j + 1][0] < x:
            j += 1
        (xa, sa_), (xb, sb) = pts[j], pts[j + 1]
        s = sa_ + (sb - sa_) * (x - xa) / (xb - xa)
        out.append((x * ff.XX2QQ, s / z))
    return out


def residuals(lp, pts):
    p = [math.exp(v) for v in lp]
    try:
        return [model(p, q) - s for q, s in pts]
    except (OverflowError, ZeroDivisionError, ValueError):
        return None


def solve(a, b):
    """Gaussian elimination with partial pivoting of the small system a x = b."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        if m[c][c] == 0:
            return None
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            for k in range(c, n + 1):
                m[r][k] -= f * m[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


def fit(pts, start):
    lp = [math.log(v) for v in start]
    r = residuals(lp, pts)
    cost = sum(v * v for v in r)
    lam = 1e-3
    for _ in range(300):
        jac = []
        for k in range(5):
            h = 1e-6
            t = lp[:]
            t[k] += h
            rk = residuals(t, pts)
            jac.append([(a - b) / h for a, b in zip(rk, r)])
        jtj = [[sum(jac[i][n] * jac[k][n] for n in range(len(pts))) for k in range(5)]
               for i in range(5)]
        jtr = [sum(jac[i][n] * r[n] for n in range(len(pts))) for i in range(5)]
        improved = False
        while lam < 1e10:
            a = [[jtj[i][k] * (1 + lam if i == k else 1) for k in range(5)] for i in range(5)]
            d = solve(a, [-v for v in jtr])
            if d is not None:
                t = [lp[i] + d[i] for i in range(5)]
                rt = residuals(t, pts)
                if rt is not None:
                    c = sum(v * v for v in rt)
                    if c < cost:
                        done = cost - c < 1e-12 * cost
                        lp, r, cost = t, rt, c
                        lam = max(lam / 10, 1e-12)
                        improved = True
                        break
            lam *= 10
        if not improved or done:
            break
    return [math.exp(v) for v in lp]


def sig6(x):
    return float("%.6g" % x)


def floor6(x):
    """x rounded down to six significant digits."""
    e = math.floor(math.log10(x)) - 5
    return math.floor(x * (1 - 1e-12) / 10.0 ** e) * 10.0 ** e


def max_dev(p, pts):
    return max(abs(model(p, q) - s) for q, s in pts)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--photoat",
                    default=os.path.join(here, "..", "..", "data", "sources", "endfb81", "photoat.tar.xz"))
    ap.add_argument("output")
    args = ap.parse_args()
    data = ff.read_photoat(args.photoat)
    rows = {}
    report = []
    for z in range(1, 101):
        pts = target(z, data[z])
        if z in FIXED_S:
            s = FIXED_S[z]
        else:
            near = min(FIXED_S, key=lambda k: (abs(k - z), k))
            start = FIXED_S[near]
            if z > 1:  # the previous element's row is usually the better start
                prev = rows[z - 1][:5]
                if max_dev(prev, pts) < max_dev(start, pts):
                    start = prev
            s = tuple(sig6(v) for v in fit(pts, start))
        _, table = ff.form_factor_table(z, data[z])
        tab = ff.Tabulation(z, table)
        if z in FIXED_ENVELOPES:
            env = FIXED_ENVELOPES[z]
        else:
            env = tuple(floor6(v) for v in ff.envelopes(tab))
        if ff.envelope_violation(tab, *env) is not None:
            raise SystemExit("Z=%d: envelopes do not bound F^2" % z)
        rows[z] = s + env
        report.append("%3d  max |S/Z fit - ENDF| %.4f%s" % (z, max_dev(s, pts),
                                                            "  (fixed row)" if z in FIXED_S else ""))
    names = ["asqzft", "bsqzft", "csqzft", "dsqzft", "esqzft", "a0fqzt", "a1fqzt"]
    lines = [
        "// Generated by data/generators/gen_atffac.py from the ENDF/B-VIII.1 photo-atomic sublibrary",
        "// (EPDL, MF27 MT502 and MT504, data/sources/endfb81/photoat.tar.xz); do not edit.",
        "// Per element Z = 1..100: the coefficients A, B, C, D, E of the fitted incoherent",
        "// scattering function S(q)/Z = (C q)^D (A q)^B / (1 + (A q)^B) / (1 + (C q)^(D/E))^E",
        "// (q in MeV; the rows of Z = 1, 6, 8, 13, 26, 82, 92, 99 and 100 are the program's own,",
        "// the others least-squares fits to S(x)/Z of ENDF for x = 0.001..100 per angstrom), and",
        "// the envelope coefficients a0, a1 (MeV^-2) of F^2: 1.06 Z^2/(1 + a0 q^2) and",
        "// 1.06 Z^2/(1 + (a1 q^2)^2) bound F^2 of the tabulation of \"cohff.bin\" (the rows of",
        "// Z = 1, 6, 26, 82 and 100 are the program's own, the others the largest such values).",
        "// Largest deviation |S/Z fit - ENDF| at the fit points, per element:",
    ]
    lines += ["//   " + r for r in report]
    lines += ["#include \"records/atffac_data.hpp\"", "", "namespace voran::atffac_data {", ""]
    for k, name in enumerate(names):
        lines.append("const std::array<double, 100> %s{" % name)
        vals = ["%.6g" % rows[z][k] for z in range(1, 101)]
        for i in range(0, 100, 6):
            lines.append("    " + ", ".join(vals[i:i + 6]) + ",")
        lines.append("};")
    lines += ["", "} // namespace voran::atffac_data", ""]
    with open(args.output, "w") as f:
        f.write("\n".join(lines))
    # In the project's layout, when the formatter is at hand.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", args.output], check=True)


if __name__ == "__main__":
    main()
