#!/usr/bin/env python3
"""Writes "cmpdop.dat", the atomic Compton-profile fits of the elements Z = 1..102 read by the
bound-electron Compton model (standard library only; deterministic).

usage: gen_cmpdop.py [--source FILE] OUTPUT

Source: the one-electron shell Compton profiles J(q) and the ground-state electron
configurations of xraylib 4.0.0 (T. Schoonjans et al., Spectrochim. Acta B 66 (2011) 776; the
profiles are those of F. Biggs, L.B. Mendelsohn and J.B. Mann, Atomic Data and Nuclear Data
Tables 16 (1975) 201, at their 31 momenta from 0 to 100 atomic units), extracted once by
data/generators/extract_xraylib_profiles.py into data/sources/xraylib/compton_profiles.txt.xz.

Layout, one group per element: "Z n", the n electron numbers, then n lines of the nine
coefficients c1..c9 of J(q) = c1 F/int F + c4 G(c5, c6)/int G + c7 G(c8, c9)/int G on q >= 0,
F = 1/(1 + exp((q - c2)/c3)), G(c, s) = exp(-(q - c)^2/(2 s^2)), q in atomic units, the weights
c1 + c4 + c7 = 1 (each profile is a one-electron shape integrating to 1 over q >= 0).

Profile shells: the subshells (K, L1, L2, L3, M1, ...) for which the source has a profile, in
that order.  Electron numbers: the source configuration summed over each orbital (n, l) and
rounded; an orbital with two listed subshells gives them the program's own subshell occupations
(data/generators/shower_atomic.py, the fluorescence data) when those are whole numbers with the same sum,
else fills the lower-j subshell first.  Electrons of an orbital without a profile (6d of Bk) go
to the next outer orbital that has one.  Element 43, whose source configuration (4d6 5s1) does
not nest the fluorescence subshells, takes the program's own occupations (4d5 5s2); element 100,
which the source lacks, the program's own; 101 and 102 are [Rn] 5f13 7s2 and [Rn] 5f14 7s2.
The generator checks what the reader checks: after the reader's fixed electron-number
replacements the numbers add up to Z and nest the fluorescence subshells.

Fit: least squares over the 31 points with errors 0.5 % of J(0) + 2 % of J(q); the weights on
the simplex solved exactly for given shape parameters, the shape parameters by
Levenberg-Marquardt from fixed starts, tried in turn until one deviates by less than 1 % of
J(0) (the best of the four otherwise); widths 1e-3 to 300, the Fermi edge no more than three
and the Gaussian centres no more than two widths below q = 0 and below three times the q where
J has fallen to half, every rise of the fitted J on a fine grid penalised (J never rises, and a
rise would give the momentum density -q dJ/dq a spurious lobe).  The generator fails when a fit deviates from
the source by more than 6 % of J(0) at any point, and prints the largest deviation.  J(q) never
rises with q: a source point more than 5 % above the one before it is an error of the source
and is left out (one: Eu L2 at q = 30, 9.22 where its neighbours give about 0.01).  The first
line names the source after Z and n (a list-directed read of the two ignores the rest).
"""
import argparse
import lzma
import math
import os
import sys
from multiprocessing import Pool
from operator import mul

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shower_atomic as sa  # noqa: E402

NAMES = sa.SUBSHELLS
ORBITALS = [[0], [1], [2, 3], [4], [5, 6], [7, 8], [9], [10, 11], [12, 13], [14, 15], [16],
            [17, 18], [19, 20], [21, 22], [23], [24, 25], [26, 27], [28], [29, 30]]
CAPACITY = [2, 2, 2, 4, 2, 2, 4, 4, 6, 2, 2, 4, 4, 6, 6, 8, 2, 2, 4, 4, 6, 6, 8, 2, 2, 4, 4, 6, 2,
            2, 4]
# The reader's fixed electron numbers: {Z: {profile shell: electrons}}.
REPLACED = {42: {13: 2, 14: 3}, 43: {13: 2, 14: 3}, 44: {13: 3, 14: 4}, 45: {13: 3, 14: 5},
            51: {16: 1, 17: 2}, 58: {15: 2, 19: 0}, 63: {15: 3, 16: 4}, 64: {15: 3, 16: 4},
            65: {15: 4, 16: 5}, 66: {15: 5, 16: 5}, 67: {15: 5, 16: 6}, 75: {20: 2, 21: 3},
            76: {20: 3, 21: 3}, 77: {21: 5, 22: 0}, 83: {23: 1, 24: 2}, 95: {22: 3, 23: 4},
            96: {22: 3, 23: 4}}
OWN_CONFIG = {43}
TOLERANCE = 0.06
LNWMIN, LNWMAX = math.log(1e-3), math.log(300.0)
FINE = [100.0 * (i / 39) ** 2 for i in range(40)]  # where a fit must not rise
SQ2 = math.sqrt(2.0)
SPI2 = math.sqrt(math.pi / 2)


def read_source(path):
    data, q = {}, None
    with lzma.open(path, "rt") as f:
        lines = [ln.split() for ln in f if not ln.startswith("#")]
    z, i = None, 0
    while i < len(lines):
        w = lines[i]
        if w[0] == "Q":
            q = [float(v) for v in w[1:]]
        elif w[0] == "Z":
            z = int(w[1])
            data[z] = {"cfg": None, "prof": {}}
        elif w[0] == "CONFIG":
            data[z]["cfg"] = [0.0 if v == "-" else float(v) for v in w[1:]]
        elif w[0] == "SHELL":
            i += 1
            data[z]["prof"][NAMES.index(w[1])] = [float(v) for v in lines[i]]
        i += 1
    return q, data


def configuration(z, data):
    cfg = data[z]["cfg"]
    if z in OWN_CONFIG or sum(cfg) < 0.5:
        if z <= 100:
            return list(sa.ZELSHL[z][:31])
        cfg = list(sa.ZELSHL[100][:31])
        cfg[NAMES.index("O7")] += z - 100  # 5f13, 5f14
    return cfg


def layout(z, data):
    """Profile shells (subshell indices) of element z and their electron numbers."""
    prof = data[z]["prof"]
    cfg = configuration(z, data)
    norb = [round(sum(cfg[s] for s in g)) for g in ORBITALS]
    for i, g in enumerate(ORBITALS):
        if norb[i] and not any(s in prof for s in g):
            j = i + 1
            while not any(s in prof for s in ORBITALS[j]):
                j += 1
            norb[j] += norb[i]
            norb[i] = 0
    shells, nums = [], []
    for i, g in enumerate(ORBITALS):
        listed = [s for s in g if s in prof]
        if not listed:
            continue
        n = norb[i]
        own = [sa.ZELSHL[z][s] for s in listed] if z <= 100 else None
        if len(listed) == 1:
            split = [n]
        elif own and abs(sum(own) - n) < 1e-9 and all(abs(v - round(v)) < 1e-9 for v in own):
            split = [round(v) for v in own]
        else:
            first = min(n, CAPACITY[listed[0]])
            split = [first, n - first]
        shells += listed
        nums += split
    return shells, nums


def reader_check(z, nums):
    """What the reader checks, after its replacements; None when the numbers pass."""
    nums = list(nums)
    for k, v in REPLACED.get(z, {}).items():
        if k <= len(nums):
            nums[k - 1] = v
    if sum(nums) != z:
        return "TOTEL != IZ"
    if z > 100:
        return None
    own = sa.ZELSHL[z]
    cumnum = cumksh = 0.0
    s0 = 0
    for n in nums:
        cumnum += n
        if n <= 0:
            continue
        for s in range(s0, 32):
            cumksh += own[s]
            if abs(own[s]) < 5e-16:
                continue
            if cumksh > 1.000000000000001 * cumnum:
                return "CUMKSH > CUMNUM"
            s0 = s + 1
            if abs(cumnum - cumksh) < 2e-15 * cumksh:
                break
        else:
            s0 = 32
    return "CUMKSH != IZ" if abs(cumksh - z) > 2e-15 * z else None


# ---- the fit ----

def ifermi(c2, c3):
    y = c2 / c3  # c3 ln(1 + exp(c2/c3)), the integral of F over q >= 0
    return c3 * (y + math.log1p(math.exp(-y))) if y > 30 else c3 * math.log1p(math.exp(y))


def igauss(c, s):
    return s * SPI2 * math.erfc(-c / (SQ2 * s))


def shape(th):
    return th[0], math.exp(th[1]), th[2], math.exp(th[3]), th[4], math.exp(th[5])


def columns(th, qs, isig):
    c2, c3, c5, c6, c8, c9 = shape(th)
    f1, f2, f3 = 1 / ifermi(c2, c3), 1 / igauss(c5, c6), 1 / igauss(c8, c9)
    h6, h9 = -0.5 / (c6 * c6), -0.5 / (c9 * c9)
    exp = math.exp
    ts = [(q - c2) / c3 for q in qs]
    a1 = [0.0 if t > 700 else w * f1 / (1 + exp(t)) for t, w in zip(ts, isig)]
    a2 = [w * f2 * exp(h6 * (q - c5) ** 2) for q, w in zip(qs, isig)]
    a3 = [w * f3 * exp(h9 * (q - c8) ** 2) for q, w in zip(qs, isig)]
    return a1, a2, a3


def gsolve(a, b):
    n = len(b)
    a = [row[:] + [b[i]] for i, row in enumerate(a)]
    for i in range(n):
        p = max(range(i, n), key=lambda r: abs(a[r][i]))
        if abs(a[p][i]) < 1e-300:
            return None
        a[i], a[p] = a[p], a[i]
        for r in range(i + 1, n):
            f = a[r][i] / a[i][i]
            for c in range(i, n + 1):
                a[r][c] -= f * a[i][c]
    x = [0.0] * n
    for i in range(n - 1, -1, -1):
        x[i] = (a[i][n] - sum(a[i][c] * x[c] for c in range(i + 1, n))) / a[i][i]
    return x


SUBSETS = ((0, 1, 2), (0, 1), (0, 2), (1, 2), (0,), (1,), (2,))


def dot(a, b):
    # The products summed from the left, as sum(x * y for x, y in zip(a, b)) would.
    return sum(map(mul, a, b))


def gram(vs):
    """The symmetric matrix of the dot products of the vectors vs (each product computed once)."""
    n = len(vs)
    g = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for k in range(i, n):
            g[i][k] = g[k][i] = dot(vs[i], vs[k])
    return g


def weights(cols, b, bb):
    """Least squares of sum_i w_i cols_i against b over the simplex sum w = 1, w >= 0."""
    g = gram(cols)
    h = [dot(cols[i], b) for i in range(3)]
    best = None
    for sub in SUBSETS:
        m = len(sub)
        mat = [[g[i][j] for j in sub] + [1.0] for i in sub] + [[1.0] * m + [0.0]]
        x = gsolve(mat, [h[i] for i in sub] + [1.0])
        if x is None or min(x[:m]) < -1e-15:
            continue
        w = [0.0, 0.0, 0.0]
        for i, v in zip(sub, x[:m]):
            w[i] = max(v, 0.0)
        c = bb - 2 * sum(w[i] * h[i] for i in range(3)) + sum(
            w[i] * w[j] * g[i][j] for i in range(3) for j in range(3))
        if best is None or c < best[0]:
            best = (c, w)
        if m == 3:
            break
    return best


def cost(th, qs, target, isig, qh):
    # Shapes kept where the reader's integrals are accurate and the momentum density -q dJ/dq
    # has no spurious lobes: widths from 1e-3 to 300 atomic units, the Fermi edge no more than
    # three widths and the Gaussian centres no more than two widths below 0, the centres below
    # three times the momentum qh where the profile has fallen to half.
    if min(th[1], th[3], th[5]) < LNWMIN or max(th[1], th[3], th[5]) > LNWMAX or \
            th[0] < -3 * math.exp(th[1]) or th[2] < -2 * math.exp(th[3]) or \
            th[4] < -2 * math.exp(th[5]) or th[2] > 3 * qh or th[4] > 3 * qh:
        return None
    try:
        cols = columns(th, qs, isig)
        fine = columns(th, FINE, [1.0] * len(FINE))
    except (OverflowError, ValueError, ZeroDivisionError):
        return None
    b = [x * y for x, y in zip(target, isig)]
    c, w = weights(cols, b, sum(x * x for x in b))
    res = [w[0] * x + w[1] * y + w[2] * z - t for x, y, z, t in zip(cols[0], cols[1], cols[2], b)]
    # A profile never rises with q: every rise of the fit between neighbouring points of a fine
    # grid is penalised as a deviation 0.1 % of J(0) would be by the points.
    jf = [w[0] * x + w[1] * y + w[2] * z for x, y, z in zip(fine[0], fine[1], fine[2])]
    scale = 1 / (0.001 * target[0])
    res += [max(0.0, jf[i + 1] - jf[i]) * scale for i in range(len(jf) - 1)]
    return sum(v * v for v in res), w, res


def levenberg_marquardt(th, qs, target, isig, pmax, qh):
    cur = cost(th, qs, target, isig, qh)
    if cur is None:
        return None
    lam = 1e-3
    for _ in range(30):
        jac = []
        for k in range(6):
            t = th[:]
            h = 1e-6 * max(1.0, abs(t[k]))
            t[k] += h
            ck = cost(t, qs, target, isig, qh)
            if ck is None:
                return th, cur
            jac.append([(a - b) / h for a, b in zip(ck[2], cur[2])])
        jtj = gram(jac)
        jtr = [dot(jac[i], cur[2]) for i in range(6)]
        dmax = max(jtj[i][i] for i in range(6))
        improved = done = False
        while lam < 1e10:
            a = [[jtj[i][k] + (lam * (jtj[i][i] + 1e-9 * dmax) if i == k else 0.0)
                  for k in range(6)] for i in range(6)]
            d = gsolve(a, [-v for v in jtr])
            if d is not None:
                t = [th[i] + d[i] for i in range(6)]
                _, _, c5, c6, c8, c9 = shape(t) if max(t[1], t[3], t[5]) < LNWMAX \
                    else (0, 0, math.inf, 0, 0, 0)
                if c5 - 3 * c6 < pmax and c8 - 3 * c9 < pmax:
                    ct = cost(t, qs, target, isig, qh)
                    if ct is not None and ct[0] < cur[0]:
                        done = cur[0] - ct[0] < 1e-7 * cur[0]
                        th, cur = t, ct
                        lam = max(lam / 10, 1e-12)
                        improved = True
                        break
            lam *= 10
        if not improved or done:
            break
    return th, cur


def fit_shell(args):
    """(coefficients c1..c9, largest deviation / J(0)) of one one-electron profile."""
    qs, prof, pmax = args
    # J(q) is non-increasing in q: a source point far above the point before it is an error of
    # the source and left out.
    keep = [0]
    for k in range(1, len(qs)):
        if prof[k] <= 1.05 * prof[keep[-1]]:
            keep.append(k)
    qs = [qs[k] for k in keep]
    target = [2 * prof[k] for k in keep]  # J(q) over q >= 0 integrates to 1
    j0 = target[0]
    isig = [1 / (0.005 * j0 + 0.02 * v) for v in target]
    qh = next((q for q, v in zip(qs, target) if v < 0.5 * j0), qs[-1])
    best = None
    for start in ([qh, math.log(qh / 3), 0.0, math.log(qh), 0.0, math.log(3 * qh)],
                  [0.5 * qh, math.log(qh / 2), 0.5 * qh, math.log(qh / 2), 0.0, math.log(2 * qh)],
                  [qh, math.log(qh / 4), 0.0, math.log(3 * qh), 0.0, math.log(0.7 * qh)],
                  [0.8 * qh, math.log(qh / 5), 3 * qh, math.log(qh / 2), 0.0, math.log(qh)]):
        r = levenberg_marquardt(start, qs, target, isig, pmax, qh)
        if r is not None and (best is None or r[1][0] < best[1][0]):
            best = r
        if best is not None and deviation(best[0], best[1][1], qs, target) < 0.01:
            break
    th, (_, w, _) = best
    c2, c3, c5, c6, c8, c9 = shape(th)
    return [w[0], c2, c3, w[1], c5, c6, w[2], c8, c9], deviation(th, w, qs, target)


def deviation(th, w, qs, target):
    """Largest |fit - source| over the points, in units of J(0)."""
    cols = columns(th, qs, [1.0] * len(qs))
    return max(abs(w[0] * a + w[1] * b + w[2] * c - t)
               for a, b, c, t in zip(cols[0], cols[1], cols[2], target)) / target[0]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", default=os.path.join(here, "..", "..", "data", "sources", "xraylib",
                                                     "compton_profiles.txt.xz"))
    ap.add_argument("output")
    args = ap.parse_args()
    qs, data = read_source(args.source)
    groups, jobs = [], []
    for z in range(1, 103):
        shells, nums = layout(z, data)
        why = reader_check(z, nums)
        if why:
            sys.exit(f"gen_cmpdop: element {z}: electron numbers fail the reader's check ({why})")
        groups.append((z, shells, nums))
        jobs += [(qs, data[z]["prof"][s], 10.7 * z) for s in shells]
    with Pool(3) as pool:
        fits = pool.map(fit_shell, jobs, chunksize=8)
    worst = max(fits, key=lambda f: f[1])
    k = 0
    out, bad = [], []
    for z, shells, nums in groups:
        out.append(f"{z} {len(shells)}")
        out.append(" ".join(str(n) for n in nums))
        for s in shells:
            coef, dev = fits[k]
            k += 1
            if dev > TOLERANCE:
                bad.append(f"element {z} shell {NAMES[s]}: fit deviates by {dev:.3f} J(0)")
            out.append(" ".join(f"{c:.15e}" for c in coef))
    if bad:
        sys.exit("gen_cmpdop: " + "; ".join(bad))
    # The first line names the source after its two numbers (a list-directed read of Z and n
    # ignores the rest of the line).
    out[0] += ("   cmpdop.dat: Compton-profile fits, data/generators/gen_cmpdop.py, from xraylib 4.0.0"
               " (profiles of Biggs, Mendelsohn and Mann 1975)")
    with open(args.output, "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"gen_cmpdop: {len(jobs)} shell fits, largest deviation {worst[1]:.4f} of J(0)",
          file=sys.stderr)


if __name__ == "__main__":
    main()
