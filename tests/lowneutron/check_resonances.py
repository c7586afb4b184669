#!/usr/bin/python3
"""Checks of the neutron-library generator's resonance formalisms against independent values.

R-matrix limited (LRF=7): one level against the single-level Breit-Wigner formulas of the ENDF-6
manual; the Coulomb penetrability in its two limits; the 0 K thermal cross sections of Cl-35,
Cu-65 and Si-28 (resonances plus the MF3 background) against the values the evaluators state in
the files' own MF1 descriptions; the unitarity bounds over the resolved ranges.
Unresolved dilute averages (LSSF=0 treatment): the width-fluctuation integrals against direct
quadrature over the chi-square distributions; the averages of files that also give the whole
cross section in MF3 (LSSF=1) against that MF3; the joins of LSSF=0 ranges to their resolved
ranges and to the MF3 above them.
usage: check_resonances.py <source dir>
"""

import atexit
import math
import os
import re
import shutil
import sys
import tarfile
import tempfile

import numpy as np

from generator_checks import FAILS, SRC_DIR, check  # and the generator's path
import channels  # noqa: E402
import resonance  # noqa: E402
import rmatrix  # noqa: E402
import unresolved  # noqa: E402
from endf import Evaluation  # noqa: E402


def rel(a, b):
    return abs(a - b) / abs(b)


# ---------------------------------------------------------------- R-matrix limited, one level
def single_level_case(l, q_exit):
    """One level of spin 1/2 (target spin 0) with a neutron channel of orbital momentum l,
    capture and an exit channel whose penetrability is not computed, built through the reader."""
    er, gg, gn, gx, ape, apt, awri = 1200.0, 0.8, 5.0, 0.3, 0.55, 0.62, 26.7
    pairs = [{"ma": 0.0, "mb": awri + 1, "za": 0, "zb": 13, "ia": 0, "ib": 0, "q": 0.0, "pnt": 0,
              "shf": 0, "mt": 102},
             {"ma": 1.0, "mb": awri, "za": 0, "zb": 13, "ia": 0.5, "ib": 0.0, "q": 0.0, "pnt": 1,
              "shf": 0, "mt": 2},
             {"ma": 1.0, "mb": awri, "za": 1, "zb": 12, "ia": 0.5, "ib": 0.0, "q": q_exit, "pnt": 0,
              "shf": 0, "mt": 600}]
    aj = 0.5 if l == 0 else 1.5
    rng = rmatrix.RMatrixRange(1e-5, 1e5, awri, pairs, [])
    chans = []
    for ppi, ll in ((2, l), (3, 0)):
        c = rmatrix.Channel()
        c.pair, c.l, c.sch, c.ape, c.apt = pairs[ppi - 1], ll, 0.5, ape, apt
        chans.append(c)
    pr = rng._penetrability(chans[0], np.array([er]))[0]
    amp = np.array([[math.sqrt(gn / (2 * pr)), -math.sqrt(gx / 2.0)]])
    gj = (2 * aj + 1) / 2.0
    rng.groups.append((gj, chans, np.array([er]), np.array([gg]), amp))
    return rng, er, gg, gn, gx, ape, apt, awri, gj


def check_single_level():
    for l in (0, 1):
        rng, er, gg, gn_r, gx, ape, apt, awri, gj = single_level_case(l, 5.0e5)
        e = np.concatenate([np.linspace(er - 40.0, er + 40.0, 81), [1e-5, 0.0253, 50.0, 3e4]])
        tot, parts = rng.partials(e)
        k = resonance.KCONST * awri / (awri + 1.0) * np.sqrt(e)
        kr = resonance.KCONST * awri / (awri + 1.0) * math.sqrt(er)
        # ENDF-6 manual, single-level Breit-Wigner: penetrabilities of the hard sphere
        p = {0: lambda r: r, 1: lambda r: r ** 3 / (1 + r * r)}[l]
        phi = {0: lambda r: r, 1: lambda r: r - np.arctan(r)}[l](k * ape)
        gn = gn_r * p(k * apt) / p(kr * apt)
        gam = gn + gg + gx
        d = (e - er) ** 2 + 0.25 * gam ** 2
        pik2 = math.pi / k ** 2
        s2 = np.sin(phi) ** 2
        el = 4 * pik2 * gj * s2 + pik2 * gj * (gn * gn - 2 * gam * gn * s2
                                               + 2 * (e - er) * gn * np.sin(2 * phi)) / d
        cap = pik2 * gj * gn * gg / d
        ex = pik2 * gj * gn * gx / d
        for name, got, want in (("elastic", parts[2], el), ("capture", parts[102], cap),
                                ("exit channel", parts[600], ex), ("total", tot, el + cap + ex)):
            # capture is the total less the other channels: its rounding follows the total
            bad = np.max(np.abs(got - want) / (np.abs(want) + np.abs(tot)))
            check(bad < 1e-9, "one level, l=%d: %s agrees with single-level Breit-Wigner (%.2e)"
                  % (l, name, bad))


def check_coulomb():
    # no charge: the Coulomb functions are the hard-sphere ones
    rho = np.array([0.05, 0.4, 1.3, 3.0, 7.5])
    for l in (0, 1, 2, 3):
        want, _, _ = channels.pen_shift_phase(l, rho, rho)
        got = rmatrix.coulomb_penetrability(l, np.zeros_like(rho), rho)
        check(np.all(np.abs(got / want - 1) < 1e-6), "Coulomb penetrability, eta=0, l=%d: %s vs %s"
              % (l, got, want))
    # small rho: P_0 -> rho C_0(eta)^2, C_0^2 = 2 pi eta / (exp(2 pi eta) - 1)
    for eta in (0.5, 1.0, 3.0):
        r = 1e-5
        got = rmatrix.coulomb_penetrability(0, np.array([eta]), np.array([r]), steps=20000)[0]
        want = r * 2 * math.pi * eta / math.expm1(2 * math.pi * eta)
        check(rel(got, want) < 2e-3, "Coulomb penetrability eta=%g at small rho: %g vs %g" % (eta, got, want))


# ---------------------------------------------------------------- the shipped evaluations
def evaluations():
    work = tempfile.mkdtemp(prefix="resonance_check_")
    atexit.register(shutil.rmtree, work, True)  # the extracted evaluations go with the run
    with tarfile.open(os.path.join(SRC_DIR, "data", "sources", "endfb81", "neutrons-subset.tar.xz")) as t:
        names = [m for m in t.getmembers() if m.name.endswith(".endf")]
        want = ("Si_028", "Cl_035", "Cu_065", "Ar_036", "Ar_038", "Ni_062", "Mo_095", "Ag_107",
                "Ag_109", "Zn_064", "Cd_111", "Xe_129")
        for m in names:
            if any(w in m.name for w in want):
                t.extract(m, work)
    out = {}
    for w in want:
        path = [os.path.join(work, m.name) for m in names if w in m.name][0]
        out[w] = Evaluation(path)
    return out


def thermal(ev):
    """0 K cross sections at 0.0253 eV: resonances plus the MF3 background, by MT."""
    ranges, _ = resonance.read_mf2(ev)
    e = np.array([0.0253])
    tot, parts = ranges[0].partials(e)
    out = {1: tot[0] + ev.mf3(1)(e)[0]}
    for mt, v in parts.items():
        bg = ev.mf3(mt)(e)[0] if ev.has(3, mt) else 0.0
        out[mt] = v[0] + bg
    return out


def description(ev):
    return "\n".join(ev.description)


def stated(text, pattern):
    m = re.search(pattern, text)
    check(m is not None, "the description states %s" % pattern)
    return float(m.group(1)) if m else float("nan")


def check_thermal(evs):
    # Cl-35: the evaluators' table "Cl Thermal Cross Sections ... T = 0K", present evaluation column
    ev = evs["Cl_035"]
    text = description(ev)
    want = {1: stated(text, r"35Cl\s+total\s+[\d.]+\s+\+-\s+[\d.]+\s+([\d.]+)"),
            2: stated(text, r"\n\s+elastic\s+[\d.]+\s+\+-\s+[\d.]+\s+([\d.]+)"),
            102: stated(text, r"\n\s+capture\s+[\d.]+\s+\+-\s+[\d.]+\s+([\d.]+)"),
            600: stated(text, r"\n\s+\(n,p\)\s+[\d.]+\s+\+-\s+[\d.]+\s+([\d.]+)")}
    got = thermal(ev)
    for mt, w in want.items():
        check(rel(got[mt], w) < 0.005, "Cl-35 thermal MT%d %.5g b, the file states %.5g" % (mt, got[mt], w))
    # Cu-65: "Thermal cross section obtained in the present evaluation", ORNL column
    ev = evs["Cu_065"]
    text = description(ev)
    want = {102: stated(text, r"Capt\s+([\d.]+)\+/-"), 1: stated(text, r"Total\s+([\d.]+)\+/-"),
            2: stated(text, r"Scat\s+([\d.]+)\+/-")}
    got = thermal(ev)
    for mt, w in want.items():
        check(rel(got[mt], w) < 0.005, "Cu-65 thermal MT%d %.5g b, the file states %.5g" % (mt, got[mt], w))
    # Si-28: "Thermal capture from EGAF adopted (Sth=186 mb)"
    ev = evs["Si_028"]
    w = stated(description(ev), r"Sth=(\d+) mb") * 1e-3
    got = thermal(ev)
    check(rel(got[102], w) < 0.01, "Si-28 thermal capture %.5g b, the file states %.5g" % (got[102], w))


def check_bounds(evs):
    """Over each R-matrix-limited range: partials not negative, total = sum of partials, and the
    total within the unitarity limit (2 pi / k^2) * 2 * sum g_J over the neutron channels."""
    for name in ("Si_028", "Cl_035", "Cu_065"):
        rng = resonance.read_mf2(evs[name])[0][0]
        levels = np.concatenate([g[2] for g in rng.groups])
        levels = levels[(levels > rng.el) & (levels < rng.eh)]
        e = np.unique(np.concatenate([np.geomspace(rng.el, rng.eh, 3000), levels]))
        tot, parts = rng.partials(e)
        neg = min(float(np.min(v)) for v in parts.values())
        check(neg > -1e-9 * np.max(tot), "%s: partial cross sections not negative (min %.3g)" % (name, neg))
        s = sum(parts.values())
        check(np.allclose(s, tot, rtol=1e-10, atol=0), "%s: total equals the sum of the partials" % name)
        k = resonance.KCONST * rng.awri / (rng.awri + 1.0) * np.sqrt(e)
        gsum = sum(g[0] for g in rng.groups for c in g[1] if c.pair["mt"] == 2)
        check(np.all(tot <= 4 * math.pi / k ** 2 * gsum * (1 + 1e-12)),
              "%s: total within the unitarity limit" % name)


# ---------------------------------------------------------------- unresolved averages
def check_fluctuation():
    """<Gn Gx / G> by the Laplace-transform integral against quadrature over the distributions."""
    for gn, gg, gf, mu, nu in ((1.0, 0.1, 0.0, 1, 0), (0.05, 0.3, 0.0, 1, 0), (0.4, 0.05, 0.0, 2, 0),
                               (0.2, 0.04, 0.3, 1, 2), (0.3, 0.04, 0.1, 2, 1)):
        def dist(dof, mean, n):
            """Widths mean * chi2(dof) / dof and their trapezoidal quadrature weights."""
            if dof == 1:  # chi2 = u^2, u half-normal
                u = np.linspace(0.0, 12.0, n)
                x, w = u * u, 2.0 * np.exp(-0.5 * u * u) / math.sqrt(2 * math.pi)
            else:  # chi2 = u, exponential
                u = np.linspace(0.0, 80.0, n)
                x, w = u / 2.0, 0.5 * np.exp(-0.5 * u)
            w = w * (u[1] - u[0])
            w[0] *= 0.5
            w[-1] *= 0.5
            return mean * x, w

        an, wn = dist(mu, gn, 8001)
        if nu:
            af, wf = dist(nu, gf, 2001)
        else:
            af, wf = np.array([0.0]), np.array([1.0])
        A, F = np.meshgrid(an, af, indexing="ij")
        W = np.outer(wn, wf)
        G = A + gg + F
        G = np.where(G > 0, G, 1.0)
        cap = np.sum(W * A * gg / G)
        fis = np.sum(W * A * F / G)
        nn = np.sum(W * A * A / G)
        got = unresolved.fluctuation_averages(gn, gg, gf, 0.0, mu, nu, 0)
        for what, g, w in (("capture", got[0], cap), ("fission", got[1], fis), ("elastic", got[2], nn)):
            if w > 0:
                check(rel(g, w) < 2e-3, "fluctuation average <%s> mu=%d nu=%d: %.6g vs quadrature %.6g"
                      % (what, mu, nu, g, w))


def urr_of(ev):
    s = ev.section(2, 151)
    s.cont()
    _, _, _, lfw, ner, _ = s.cont()
    out = []
    for _ in range(ner):
        el, eh, lru, lrf, nro, naps = s.cont()
        tab = s.tab1() if nro else None
        if lru == 1:
            spi, ap, _, _, nls, _ = s.cont()
            for _ in range(nls):
                s.list_record()
        elif lru == 2:
            out.append(unresolved.read_unresolved(s, el, eh, lfw, lrf, nro, naps, tab))
    return out


def check_unresolved(evs):
    # files whose MF3 holds the whole cross section and whose parameters are the averages of it
    for name in ("Zn_064", "Ag_109"):
        (rng, lssf), = urr_of(evs[name])
        check(lssf == 1, "%s gives MF3 in its unresolved range" % name)
        e = rng.nodes[(rng.nodes > rng.el) & (rng.nodes < rng.eh)] if rng.nodes is not None else \
            np.geomspace(rng.el, rng.eh, 12)[1:-1]
        t, el, cap, _ = rng.direct(e)
        for what, got, mt in (("total", t, 1), ("capture", cap, 102), ("elastic", el, 2)):
            ref = evs[name].mf3(mt)(e)
            dev = np.abs(got / ref - 1)
            check(np.max(dev) < 0.05 and np.mean(dev) < 0.02,
                  "%s unresolved %s against MF3: largest deviation %.3f, mean %.3f"
                  % (name, what, np.max(dev), np.mean(dev)))
    # LSSF=0 files: the averages join the resolved range.  Compared: the resolved total averaged
    # over the top tenth (in lethargy) of the resolved range and the unresolved total at its
    # bottom, both with the MF3 background.
    # At the top of an LSSF=0 range the file's MF3 goes on with the whole cross section: the
    # averages plus the MF3 background below the boundary meet it.
    tops = []
    for name in ("Ar_036", "Ar_038", "Ni_062", "Mo_095", "Ag_107", "Cd_111", "Xe_129"):
        ev = evs[name]
        un = [r for r in resonance.read_mf2(ev)[0] if isinstance(r, unresolved.UnresolvedRange)][0]
        below, above = np.array([un.eh * (1 - 1e-5)]), np.array([un.eh * (1 + 1e-5)])
        t = un.evaluate(below)[0][0] + ev.mf3(1)(below)[0]
        tops.append(rel(t, ev.mf3(1)(above)[0]))
        check(tops[-1] < 0.15, "%s: total %.4g b at the top of the unresolved range, MF3 above it %.4g b"
              % (name, t, ev.mf3(1)(above)[0]))
    check(np.mean(tops) < 0.03, "unresolved tops meet MF3 within 3 %% on average (%.3f)" % np.mean(tops))
    for name in ("Ar_036", "Ar_038", "Ni_062", "Mo_095", "Ag_107", "Cd_111", "Xe_129"):
        ev = evs[name]
        ranges, urr = resonance.read_mf2(ev)
        check(any(l == 0 for _, _, l in urr), "%s has an LSSF=0 unresolved range" % name)
        res = [r for r in ranges if isinstance(r, resonance.ResolvedRange)][-1]
        un = [r for r in ranges if isinstance(r, unresolved.UnresolvedRange)][0]
        check(res.eh == un.el, "%s: the unresolved range starts at the top of the resolved one" % name)
        eg, vals = resonance.reconstruct(res, [])
        lo = res.eh * 0.9
        m = eg >= lo
        tot = vals[0][m] + ev.mf3(1)(eg[m])
        mean = np.trapz(tot / eg[m], eg[m]) / math.log(res.eh / eg[m][0])
        above = un.evaluate(np.array([un.el * 1.0001]))[0][0] + ev.mf3(1)(np.array([un.el * 1.0001]))[0]
        check(rel(above, mean) < 0.35, "%s: total %.4g b above the resolved range, %.4g b averaged "
              "below it" % (name, above, mean))
        # and the unresolved curve, refined, stays positive and linear to 0.1 %
        eu, vu = resonance.reconstruct(un, [])
        mid = 0.5 * (eu[1:] + eu[:-1])
        t_mid = un.evaluate(mid)[0]
        check(np.all(vu >= 0), "%s: unresolved averages not negative" % name)
        check(np.all(np.abs(0.5 * (vu[0][1:] + vu[0][:-1]) - t_mid) <= 1e-3 * t_mid + 1e-8),
              "%s: the refined unresolved grid interpolates to 0.1 %%" % name)


def main():
    check_single_level()
    check_coulomb()
    check_fluctuation()
    evs = evaluations()
    check_thermal(evs)
    check_bounds(evs)
    check_unresolved(evs)
    print("resonance formalisms: %d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
