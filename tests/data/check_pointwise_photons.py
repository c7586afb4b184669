#!/usr/bin/python3
"""The point-wise photon tables' generator (data/generators/pointwise_photons.py and the photon
part of gen_pointwise_library.py) on a small ENDF-6 evaluation written here: one level (MT51)
whose 1 MeV line has an MF14 Legendre law, the lumped reaction MT5 and (n,2p) MT111, which no
channel takes.

usage: check_pointwise_photons.py <source dir>

* The line's table carries the density coefficients c_l = (2l+1)/2 a_l of MF14 at every row of
  the table, linear between MF14's energies, 0 beyond its last (a row of MF14's own energies
  exactly the evaluation's); an MF14 of LI = 1 gives no law.
* A tabulated MF14 law (LTT = 2) stops the generator, naming the section.
* The reactions left out: MT5 without photons where it has a cross section is said to carry
  none; MT5 with photons stops the generator; the photon energy of MT111 is given as its ratio
  to the tables' (0.1 b x 2 MeV against 1 b x 1 MeV: 0.2).
* An MF6 photon table (normalised_rows) whose lines and continuum add up to 0.51 at 12 MeV and
  whose yield falls fourfold to 13 MeV while the photons' mean energy triples: the table's photon
  energy per collision is the evaluation's (the parts taken together as the format normalises
  them) at the rows and between each two, within 2.5 %.
* A continuum whose spectra step at an incident energy (histogram interpolation between the
  evaluation's incident energies, INT = 1) keeps the step: a row at the step's energy with the
  spectrum above it, one just below with the spectrum below it, and no other row between them
  and their neighbours, so that the program's interpolation between rows gives each side's
  spectrum up to the step (kept once, the step's row held the spectrum below it, which the
  program's interpolation spread over the interval above).
"""

import os
import sys
import tempfile

SRC = sys.argv[1]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_pointwise_library as gpl  # noqa: E402
import numpy as np  # noqa: E402
import pointwise_photons as pp  # noqa: E402
import process  # noqa: E402

FAILS = []


def check(ok, what):
    if not ok:
        FAILS.append(what)
        print("FAILED: " + what)


def num(v):
    return "%11d" % v if isinstance(v, int) else "%11.4E" % v


class Text:
    """ENDF-6 lines of one evaluation (MAT 9999)."""

    def __init__(self):
        self.lines = []

    def rec(self, mf, mt, fields):
        for k in range(0, max(len(fields), 1), 6):
            row = "".join(num(v) for v in fields[k:k + 6]).ljust(66)
            self.lines.append(row + "9999%2d%3d%5d" % (mf, mt, 1))

    def cont(self, mf, mt, c1, c2, l1, l2, n1, n2):
        self.rec(mf, mt, [c1, c2, l1, l2, n1, n2])

    def tab1(self, mf, mt, c1, c2, l1, l2, x, y):
        self.cont(mf, mt, c1, c2, l1, l2, 1, len(x))
        self.rec(mf, mt, [len(x), 2])
        self.rec(mf, mt, [float(v) for p in zip(x, y) for v in p])

    def list_(self, mf, mt, c1, c2, l1, l2, values):
        self.cont(mf, mt, c1, c2, l1, l2, len(values), 0)
        self.rec(mf, mt, [float(v) for v in values])


E = [1e-5, 1.0e6, 2.0e6, 5.0e6, 1.0e7, 2.0e7]  # eV
MF14_E = [2.0e6, 6.0e6, 1.4e7]
MF14_A2 = [0.1, 0.3, 0.2]


def evaluation(mf14="legendre", mt5_photons=False):
    t = Text()
    t.cont(1, 451, 26056.0, 55.454, 0, 0, 0, 0)
    t.cont(1, 451, 0.0, 0.0, 0, 0, 0, 6)
    t.cont(1, 451, 1.0, 2.0e7, 0, 0, 10, 8)
    t.cont(1, 451, 0.0, 0.0, 0, 0, 0, 0)
    th = 1.02e6  # MT51's threshold (level 1 MeV)
    sig = {51: [0, 0, 1.0, 1.0, 1.0, 1.0], 5: [0, 0.5, 0.5, 0.5, 0.5, 0.5],
           111: [0, 0, 0.1, 0.1, 0.1, 0.1]}
    xs = {51: [1e-5, th, 2e6, 5e6, 1e7, 2e7], 5: E, 111: [1e-5, th, 2e6, 5e6, 1e7, 2e7]}
    for mt in (5, 51, 111):
        t.cont(3, mt, 26056.0, 55.454, 0, 0, 0, 0)
        t.tab1(3, mt, 0.0, -1.0e6 if mt == 51 else 0.0, 0, 0, xs[mt], sig[mt])
    for mt, eg in ((51, 1.0e6), (111, 2.0e6)) + (((5, 3.0e6),) if mt5_photons else ()):
        t.cont(12, mt, 26056.0, 55.454, 1, 0, 1, 0)
        t.tab1(12, mt, eg, eg if mt == 51 else 0.0, 0, 0, [1e-5, 2e7], [1.0, 1.0])
    if mf14 == "legendre":
        t.cont(14, 51, 26056.0, 55.454, 0, 1, 1, 0)
        t.cont(14, 51, 1.0e6, 1.0e6, 0, 0, 1, len(MF14_E))
        t.rec(14, 51, [len(MF14_E), 2])
        for e, a2 in zip(MF14_E, MF14_A2):
            t.list_(14, 51, 0.0, e, 0, 0, [0.0, a2])
    elif mf14 == "tabulated":
        t.cont(14, 51, 26056.0, 55.454, 0, 2, 1, 0)
    elif mf14 == "isotropic":
        t.cont(14, 51, 26056.0, 55.454, 1, 0, 1, 0)
    return "\n".join(t.lines) + "\n"


class Grid:
    def __init__(self, ev):
        self.e = np.geomspace(1e5, 2e7, 4000)
        self.sig = {mt: ev.mf3(mt)(self.e) for mt in (5, 51, 111)}


def tables(ev):
    g = Grid(ev)
    nuc = process.Nuclide()
    nuc.notes = []
    srcs = pp.reaction_sources(ev, g, nuc, 51, {}, {}, [])
    got = pp.channel_table(g, g.sig[51], srcs, gpl.quantiles)
    return g, nuc, got


def laws():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "n-test.endf")
        with open(path, "w") as f:
            f.write(evaluation())
        ev = process.open_evaluation(path)
        g, nuc, (rows, energies, vals, (aniso, nc, coef)) = tables(ev)
        check(len(energies) == 1 and abs(energies[0] - 1e6) < 0.1 and aniso == [1] and nc == 2,
              "one line, anisotropic, two coefficients: %s %s %d" % (energies, aniso, nc))
        want = [2.5 * np.interp(er, MF14_E, MF14_A2) for er in rows]
        got = [c[1] for c in coef]
        worst = max(abs(a - b) for a, b in zip(got, want))
        check(worst < 1e-9 and all(abs(c[0]) < 1e-12 for c in coef),
              "c_2 at the rows (5/2) a_2 linear in MF14's energies: worst %.3g" % worst)
        for e, a2 in zip(MF14_E, MF14_A2):
            k = int(np.argmin(np.abs(np.asarray(rows) - e)))
            check(abs(rows[k] - e) < 1e-6 * e and abs(got[k] - 2.5 * a2) < 1e-9,
                  "a row at MF14's %.3g eV with its c_2 %.4g: %.4g at %.6g" % (e, 2.5 * a2,
                                                                              got[k], rows[k]))
        # the photons left out
        left = [(5, 0, 0), (111, 0, 0)]
        tab = [(51,) + (rows, energies, vals, (aniso, nc, coef)) + (g.sig[51],)]
        lost = gpl.left_out_photons(ev, g, nuc, left, {}, {}, tab, [])
        check(len(lost) == 2 and lost[0].startswith("MT5 none"), "MT5 without photons: %s" % lost)
        ratio = float(lost[1].split()[1]) if len(lost) == 2 else 0
        check(abs(ratio - 0.2) < 2e-3, "MT111's photon energy 0.2 of the tables': %s" % lost)
    for kind, stop in (("tabulated", "LTT=2"), ("mt5", "MT5 gives photons")):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "n-test.endf")
            with open(path, "w") as f:
                f.write(evaluation(mf14="isotropic" if kind == "mt5" else kind,
                                   mt5_photons=kind == "mt5"))
            ev = process.open_evaluation(path)
            try:
                g, nuc, got = tables(ev)
                if kind == "mt5":
                    check(got[3][0] == [], "MF14 LI = 1: no law")
                    gpl.left_out_photons(ev, g, nuc, [(5, 0, 0)], {}, {},
                                         [(51,) + got + (g.sig[51],)], [])
                check(False, "%s: the generator goes on" % kind)
            except SystemExit as e:
                check(stop in str(e) and "n-test.endf" in str(e),
                      "%s: the stop names the file and the fault: %s" % (kind, e))


# An (n,2n) photon table of MF6 (LAW 1, LANG 1): at 11 and 12 MeV a 1 MeV line of probability
# 0.49 and a continuum flat over 0-1 MeV of 0.02, which add up to 0.51, not 1; at 13 and 20 MeV
# one 3 MeV line; the yield 2 up to 12 MeV, falling to 0.5 at 13 MeV.
PE = [1.1e7, 1.2e7, 1.3e7, 2.0e7]
PY = [2.0, 2.0, 0.5, 0.5]


def photon_evaluation():
    t = Text()
    t.cont(1, 451, 26056.0, 55.454, 0, 0, 0, 0)
    t.cont(1, 451, 0.0, 0.0, 0, 0, 0, 6)
    t.cont(1, 451, 1.0, 2.0e7, 0, 0, 10, 8)
    t.cont(1, 451, 0.0, 0.0, 0, 0, 0, 0)
    t.cont(3, 16, 26056.0, 55.454, 0, 0, 0, 0)
    t.tab1(3, 16, -1.0e7, -1.0e7, 0, 0, [1.02e7, 1.1e7, 2.0e7], [0.0, 1.0, 1.0])
    t.cont(6, 16, 26056.0, 55.454, 0, 1, 1, 0)
    t.tab1(6, 16, 0.0, 0.0, 0, 1, PE, PY)
    t.cont(6, 16, 0.0, 0.0, 1, 2, 1, len(PE))
    t.rec(6, 16, [len(PE), 2])
    for e in PE:
        if e < 1.25e7:
            vals = [1.0e6, 0.49, 0.0, 2.0e-8, 1.0e6, 2.0e-8]
        else:
            vals = [3.0e6, 1.0, 0.0, 0.0, 1.0e6, 0.0]
        t.cont(6, 16, 0.0, e, 1, 0, len(vals), len(vals) // 2)
        t.rec(6, 16, vals)
    return "\n".join(t.lines) + "\n"


def photon_energy_of_rows(energies, vals):
    """The photon energy (eV) per collision of each row: lines and the continuum's mean."""
    probs = np.asarray(pp.PROBS)
    nl = len(energies)
    out = []
    for r in vals:
        q = np.asarray(r[nl + 1:])
        out.append(sum(n * eg for n, eg in zip(r[:nl], energies)) +
                   r[nl] * float(np.sum(np.diff(probs) * 0.5 * (q[1:] + q[:-1]))))
    return np.array(out)


def normalised_rows():
    """The table's photon energy per collision against the evaluation's, yield times the mean
    energy of the photons, the table's lines and continuum taken together as the format
    normalises them (at 12 MeV (0.49 x 1 MeV + 0.02 x 0.5 MeV) / 0.51 = 0.9804 MeV a photon;
    taken as the continuum's 1 - 0.49, 0.745 MeV), both linear between 12 and 13 MeV, their
    product not: at the rows and between each two, within 2.5 % (the rows are refined to 2 %)."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "n-test.endf")
        with open(path, "w") as f:
            f.write(photon_evaluation())
        ev = process.open_evaluation(path)
        g = Grid.__new__(Grid)
        g.e = np.geomspace(1e7, 2e7, 4000)
        g.sig = {16: ev.mf3(16)(g.e)}
        nuc = process.Nuclide()
        nuc.notes = []
        srcs = pp.reaction_sources(ev, g, nuc, 16, {}, {}, [])
        rows, energies, vals, _ = pp.channel_table(g, g.sig[16], srcs, gpl.quantiles)
    rows = np.asarray(rows)
    f = photon_energy_of_rows(energies, vals)
    m12, m13 = (0.49 * 1e6 + 0.02 * 0.5e6) / 0.51, 3e6

    def want(e):
        t = np.clip((e - 1.2e7) / 1e6, 0.0, 1.0)
        return np.interp(e, PE, PY) * ((1 - t) * m12 + t * m13)

    k = int(np.argmin(np.abs(rows - 1.2e7)))
    check(abs(rows[k] - 1.2e7) < 1.0 and abs(f[k] / want(1.2e7) - 1) < 5e-3,
          "12 MeV: %.5g MeV per collision, the evaluation's %.5g" % (f[k] * 1e-6,
                                                                    want(1.2e7) * 1e-6))
    inside = (rows >= 1.2e7) & (rows <= 1.3e7)
    mid = np.sqrt(rows[1:] * rows[:-1])
    inmid = (mid > 1.2e7) & (mid < 1.3e7)
    lin = np.interp(mid, rows, f)
    dev = np.concatenate([np.abs(f[inside] / want(rows[inside]) - 1),
                          np.abs(lin[inmid] / want(mid[inmid]) - 1)])
    check(inside.sum() >= 3 and dev.max() < 0.025,
          "12-13 MeV: %d rows, the photon energy per collision off the evaluation's by %.3g"
          % (inside.sum(), dev.max()))


def step():
    """A continuum of one photon per collision, flat in E' up to 1, 5 and 8 MeV at incident
    energies of 1, 10 and 20 MeV, histogram between them."""
    import distributions as dist
    flat = [(np.array([0.0, top]), np.array([1.0 / top, 1.0 / top])) for top in (1e6, 5e6, 8e6)]
    sp = dist.Spectrum([1e6, 1e7, 2e7], flat, interp=[3, 1])

    class G:
        e = np.geomspace(1e5, 2e7, 4000)
    sig = np.ones(len(G.e))
    # (a node of another source just below the step, where its lower side goes)
    src = pp._Source(lambda: sig.copy(), spectrum=sp, nodes=list(sp.e) + [1e7 * (1 - 1e-6)])
    rows, energies, vals, _ = pp.channel_table(G, sig, [src], gpl.quantiles, at_rows=False)
    check(all(np.diff(np.float32(np.asarray(rows) * 1e-9)) > 0),
          "the rows increase in the file's single precision")
    tops = [v[-1] for v in vals]  # the continuum's largest energy at each row
    at = [k for k, e in enumerate(rows) if abs(e / 1e7 - 1) < 1e-5]
    check(len(at) >= 2 and rows[at[-1]] == 1e7 and at == list(range(at[0], at[-1] + 1)),
          "rows just below the step and at it: %s" % [rows[k] for k in at])
    if len(at) >= 2:
        hi = at[-1]
        check(all(abs(tops[k] - 1e6) < 1 for k in at[:-1]) and abs(tops[hi] - 5e6) < 1,
              "below the step the spectrum below it, at it the one above: %s eV"
              % ["%.6g" % tops[k] for k in at])
        # the program's interpolation at 10.1 MeV, between the step's row and the next
        t = (1.01e7 - rows[hi]) / (rows[hi + 1] - rows[hi])
        top = (1 - t) * tops[hi] + t * tops[hi + 1]
        check(abs(top - 5e6) < 1, "at 10.1 MeV the spectrum above the step: up to %.6g eV" % top)
    mean = [sum(0.5 * (a + b) * (p1 - p0) for a, b, p0, p1 in
                zip(v[-(pp.NQUANT + 1):-1], v[-pp.NQUANT:], pp.PROBS[:-1], pp.PROBS[1:]))
            for v in vals]
    check(all(abs(m - 0.5 * t) < 1e-6 * t for m, t in zip(mean, tops)),
          "each row's spectrum one of the evaluation's, whole (mean half its top)")


laws()
normalised_rows()
step()
if FAILS:
    print("%d checks failed" % len(FAILS))
    sys.exit(1)
print("point-wise photon generator: all checks passed")
