#!/usr/bin/python3
"""The self-shielding of the unresolved resonance ranges (data/generators/unresolved_shielding.py)
against what follows from the average parameters, and the shipped factors of U-238.

Cases:
  - sampling: the Wigner spacings and the chi-square widths (1, 2 and 4 degrees of freedom) and
    the spacings of a sampled ladder have the means and variances of their distributions;
  - dilute averages: the sampled single-level sections of U-238 (JEFF-3.3, LSSF=1) at 296 K at
    the central energies of two groups of its range reproduce the averages of unresolved.py
    (elastic, capture) within four standard errors of the samples plus 0.2 % (the line shapes
    cut at the nearest resonances);
  - shielded capture: one isolated sequence (D = 60 eV, Porter-Thomas neutron widths, fixed
    capture width, no interference, natural line shapes) at two energies: the capture factor at
    sigma0 = 10 and 1 b against the analytic narrow-resonance average
        int sigma_c / (sigma_t + sigma_0) dE = s G_g / G * (pi G / 2) / sqrt(a (a + s)),
        int 1 / (sigma_t + sigma_0) dE = D / a - s (pi G / 2) / sqrt(a (a + s)) / a,
    (a = sigma_p + sigma_0, s the peak) averaged over the neutron widths by quadrature;
  - the shipped file: U-238's range is marked as shielded from ladders with an error below
    0.4 %, its groups at 25 and 50 keV have factors of 1 at the largest sigma0, a capture and a
    total shielded at 1 b, falling with sigma0.
usage: check_unresolved_shielding.py <source dir> <data dir>
"""

import lzma
import math
import os
import shutil
import sys
import tempfile

import numpy as np

from generator_checks import DATA_DIR, FAILS, SRC_DIR, check  # and the generator's path
import groups  # noqa: E402
import process  # noqa: E402
import resonance  # noqa: E402

sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators"))
import unresolved_shielding as us  # noqa: E402


def moments(x):
    """Mean, variance and the standard errors of both (the latter from the fourth moment)."""
    n = len(x)
    m = x.mean()
    v = x.var(ddof=1)
    m4 = ((x - m) ** 4).mean()
    return m, v, math.sqrt(v / n), math.sqrt(max(m4 - v * v, 0.0) / n)


def check_sampling():
    rs = np.random.default_rng(7)
    d = 12.5
    cases = [("Wigner spacings", us.wigner_spacings(rs, d, 400000), d, (4.0 / math.pi - 1.0) * d * d)]
    for dof in (1, 2, 4):
        cases.append(("chi-square widths, %d dof" % dof, us.chi2_widths(rs, 0.3, dof, 400000), 0.3,
                      2.0 / dof * 0.09))
    seq = {"d": d, "gn": 0.1, "mu": 1, "gg": 0.03, "gf": 0.0, "nu": 0, "gx": 0.0, "lam": 0}
    er = us.ladder(rs, seq, 0.0, 2e6 * d)[0]
    cases.append(("ladder spacings", np.diff(er), d, (4.0 / math.pi - 1.0) * d * d))
    for what, x, mean, var in cases:
        m, v, em, ev = moments(x)
        print("%-28s mean %.5g (%.5g)  variance %.5g (%.5g)" % (what, m, mean, v, var))
        check(abs(m - mean) < 5 * em, "%s: mean %.6g, the distribution's %.6g" % (what, m, mean))
        check(abs(v - var) < 5 * ev, "%s: variance %.6g, the distribution's %.6g" % (what, v, var))


def check_dilute(path):
    ev = process.open_evaluation(path)
    ranges = us.unresolved_ranges(ev)
    check(len(ranges) == 1 and ranges[0][1] == 1, "U-238: one LSSF=1 unresolved range expected")
    if not ranges:
        return
    rng = ranges[0][0]
    for e in (25e3, 50e3):
        pot, seqs, awri = us.sequences_at(rng, e)
        seqs, rest = us.split_sequences(pot, seqs)
        rs = np.random.default_rng(11)
        delta = us.doppler_width(e, awri)
        sets = [us.sample_sections(rs, rest, seqs, delta) for _ in range(32)]
        _, want_el, want_cap, _ = (float(v[0]) for v in rng.direct([e]))
        for k, what, want in ((0, "elastic", want_el), (1, "capture", want_cap)):
            per = np.array([s[k].mean() for s in sets])
            got, err = per.mean(), per.std(ddof=1) / math.sqrt(len(per))
            ok = abs(got - want) < 4 * err + 2e-3 * want
            print("U-238 %5.0f eV %-8s sampled %.5g +- %.2g b, unresolved.py %.5g b%s"
                  % (e, what, got, err, want, "" if ok else "  <-- FAIL"))
            check(ok, "U-238 %g eV: sampled %s %.5g +- %.2g b, dilute average %.5g b"
                  % (e, what, got, err, want))


def analytic_capture_factor(d, gn_mean, gg, pk, pot, s0):
    """The narrow-resonance capture factor of isolated Lorentzian resonances of spacing d, neutron
    widths of one degree of freedom (mean gn_mean), capture width gg, peak factor pk."""
    u = np.linspace(0.0, 12.0, 40001)[1:]
    dens = 2.0 / math.sqrt(2.0 * math.pi) * np.exp(-0.5 * u * u)  # of u = sqrt(chi^2_1)
    gn = gn_mean * u * u
    gam = gn + gg
    s = pk * gn / gam
    a = pot + s0
    area = 0.5 * math.pi * gam / np.sqrt(a * (a + s))
    num = np.trapz(dens * s * gg / gam * area, u)
    den = d / a - np.trapz(dens * s * area, u) / a
    dil = np.trapz(dens * s * gg / gam * 0.5 * math.pi * gam, u)
    return (num / den) / (dil / d)


def check_isolated():
    for e in (2e3, 3e4):
        k = resonance.KCONST * 238.0 / 239.0 * math.sqrt(e)
        pk = 4.0 * math.pi / (k * k) * 0.5
        d, gn, gg, pot = 60.0, 0.02 * math.sqrt(e / 1e3), 0.023, 10.0
        seqs = [{"gj": 0.5, "d": d, "gn": gn, "gg": gg, "gf": 0.0, "gx": 0.0, "mu": 1, "nu": 0,
                 "lam": 0, "pk": pk, "c2": 1.0, "s2": 0.0}]
        rs = np.random.default_rng(5)
        # lines far narrower than the spacing: many more energies per resonance than the
        # generator takes at 296 K, where the Doppler width spreads them
        points, us.POINTS = us.POINTS, 40
        sets = [us.sample_sections(rs, np.array([pot, 0.0, 0.0]), seqs, 0.0) for _ in range(128)]
        us.POINTS = points
        cap = np.concatenate([s[1] for s in sets]).mean()
        el = np.concatenate([s[0] for s in sets]).mean()
        sig0 = [10.0, 1.0]
        part = us.Part(1.0, {"el": el, "cap": cap, "ab": cap, "fi": 0.0, "in": 0.0, "mu": 0.0},
                       {c: np.zeros(2) for c in us.CLASSES}, np.zeros(2), np.zeros(2), np.zeros(2),
                       {"el": el, "in": 0.0, "ab": cap, "fi": 0.0, "mu": 0.0, "t": el + cap})
        sums = None
        per = []
        for s in sets:
            b = us.batch_sums(part, s, [1.0, 1.0, 1.0], sig0)
            per.append(us.combine(part, b, sig0)["ab"])
            sums = us.add(sums, b)
        got = us.combine(part, sums, sig0)["ab"]
        err = np.std(per, axis=0, ddof=1) / math.sqrt(len(per))
        for i, s0 in enumerate(sig0):
            want = analytic_capture_factor(d, gn, gg, pk, pot, s0)
            ok = abs(got[i] - want) < 4 * err[i] + 3e-3
            print("isolated sequence %5.0f eV  sigma0 %4g b  capture factor %.5f +- %.1g, analytic %.5f%s"
                  % (e, s0, got[i], err[i], want, "" if ok else "  <-- FAIL"))
            check(ok, "isolated sequence %g eV sigma0 %g: capture factor %.5f, analytic %.5f"
                  % (e, s0, got[i], want))
            check(want < 0.97, "isolated sequence %g eV sigma0 %g: no shielding to test" % (e, s0))


def check_file():
    path = os.path.join(DATA_DIR, "selfshield.dat")
    grid, cur, unres, fac = None, None, [], {}
    for line in open(path):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "sigma0":
            grid = [float(x) for x in w[2:]]
        elif w[0] == "nuclide":
            cur = w[1]
        elif cur == "U-238" and w[0] == "unresolved":
            unres.append(w[1:])
        elif cur == "U-238" and w[0] == "g":
            g = int(w[1])
            fac[g] = {}
        elif cur == "U-238" and w[0] == "f":
            fac[g][w[1]] = [float(x) for x in w[2:]]
    check(len(unres) == 1 and len(unres[0]) >= 4 and unres[0][2] == "ladders"
          and float(unres[0][3]) < 4e-3, "U-238: range not shielded from ladders: %s" % unres)
    edges = groups.neutron_edges()
    i1 = grid.index(1.0)
    for e in (25e3, 50e3):
        g = int(np.searchsorted(-edges, -e))
        f = fac.get(g, {})
        check("ab" in f and "t" in f, "U-238: no factors in the group of %g eV" % e)
        if "ab" not in f:
            continue
        print("U-238 group %d (%g eV): capture %.4f, total %.4f at 1 b" % (g, e, f["ab"][i1], f["t"][i1]))
        for c in ("ab", "t", "c"):
            check(abs(f[c][0] - 1.0) < 1e-5, "U-238 group %d: factor %s %.6f at %g b" % (g, c, f[c][0], grid[0]))
            check(f[c][i1] < 0.99, "U-238 group %d: factor %s %.4f at 1 b, no shielding" % (g, c, f[c][i1]))
            check(all(b <= a + 2e-3 for a, b in zip(f[c], f[c][1:])),
                  "U-238 group %d: factor %s rises as sigma0 falls" % (g, c))


def main():
    work = tempfile.mkdtemp()
    try:
        u238 = os.path.join(work, "u238.endf")
        with lzma.open(os.path.join(SRC_DIR, "data", "sources", "neutrons-extra",
                                    "n-092_U_238-JEFF3.3.endf.xz")) as fin, open(u238, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        check_sampling()
        check_isolated()
        check_dilute(u238)
        check_file()
    finally:
        shutil.rmtree(work, True)
    if FAILS:
        sys.exit("%d check(s) failed" % len(FAILS))
    print("unresolved-range self-shielding agrees with its distributions and averages")


if __name__ == "__main__":
    main()
