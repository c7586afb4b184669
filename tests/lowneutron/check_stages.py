#!/usr/bin/python3
"""The stages of the neutron-library generator (data/generators/neutron_library/process.py) run
alone on O-16 of ENDF/B-VII.1, the ENDF-6 file the library takes:

1. the cross-section stage alone (process.cross_sections): the group averages of O-16(n,alpha),
   MT107, equal those of its MF3 table integrated here apart from the generator (4-point Gauss
   in ln E between the table's points and the group limits, the library's weighting) to 0.1 %
   in every group that holds 0.1 % of the largest;
2. the residue stage alone on that reaction (process.residues): the residual C-13, the alpha
   particles, the non-elastic and the (n,alpha) sums each take the reaction's group section and
   nothing else;
3. the photon stage alone on that reaction (process.reaction_photons on MT107, whose photons
   MF13 gives as production cross sections of its lines): in every neutron group that holds 1 %
   of the largest, each gamma group's photon production equals the group average of the MF13
   lines that fall in it, integrated here, to 1 %, and the photon energy per collision the stage
   returns is that production times the lines' energies;
4. the whole nuclide (process.process) at 14 MeV: the photons of the gamma group of O-16's
   6.13 MeV line, which ENDF/B-VII.1 gives only on the inelastic sum MT4 (MF13), equal the group
   average of the production cross sections of all MF13 lines in that gamma group (MT4 and the
   charged-particle reactions), to 1 %; together with the photons that the evaluation gives on
   the partials' MF6 (the continuum MT91), which the stage gives the same group alone;
5. the kerma stage alone on O-16(n,alpha), whose Q the file gives as 0: per collision it is
   E + Q less the photons' energy, with Q = -2.2156 MeV from the NUBASE2020 masses of O-16, the
   neutron, C-13 and He-4 (read here), to 1e-6 of E + |Q| in every group the reaction is open;
6. the sharing of the photons of summed reactions (process.summed_photons) on a small made-up
   nuclide whose file gives photons on MT4 and on MT3 only: each partial takes at most one sum's
   photons at any energy (its shares of all sums add up to at most 1), each sum's shares add up
   to 1 wherever one of its partials is open, and the inelastic levels take MT4's;
7. the evaporation spectrum of C-12's continuum MT91 (ENDF/B-VIII.1 MF5 LF 9, its temperature
   given at the threshold and at 20 MeV only, U the threshold): the mean outgoing energy of the
   grouped spectrum at 9, 12 and 16 MeV equals that of the evaporation law with the file's
   temperature truncated at E - U, integrated here, to 2 %;
8. the laboratory groups of a centre-of-mass emission (distributions.Spectrum._lab): a spectrum
   uniform in E' on [0, 2 Ec] and in the cosine, whose laboratory energy is spread evenly over
   [(E'^(1/2) - Ec^(1/2))^2, (E'^(1/2) + Ec^(1/2))^2] for each E' (integrated here), in every
   group to 1e-3 of the emission, and in the groups below Ec / 100 (3.1e-4 of it, from cosines
   near -1 and E' near Ec) to 20 %;
9. the interpolation of emission spectra between incident energies: a laboratory spectrum given
   at a threshold (uniform on [0, 1 eV]) and 1 MeV above it (uniform on [0, 1 MeV]) has, half-way,
   its mean energy within 10 % of the unit-base table's (0.25 MeV) and at most 1 % of its
   neutrons below 1 keV (a linear mixing of the two tables' groups leaves half of them there);
   and a neutron histogram whose first interval starts at E' = 0 keeps every interval's integral,
   with the first interval's density falling as E'^(1/2) towards 0.
10. the fission stage alone (process.fission) on Pu-241 of ENDF/B-VIII.1, whose file gives the
   total, delayed and prompt nu-bar (MF1 MT452, MT455, MT456): in every group where it fissions,
   each of the three group values per fission lies between that table's values at the group's
   limits (read here), and prompt plus delayed is the total to 1e-4;
11. photon continua between two incident energies follow the file's interpolation law (linear,
   histogram, unit base), on two flat tables half-way between their energies.
usage: check_stages.py <source dir>
"""

import lzma
import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

SRC_DIR = sys.argv[1]
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
import distributions as dist  # noqa: E402
import groups  # noqa: E402
import process  # noqa: E402
from endf import Tab1  # noqa: E402

GAPFILL = os.path.join(SRC_DIR, "data", "sources", "neutron-gapfill", "neutron-gapfill.tar.xz")
O16 = "gapfill/n-008_O_016-ENDFB7.1.endf"
SUBSET = os.path.join(SRC_DIR, "data", "sources", "endfb81", "neutrons-subset.tar.xz")
C12 = "neutrons/n-006_C_012.endf"
PU241 = "neutrons/n-094_Pu_241.endf"
NUBASE = os.path.join(SRC_DIR, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz")
GL_X, GL_W = np.polynomial.legendre.leggauss(4)
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def group_average(tab, edges):
    """Group averages (library order, group 1 the highest) of a Tab1 with the library's weighting,
    by 4-point Gauss in ln E on every interval between the table's points and the group limits."""
    up = edges[::-1]
    x = np.unique(np.concatenate([up, tab.x[(tab.x > up[0]) & (tab.x < up[-1])]]))
    la, lb = np.log(x[:-1]), np.log(x[1:])
    eq = np.exp(0.5 * (la + lb)[:, None] + 0.5 * (lb - la)[:, None] * GL_X[None, :])
    wq = 0.5 * (lb - la)[:, None] * GL_W[None, :] * eq * groups.weight(eq)
    gi = np.clip(np.searchsorted(up, 0.5 * (x[:-1] + x[1:])) - 1, 0, len(up) - 2)
    f = np.where(eq >= tab.x[0], tab(eq.ravel()).reshape(eq.shape), 0.0)
    s = np.bincount(gi, weights=(f * wq).sum(axis=1), minlength=len(up) - 1)
    w = np.bincount(gi, weights=wq.sum(axis=1), minlength=len(up) - 1)
    return (s / w)[::-1]


def stages_alone(ev, path):
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    edges = groups.neutron_edges()
    got = g.gavg(g.sig[107])
    want = group_average(ev.mf3(107), edges)
    sel = want > 1e-3 * want.max()
    rel = np.abs(got[sel] / want[sel] - 1.0)
    check(sel.sum() >= 20 and rel.max() <= 1e-3 and np.all(got[~sel] <= 2e-3 * want.max()),
          "O-16 MT107: group sections of the cross-section stage within 0.1 %% of MF3 in %d "
          "groups (worst %.3g)" % (sel.sum(), rel.max()))
    print("O-16 MT107 cross-section stage alone: %d groups within %.3g %% of MF3"
          % (sel.sum(), 100 * rel.max()))
    tal = process.Tallies(g)
    r = process.reaction(ev, g, nuc, 107)
    process.residues(g, tal, nuc, r)
    check(list(tal.resid) == [(13, 6)], "O-16 MT107: one residual nucleus, C-13: %s" % list(tal.resid))
    sums = {"residual C-13": tal.resid.get((13, 6), np.zeros_like(got)), "alpha": tal.light[:, 4],
            "non-elastic": tal.parts["nonel"], "(n,alpha)": tal.parts["pna"]}
    for name, v in sums.items():
        check(np.allclose(v, got, rtol=1e-12, atol=0), "O-16 MT107: the %s sum is the reaction's "
              "group section" % name)
    others = [k for k in ("pxn", "pfis", "pngam", "pnp", "prod", "fis") if np.any(tal.parts[k])]
    check(not others and not np.any(tal.light[:, :4]), "O-16 MT107: no other sums (%s)" % others)


def mf13_lines(ev, mt):
    """(photon energy, production cross section) of each line of MF13 of reaction mt, read here."""
    s = ev.section(13, mt)
    _, _, _, _, nk, _ = s.cont()
    if nk > 1:
        s.tab1()  # the sum of the lines
    return [(t.c1, t) for t in (s.tab1() for _ in range(nk))]


def photon_column(gup, eg):
    """The library's gamma group (0-based, highest first) of a photon of energy eg."""
    ngg = len(gup) - 1
    return ngg - 1 - int(np.clip(np.searchsorted(gup, eg) - 1, 0, ngg - 1))


def photon_stage_alone(ev, path):
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    tal = process.Tallies(g)
    r = process.reaction(ev, g, nuc, 107)
    eg_sub = process.reaction_photons(ev, g, tal, nuc, r, ev.levels())
    edges = groups.neutron_edges()
    gup = groups.gamma_edges()[::-1]
    want = np.zeros_like(tal.gam)
    energy = np.zeros(len(edges) - 1)
    for eg, tab in mf13_lines(ev, 107):
        check(eg > 0, "O-16 MT107: a line of MF13 (%g eV)" % eg)
        avg = group_average(tab, edges)
        want[:, photon_column(gup, eg)] += avg
        energy += avg * eg
    total = want.sum(axis=1)
    sel = total > 0.01 * total.max()
    check(sel.sum() >= 10, "O-16 MT107: photons in %d groups" % sel.sum())
    worst = 0.0
    for gg in np.nonzero(sel)[0]:
        cols = want[gg] > 0
        rel = np.abs(tal.gam[gg, cols] / want[gg, cols] - 1.0)
        worst = max(worst, rel.max())
        check(rel.max() <= 0.01 and np.all(tal.gam[gg, ~cols] == 0),
              "O-16 MT107 group %d: photon production %s, MF13 gives %s"
              % (gg + 1, tal.gam[gg, cols], want[gg, cols]))
    # the stage's photon energy per collision, weighted back to the group: the lines' energy
    got = np.zeros(len(edges) - 1)
    np.add.at(got, g.gsub, r.sigw * eg_sub)
    rel_e = np.abs(got[sel] / energy[sel] - 1.0)
    check(rel_e.max() <= 0.01, "O-16 MT107: photon energy per collision within 1 %% of MF13's "
          "(worst %.3g)" % rel_e.max())
    print("O-16 MT107 photon stage alone: %d groups, production within %.3g %%, energy within "
          "%.3g %% of MF13" % (sel.sum(), 100 * worst, 100 * rel_e.max()))
    # bounded by the energy the reaction has: half of the photons' energy halves the photon
    # production, and the manifest names it; where the neutrons alone carry E + Q (nothing left)
    # the file's photons are kept, and counted
    for frac, factor, note in ((0.5, 0.5, "photons scaled: MT107 groups"),
                               (-1.0, 1.0, "photons kept: MT107 in")):
        nb = process.new_nuclide(ev, path)
        tb = process.Tallies(g)
        process.reaction_photons(ev, g, tb, nb, r, ev.levels(), avail=frac * np.abs(eg_sub))
        ok = np.allclose(tb.gam[sel], factor * tal.gam[sel], rtol=1e-9, atol=0)
        check(ok and any(n.startswith(note) for n in nb.notes),
              "O-16 MT107 with %g of its photons' energy available: production %.4g of the "
              "unbounded one (%g expected), notes %s"
              % (frac, tb.gam[sel].sum() / tal.gam[sel].sum(), factor, nb.notes))


def line_group_at_14mev(ev, path):
    edges = groups.neutron_edges()
    gup = groups.gamma_edges()[::-1]
    g14 = int(np.searchsorted(-edges, -14.1e6) - 1)
    col = photon_column(gup, 6.1299e6)
    lines = 0.0
    for mt in ev.mts(13):
        for eg, tab in mf13_lines(ev, mt):
            if eg > 0 and photon_column(gup, eg) == col:
                lines += group_average(tab, edges)[g14]
    check(ev.has(13, 4) and 4 not in process.reaction_list(ev),
          "O-16: the 6.13 MeV line is given on MT4 alone, which the library does not take")
    nuc = process.process(path)
    # the photons of the partials' own MF6 in that gamma group, from the photon stage alone
    g = process.cross_sections(ev, None, process.new_nuclide(ev, path))
    tal = process.Tallies(g)
    for mt in g.rx:
        r = process.reaction(ev, g, nuc, mt)
        if ev.has(6, mt) and any(p.zap == 0 for p in r.prods):
            process.reaction_photons(ev, g, tal, nuc, r, ev.levels())
    mf6 = tal.gam[g14, col]
    got = nuc.gam[g14, col]
    sigt = nuc.sigt[g14]
    check(abs(got - mf6 - lines) <= 0.01 * lines,
          "O-16 at 14 MeV (group %d): %.5g photons per collision in the 6.13 MeV line's group "
          "(%.4g-%.4g MeV), the MF13 lines give %.5g and the partials' MF6 %.5g"
          % (g14 + 1, got / sigt, gup[-col - 2] * 1e-6, gup[-col - 1] * 1e-6, lines / sigt,
             mf6 / sigt))
    print("O-16 at 14 MeV: %.5g photons per collision in the 6.13 MeV line's group, MF13 lines "
          "%.5g, MF6 %.5g" % (got / sigt, lines / sigt, mf6 / sigt))


def nubase_excess(keys):
    """Mass excesses (eV) of the ground states keys [(z, a)], read here from NUBASE2020."""
    out = {}
    with lzma.open(NUBASE, "rt") as f:
        for line in f:
            if not line.startswith("#") and len(line) > 31 and line[7] == "0":
                k = (int(line[4:7]), int(line[0:3]))
                if k in keys:
                    out[k] = float(line[18:31].replace("#", "")) * 1e3
    return out


def kerma_stage_alone(ev, path):
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    tal = process.Tallies(g)
    r = process.reaction(ev, g, nuc, 107)
    check(r.qm == 0.0, "O-16 MT107: the file's Q is 0 (%g)" % r.qm)
    eg_sub = process.reaction_photons(ev, g, tal, nuc, r, ev.levels())
    process.reaction_kerma(g, tal, nuc, r, np.zeros(len(g.esub)), eg_sub, np.zeros(len(g.esub)))
    m = nubase_excess({(8, 16), (0, 1), (6, 13), (2, 4)})
    q = m[(8, 16)] + m[(0, 1)] - m[(6, 13)] - m[(2, 4)]
    want = np.zeros(g.ng)
    scale = np.zeros(g.ng)
    np.add.at(want, g.gsub, r.sigw * np.maximum(g.esub + q - eg_sub, 0.0) * 1e-9)
    np.add.at(scale, g.gsub, r.sigw * (g.esub + abs(q)) * 1e-9)
    open_ = scale > 0
    dev = np.abs(tal.kerma[:, 0] - want)[open_] / scale[open_]
    check(dev.max() <= 1e-6 and np.allclose(tal.kerma[:, 13], tal.kerma[:, 0], rtol=1e-12),
          "O-16 MT107: kerma E + Q - photons with the masses' Q %.6g MeV (worst %.3g of E + |Q|)"
          % (q * 1e-6, dev.max()))
    print("O-16 MT107 kerma stage alone: Q %.6g MeV from the masses, kerma within %.3g of E + |Q|"
          % (q * 1e-6, dev.max()))


class _Fixture:
    """A made-up nuclide for the photon sharing: its grid, sections and photon lines."""

    def __init__(self):
        self.e = np.geomspace(1e6, 2e7, 400)
        self.rx = [2, 16, 51, 52, 91, 102]
        on = {2: 0.0, 16: 8e6, 51: 2e6, 52: 4e6, 91: 6e6, 102: 0.0}
        self.sig = {mt: np.where(self.e >= t, 1.0 + 0.1 * mt * self.e / 2e7, 0.0)
                    for mt, t in on.items()}
        self.notes = []

    def subint(self, f):
        return np.array([np.sum(f)])

    # the evaluation's side: photons on MT4 and MT3 (production cross sections), none on the
    # partials
    def has(self, mf, mt):
        return mf == 13 and mt in (3, 4)

    def photon_lines(self, mt, scheme=None):
        if mt not in (3, 4):
            return None
        return "xs", [(1.0e6 * mt, Tab1(0, 0, 0, 0, [2], [2], self.e, np.ones(len(self.e))))], None


def summed_photon_shares():
    fx = _Fixture()
    out = process.summed_photons(fx, fx, fx, {})
    total = {mt: np.zeros(len(fx.e)) for mt in fx.rx}
    per_sum = {3: np.zeros(len(fx.e)), 4: np.zeros(len(fx.e))}
    for mt, shares in out.items():
        for s, share in shares:
            total[mt] += share
            per_sum[s] += share
    for mt in fx.rx:
        check(np.all(total[mt] <= 1.0 + 1e-12), "made-up nuclide: MT%d takes %.3g of the summed "
              "reactions' photons at once (at most one sum's)" % (mt, total[mt].max()))
    members = {4: [51, 52, 91], 3: [16, 51, 52, 91, 102]}
    for s in (3, 4):
        open_ = sum(fx.sig[mt] for mt in members[s]) > 0
        check(np.allclose(per_sum[s][open_], 1.0, rtol=0, atol=1e-12),
              "made-up nuclide: MT%d's photons shared in full where its partials are open "
              "(shares add up to %.4g-%.4g)" % (s, per_sum[s][open_].min(), per_sum[s][open_].max()))
    lv = [s for s, _ in out.get(51, [])]
    check(lv == [4], "made-up nuclide: MT51 takes the photons of %s, of MT4 expected" % lv)
    print("photons of summed reactions on a made-up nuclide: each partial shares one sum at most")


def truncated_evaporation_mean(theta, top):
    x = np.linspace(0.0, top, 200001)
    f = x * np.exp(-x / theta)
    return np.trapz(f * x, x) / np.trapz(f, x)


def evaporation_between_parameters(ev):
    s = ev.section(5, 91)
    s.cont()
    pk = s.tab1()
    th = s.tab1()
    check(pk.l2 == 9 and len(th.x) <= 4, "C-12 MT91: an evaporation spectrum (LF %d) given at %d "
          "energies" % (pk.l2, len(th.x)))
    spectrum = dist.read_mf5(ev, 91)
    up = groups.neutron_edges()[::-1]
    grp, means = spectrum.grouped(up)
    for e in (9e6, 12e6, 16e6):
        _, mean = spectrum.rows_at(grp, means, np.array([e]))
        want = truncated_evaporation_mean(float(th(np.array([e]))[0]), e - pk.c1)
        check(abs(mean[0] / want - 1.0) <= 0.02, "C-12 MT91 at %.3g MeV: mean E' %.4g MeV, the "
              "evaporation law gives %.4g MeV" % (e * 1e-6, mean[0] * 1e-6, want * 1e-6))
        print("C-12 MT91 at %.3g MeV: mean E' %.4g MeV, evaporation law %.4g MeV"
              % (e * 1e-6, mean[0] * 1e-6, want * 1e-6))


def centre_of_mass_groups():
    a, e_in = 206.0, 14.0e6
    ec = e_in / (a + 1.0) ** 2
    up = groups.neutron_edges()[::-1]
    x = np.linspace(0.0, 2.0 * ec, 3)
    sp = dist.Spectrum([e_in], [(x, np.full(3, 0.5 / ec))], cm=a)
    row = sp.grouped(up)[0][0]
    # exact: for each E' the laboratory energy is uniform on its interval
    ep = (np.arange(200000) + 0.5) / 200000 * 2.0 * ec
    lo = (np.sqrt(ep) - np.sqrt(ec)) ** 2
    hi = (np.sqrt(ep) + np.sqrt(ec)) ** 2

    def cdf(e):
        return np.mean(np.clip((e - lo) / (hi - lo), 0.0, 1.0))

    want = np.diff([cdf(u) for u in up])
    dev = np.abs(row - want).max()
    below = up[1:] <= ec / 100.0
    check(dev <= 1e-3, "centre-of-mass emission on Pb-206 at 14 MeV: laboratory groups within "
          "%.3g of the emission of the exact ones (1e-3)" % dev)
    check(abs(row[below].sum() - want[below].sum()) <= 0.2 * want[below].sum() + 1e-5,
          "centre-of-mass emission: %.3g of it below Ec / 100 (exact %.3g)"
          % (row[below].sum(), want[below].sum()))
    print("centre-of-mass emission at 14 MeV on Pb-206: groups within %.2g of the exact ones, "
          "%.2g below Ec/100 (exact %.2g)" % (dev, row[below].sum(), want[below].sum()))


def interpolation_between_energies():
    up = groups.neutron_edges()[::-1]
    e1, e2 = 8.0e6, 9.0e6
    sp = dist.Spectrum([e1, e2], [(np.array([0.0, 1.0]), np.array([1.0, 1.0])),
                                  (np.array([0.0, 1e6]), np.array([1e-6, 1e-6]))])
    grp, means = sp.grouped(up)
    rows, mean = sp.rows_at(grp, means, np.array([0.5 * (e1 + e2)]))
    below = rows[0][up[1:] <= 1e3].sum()
    check(abs(mean[0] / 2.5e5 - 1.0) <= 0.1 and below <= 0.01,
          "half-way between a threshold's table and the next: mean E' %.4g MeV (0.25 unit-base), "
          "%.3g of the neutrons below 1 keV" % (mean[0] * 1e-6, below))
    print("half-way between a threshold's table and the next: mean E' %.4g MeV, %.2g below 1 keV"
          % (mean[0] * 1e-6, below))
    hx, hy = np.array([0.0, 1e3, 4e3, 1e4]), np.array([1e-4, 2e-4, 0.5e-4, 0.0])
    x, y, k = dist.neutron_histogram(hx, hy)
    parts = [np.trapz(y[k == i], x[k == i]) for i in range(3)]
    want = hy[:-1] * np.diff(hx)
    check(np.allclose(parts, want, rtol=1e-6, atol=0), "neutron histogram: interval integrals %s, "
          "the histogram's %s" % (parts, list(want)))
    first = (k == 0) & (x > 0)
    ratio = y[first] / np.sqrt(x[first] / x[first][-1])
    check(np.allclose(ratio, ratio[-1], rtol=1e-9) and y[0] == 0.0,
          "neutron histogram: the first interval's density as E'^(1/2) from 0")


def nu_table(ev, mt):
    """nu-bar of MF1 reaction mt as a function of the incident energy (eV), read here: a table
    (LNU 2) or a polynomial (LNU 1); the delayed one after its list of decay constants."""
    s = ev.section(1, mt)
    _, _, ld, lnu, _, _ = s.cont()
    if mt == 455:
        if ld == 0:
            s.list_record()
        else:
            s.tab2()
    if lnu == 1:
        _, coef = s.list_record()
        return lambda e: sum(c * np.asarray(e, float) ** k for k, c in enumerate(coef))
    return s.tab1()


def fission_stage_alone(ev, path):
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    tal = process.Tallies(g)
    process.fission(ev, g, tal, nuc, process.reaction(ev, g, nuc, 18))
    fis = tal.parts["fis"]
    sel = np.nonzero(fis > 0)[0]
    check(len(sel) > 100, "Pu-241: fission in %d groups" % len(sel))
    up = g.up  # increasing limits; the library's group 1 is the highest
    ng = g.ng
    worst = 0.0
    for k, (mt, name) in enumerate([(452, "total"), (455, "delayed"), (456, "prompt")]):
        nu = nu_table(ev, mt)
        bad = 0
        for gi in sel:
            lo, hi = up[ng - 1 - gi], up[ng - gi]
            a, b = float(nu(np.array([lo]))[0]), float(nu(np.array([hi]))[0])
            v = tal.nu3[gi, k] / fis[gi]
            tol = 1e-6 * max(abs(a), abs(b))
            bad += not (min(a, b) - tol <= v <= max(a, b) + tol)
        check(bad == 0, "Pu-241: the %s nu-bar (MT%d) of %d of %d groups lies outside the file's "
              "values at the group limits" % (name, mt, bad, len(sel)))
    sums = np.abs((tal.nu3[sel, 1] + tal.nu3[sel, 2]) / tal.nu3[sel, 0] - 1)
    worst = float(sums.max())
    check(worst <= 1e-4, "Pu-241: prompt plus delayed nu-bar is the total to %.3g" % worst)
    print("Pu-241 fission stage alone: nu-bar of %d groups within the file's tables, prompt plus "
          "delayed the total to %.2g" % (len(sel), worst))


def photon_interpolation_laws():
    """Photon continua between two incident energies as the file's law says: a flat table to
    1 MeV and one to 4 MeV, half-way between them, the photons above the first photon-group
    limit E3 from 2.6 MeV.  Linear (INT 2): half the upper table's, (4 - E3) / 8; histogram
    (INT 1): the lower table alone, none above and a mean of 0.5 MeV; unit base (INT 22): the
    tables on a range that reaches 2.5 MeV half-way, at most 0.6 of the linear law's above."""
    gup = groups.gamma_edges()[::-1]
    e1, e2, mid = 8.0e6, 9.0e6, np.array([8.5e6])
    e3 = float(gup[gup >= 2.6e6][0])
    tabs = [(np.array([0.0, 1e6]), np.array([1e-6, 1e-6])),
            (np.array([0.0, 4e6]), np.array([2.5e-7, 2.5e-7]))]
    above, mean = {}, {}
    for law in (2, 1, 22):
        sp = dist.Spectrum([e1, e2], [(x.copy(), p.copy()) for x, p in tabs], interp=[2, law])
        grp, means = sp.grouped(gup)
        rows, m = sp.rows_at(grp, means, mid)
        above[law] = float(rows[0][gup[:-1] >= e3 * (1 - 1e-6)].sum())
        mean[law] = float(m[0])
    linear = (4e6 - e3) / 8e6
    check(abs(above[2] / linear - 1) <= 0.01, "photons, linear law: %.4g above %.4g MeV half-way, "
          "not %.4g" % (above[2], e3 * 1e-6, linear))
    check(above[1] <= 1e-9 and abs(mean[1] / 0.5e6 - 1) <= 0.01, "photons, histogram law: %.4g "
          "above %.4g MeV half-way, mean %.4g MeV, not the lower table's" % (
              above[1], e3 * 1e-6, mean[1] * 1e-6))
    check(above[22] <= 0.6 * linear, "photons, unit-base law: %.4g above %.4g MeV half-way, as "
          "the linear law's %.4g" % (above[22], e3 * 1e-6, linear))
    print("photon continua half-way, above %.4g MeV: linear %.4g, histogram %.4g, unit base %.4g"
          % (e3 * 1e-6, above[2], above[1], above[22]))


def main():
    work = tempfile.mkdtemp(prefix="voran_stages_")
    try:
        with tarfile.open(GAPFILL) as t:
            t.extract(O16, work)
        path = os.path.join(work, O16)
        ev = process.open_evaluation(path)
        stages_alone(ev, path)
        photon_stage_alone(ev, path)
        kerma_stage_alone(ev, path)
        line_group_at_14mev(ev, path)
        summed_photon_shares()
        with tarfile.open(SUBSET, "r|xz") as t:
            for info in t:
                if info.name == C12:
                    t.extract(info, work)
                    break
        evaporation_between_parameters(process.open_evaluation(os.path.join(work, C12)))
        with tarfile.open(SUBSET, "r|xz") as t:
            for info in t:
                if info.name == PU241:
                    t.extract(info, work)
                    break
        pu = os.path.join(work, PU241)
        fission_stage_alone(process.open_evaluation(pu), pu)
        centre_of_mass_groups()
        interpolation_between_energies()
        photon_interpolation_laws()
    finally:
        shutil.rmtree(work, True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("processing stages: all checks passed")


if __name__ == "__main__":
    main()
