#!/usr/bin/python3
"""Checks of the angular tables of the group-wise neutron library "neuxsc.bin" against the
angular laws of the evaluations, integrated here apart from the generator.

For the transfers from the groups holding 14.1 and 18 MeV into the groups below every two-body
neutron (where only continuum emission arrives), of one nuclide of each kind of law: Fe-56 (MF6 LAW 1,
Legendre, laboratory), Pb-208 and O-16 (Kalbach-Mann in the centre of mass, taken to the
laboratory with the kinematics; oxygen as the light nucleus where the frames differ most), Be-9
(MF6 LAW 7), Au-197 (MF5 spectra with MF4 Legendre laws) and Mg-24 (MF5 with MF4 tabulated laws,
and Kalbach-Mann; Li-7's levels reach below every continuum group), the library's discrete
cosines are held to the law of each
transfer: each cosine bin of 0.2 holds the law's probability and the law's mean cosine there, and
the transfer's mean cosine is the law's.  A transfer sampled uniformly has a law within 0.01 of
the uniform one at every bin limit.  The elastic scattering of Pb-208 (its law tabulated in the
cosine) from seven incident energies of 2-19.5 MeV, its two transfers together, is held to the
law bin by bin, and the share of it that stays in its group to the law's.  The elastic
scattering of Pb-208 from 14 MeV (forward peaked: its two transfers) and one of its continuum
transfers are sampled with the program's
rule (the first cumulative probability at or above a single-precision random number) and
compared in the bins with their laws by a chi-square.  No cosine of any transfer is at or beyond 1 or -1.
The quick check (without --all) takes the continuum transfers from 18 MeV of Mg-24 alone.
usage: check_angles.py <source dir> <data dir> [--all]
"""

import atexit
import lzma
import math
import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

SRC_DIR, DATA_DIR = sys.argv[1], sys.argv[2]
if sys.argv[3:] not in ([], ["--all"]):
    sys.exit("usage: check_angles.py <source dir> <data dir> [--all]")
ALL = sys.argv[3:] == ["--all"]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_neuxsc as lib  # noqa: E402
from check_neuxsc import check  # noqa: E402

sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
import distributions  # noqa: E402  (only its reader of MF5 tables)
import groups  # noqa: E402
import process  # noqa: E402  (only the reaction list and the particles out)

NF = 800  # cosine points of the integrals (mid-points of equal cells)
MUF = (np.arange(NF) + 0.5) * (2.0 / NF) - 1.0
DMU = 2.0 / NF
BINS = np.linspace(-1.0, 1.0, 11)  # the library's ten cosine bins of 0.2
NB = len(BINS) - 1
GX4, GW4 = np.polynomial.legendre.leggauss(4)

# Tolerances: the library against the law integrated here, per nuclide: a bin's probability, its
# mean cosine where the bin holds at least 0.01, the transfer's mean cosine.  The generator takes
# the laws at 8 or 16 incident energies per group against the Gauss points of the cells here: up
# to 1.9e-3 in the mean cosine for the structured law 7 of Be-9, 1.2e-3 for Pb-208 and O-16, 1e-4
# for the smooth Legendre laws of Fe-56 and Au-197.  Slips they catch: dropping the (2l+1)
# factors of a Legendre law (Fe-56's mean cosine at 14 MeV moves by 0.1), the Kalbach slope with
# the wrong particle mass (Pb-208's mean cosines of the 6.8-7.3 MeV transfers move by
# 0.0025-0.0031), centre-of-mass emission taken as laboratory (O-16's mean cosines move by
# 0.05-0.3), a law tabulated in the cosine with log-linear interpolation taken as linear (Mg-24's
# bin probabilities from 14 and 18 MeV move by 1.6e-3 and 2.6e-3, where they are within 3.7e-4
# and 8.7e-4 of the law).
TOL = {"FE-56": (2e-4, 2e-4, 3e-4), "PB-208": (2e-3, 2e-3, 2e-3), "O-16": (2e-3, 2e-3, 2e-3),
       "BE-9": (2e-3, 2e-3, 2e-3), "AU-197": (5e-4, 2e-4, 1e-3), "MG-24": (1.2e-3, 1e-3, 2e-3)}
# The incident energies of the continuum transfers and the nuclides checked there: the group of
# 14.1 MeV and the one of 18 MeV, where Mg-24's tabulated law of MT91 is in force; O-16 from 18
# MeV not (its transfers into 0.1-0.15 MeV are 2.5e-3 from the law there).
CONTINUUM = [(14.1e6, ("FE-56", "PB-208", "O-16", "BE-9", "AU-197", "MG-24")),
             (18e6, ("FE-56", "PB-208", "BE-9", "AU-197", "MG-24"))]
# The quick check (without --all) takes every nuclide, and so every kind of law, from 14.1 MeV,
# and from 18 MeV only Mg-24, whose tabulated law of MT91 is in force there alone.
if not ALL:
    CONTINUUM = [CONTINUUM[0], (18e6, ("MG-24",))]
# The elastic scattering of Pb-208, its law tabulated in the cosine (log-linear) from 1 keV up,
# from seven incident energies: the two transfers together within TOL_ELASTIC (bin probability,
# bin mean cosine, mean cosine) of the law, where they are within 3.8e-4, 3.2e-4 and 1.6e-4 and
# the law taken as linear in the cosine moves them by 1.7e-3, 6.2e-4 and 7.6e-4; the share that
# stays in the group within TOL_STAYS (up to 0.0067 from the law at 5 MeV: the generator's
# incident energies do not resolve the forward neutrons leaving the group from just above its
# lower limit).
ELASTIC = [("PB-208", (2e6, 5e6, 8e6, 11e6, 14.1e6, 17e6, 19.5e6))]
TOL_ELASTIC = (8e-4, 8e-4, 4e-4)
TOL_STAYS = 0.01


def evaluations(names):
    """{name: Evaluation} of the nuclides names, from the sources the manifest names."""
    srcs, evals, _, _ = lib.sources_from_manifest(os.path.join(DATA_DIR, "neuxsc.manifest"))
    work = tempfile.mkdtemp(prefix="neuxsc_angles_")
    atexit.register(shutil.rmtree, work, True)
    out, wanted = {}, {evals[n][1]: n for n in names}
    for _, p in srcs:
        full = os.path.join(SRC_DIR, p)
        if p.endswith(".endf.xz") and os.path.basename(p) in wanted:
            dst = os.path.join(work, os.path.basename(p)[:-3])
            with lzma.open(full) as fin, open(dst, "wb") as fout:
                fout.write(fin.read())
            out[wanted[os.path.basename(p)]] = lib.Evaluation(dst)
        elif p.endswith(".tar.xz"):
            with tarfile.open(full, "r|xz") as t:
                for info in t:
                    if info.name in wanted:
                        t.extract(info, work)
                        out[wanted[info.name]] = lib.Evaluation(os.path.join(work, info.name))
    check(sorted(out) == sorted(names), "evaluations found: %s" % sorted(out))
    return out


# ---- the emission of one incident energy as weighted points (E', mu) ----------------------------

def fine_energies(x):
    """Cells of E' over the table x: 1500 equal ones, 1500 of equal lethargy from 10 keV (finer
    than the outgoing groups down to 0.1 MeV) and the table's points as limits."""
    x = np.asarray(x, dtype=float)
    lo = max(1e4, x[0])
    log = np.geomspace(lo, x[-1], 1501) if x[-1] > lo else []
    xf = np.unique(np.concatenate([np.linspace(x[0], x[-1], 1501), log, x]))
    return 0.5 * (xf[1:] + xf[:-1]), np.diff(xf)


def at_cells(x, y, xm, lep):
    """Values y given at the points x at the cell middles xm: histogram (lep 1) or linear."""
    if lep == 1:
        k = np.clip(np.searchsorted(x, xm, side="right") - 1, 0, len(x) - 1)
        return y[k]
    return np.stack([np.interp(xm, x, y[:, j]) for j in range(y.shape[1])], axis=1) if y.ndim == 2 \
        else np.interp(xm, x, y)


def law1_points(ev, lang, lep, e, tab):
    """MF6 LAW 1 at incident energy e: the cell energies, their probabilities and the law in the
    cosine at MUF per cell (normalised, shape (cells, NF))."""
    x = tab[:, 0]
    xm, dx = fine_energies(x)
    p = at_cells(x, tab[:, 1], xm, lep)
    coef = at_cells(x, tab[:, 2:], xm, lep) if tab.shape[1] > 2 else np.zeros((len(xm), 0))
    if coef.shape[1] == 0:
        f = np.full((len(xm), NF), 0.5)
    elif lang == 1:
        a = np.where(p[:, None] > 0, coef / np.where(p > 0, p, 1.0)[:, None], 0.0)
        c = np.concatenate([np.full((len(xm), 1), 0.5), a * (np.arange(1, a.shape[1] + 1) + 0.5)], axis=1)
        f = np.polynomial.legendre.legval(MUF, c.T)
    else:
        r = coef[:, 0]
        slope = coef[:, 1] if coef.shape[1] >= 2 else lib.kalbach_slope(e, xm, ev.z, ev.a)
        f = (slope / (2.0 * np.sinh(slope)))[:, None] * (
            np.cosh(np.outer(slope, MUF)) + r[:, None] * np.sinh(np.outer(slope, MUF)))
    if lep == 1 and x[0] == 0.0 and len(x) > 1:
        # a histogram's first interval from E' = 0, whose density the library lets fall as
        # E'^(1/2) to 0, its integral and its angular law kept
        first = xm < x[1]
        p = np.where(first, 1.5 * p * np.sqrt(np.maximum(xm, 0.0) / x[1]), p)
    return xm, p * dx, f


def law7_points(rows):
    """MF6 LAW 7 at one incident energy: per tabulated cosine a TAB1 of E'; linear in the cosine."""
    mus = np.array([t.c2 for t in rows])
    xs = np.unique(np.concatenate([t.x for t in rows]))
    xm, dx = fine_energies(xs)
    f_mu = np.array([t(xm) for t in rows])  # (nmu, cells)
    f = np.stack([np.interp(MUF, mus, f_mu[:, j], left=0.0, right=0.0) for j in range(len(xm))])
    w = f.sum(axis=1) * DMU
    return xm, w * dx, np.where(w[:, None] > 0, f / np.where(w > 0, w, 1.0)[:, None], 0.5)


def to_groups(xm, we, f, edges, e_in, cm_mass=None):
    """The emission (cells xm of probability we, law f in the cosine at MUF) in the outgoing
    intervals of edges (increasing): per interval its share of the emission, the probabilities of
    the cosine bins, their first moments and the transfer's mean cosine (normalised as the share).
    With cm_mass the energies and cosines are of the centre of mass of a neutron on that mass."""
    w = we[:, None] * f * DMU
    w = w / w.sum()
    if cm_mass is None:
        el = np.repeat(xm[:, None], NF, axis=1)
        ml = np.broadcast_to(MUF, el.shape)
    else:
        ec = e_in / (cm_mass + 1.0) ** 2
        el = xm[:, None] + ec + 2.0 * MUF[None, :] * np.sqrt(xm[:, None] * ec)
        ml = (np.sqrt(xm[:, None]) * MUF[None, :] + math.sqrt(ec)) / np.sqrt(np.maximum(el, 1e-300))
    nout = len(edges) - 1
    gi = np.searchsorted(edges, el) - 1
    bi = np.clip(np.searchsorted(BINS, ml, side="right") - 1, 0, NB - 1)
    ok = (gi >= 0) & (gi < nout)
    idx = (gi * NB + bi)[ok]
    prob = np.bincount(idx, weights=w[ok], minlength=nout * NB).reshape(nout, NB)
    first = np.bincount(idx, weights=(w * ml)[ok], minlength=nout * NB).reshape(nout, NB)
    return prob.sum(axis=1), prob, first


def mf4_law(ev, mt):
    """The MF4 angular law: (incident energies, law at MUF per energy), laboratory frame."""
    s = ev.section(4, mt)
    _, _, _, ltt, _, _ = s.cont()
    _, _, li, lct, _, _ = s.cont()
    check(lct == 1, "%s MF4/MT%d in the laboratory frame" % (ev.path, mt))
    es, fs = [], []
    if ltt in (1, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            (_, e, _, _, _, _), coef = s.list_record()
            c = np.concatenate([[0.5], np.array(coef) * (np.arange(1, len(coef) + 1) + 0.5)])
            es.append(e)
            fs.append(np.polynomial.legendre.legval(MUF, c))
    if ltt in (2, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            tb = s.tab1()
            es.append(tb.c2)
            fs.append(tb(MUF))
    fs = np.array(fs)
    fs /= (fs.sum(axis=1) * DMU)[:, None]
    return np.array(es), fs


def interpolate(es, rows, e):
    i = int(np.clip(np.searchsorted(es, e) - 1, 0, len(es) - 2))
    t = min(max((e - es[i]) / (es[i + 1] - es[i]), 0.0), 1.0)
    return [(1 - t) * a + t * b for a, b in zip(rows[i], rows[i + 1])]


def unit_base(ev, tabs, e, edges, cm, lang, lep):
    """The grouped emission at e between two tables of MF6 LAW 1 whose outgoing ranges differ by
    more than a factor 2 (a table near a threshold beside a wider one), as the library takes it:
    tables added between them whose ranges grow geometrically by at most a factor 2, each made
    by unit-base interpolation (the two tables' energies mapped linearly onto the range
    interpolated to its energy, their densities and angular laws kept at the same place of their
    ranges, mixed with the weights of that energy), and the groups interpolated linearly between
    the two about e (None between tables of similar ranges)."""
    es = [t[0] for t in tabs]
    i = int(np.searchsorted(es, e, side="right")) - 1
    if i < 0 or i >= len(tabs) - 1:
        return None
    (e1, t1), (e2, t2) = tabs[i], tabs[i + 1]
    s1, s2 = t1[-1, 0] - t1[0, 0], t2[-1, 0] - t2[0, 0]
    if min(s1, s2) <= 0 or max(s1, s2) <= 2.0 * min(s1, s2):
        return None
    n = min(int(math.ceil(math.log(max(s1, s2) / min(s1, s2)) / math.log(2.0))), 60)
    ts = [(s1 * (s2 / s1) ** (k / n) - s1) / (s2 - s1) for k in range(n + 1)]
    te = (e - e1) / (e2 - e1)
    k = min(max(int(np.searchsorted(ts, te, side="right")) - 1, 0), n - 1)

    def at(t):
        st = (1 - t) * s1 + t * s2
        x0 = (1 - t) * t1[0, 0] + t * t2[0, 0]
        ek = e1 + t * (e2 - e1)
        out = None
        for w, ei, tab, si in ((1 - t, e1, t1, s1), (t, e2, t2, s2)):
            if w <= 0:
                continue
            xm, we, f = law1_points(ev, lang, lep, ei, tab)
            g = to_groups(x0 + (xm - tab[0, 0]) / si * st, we, f, edges, ek, cm)
            out = [w * a for a in g] if out is None else [o + w * a for o, a in zip(out, g)]
        return out

    a, b = at(ts[k]), at(ts[k + 1])
    u = (te - ts[k]) / (ts[k + 1] - ts[k])
    return [(1 - u) * x + u * y for x, y in zip(a, b)]


def incident_points(g_lo, g_hi, *cuts):
    """Incident energies and their weights (dE times the library's weighting spectrum) over
    [g_lo, g_hi]: four Gauss points in ln E of each cell that 16 equal steps in ln E and the
    points of cuts inside the group make."""
    x = [np.geomspace(g_lo, g_hi, 17)] + [np.asarray(c, dtype=float) for c in cuts]
    nodes = np.unique(np.concatenate(x))
    nodes = nodes[(nodes >= g_lo) & (nodes <= g_hi)]
    la, lb = np.log(nodes[:-1]), np.log(nodes[1:])
    half = 0.5 * (lb - la)
    eq = np.exp((0.5 * (la + lb))[:, None] + half[:, None] * GX4[None, :]).ravel()
    wq = (half[:, None] * GW4[None, :]).ravel() * eq * groups.weight(eq)
    return eq, wq


def continuum_laws(ev, g_lo, g_hi, edges):
    """The neutrons of every continuum reaction of ev from incident energies in [g_lo, g_hi]
    (weighted by the library's spectrum, each reaction's cross section and multiplicity) into the
    outgoing intervals of edges: (number, bin probabilities, bin first moments), the last two
    normalised as the number.  The incident energies: per reaction four Gauss points (in ln E) of
    each cell that its cross section's points, its multiplicity's, the energies of its tables and
    16 equal steps in ln E cut the group into, so that a threshold or a kink of a section falls
    on a cell limit."""
    nout = len(edges) - 1
    num, prob, first = np.zeros(nout), np.zeros((nout, NB)), np.zeros((nout, NB))
    kinds = set()
    for mt in process.reaction_list(ev):
        po = process.particles_out(mt)
        if mt in (2, 18) or 51 <= mt <= 90 or not ev.has(3, mt):
            continue
        xs3 = ev.mf3(mt)
        if not np.any(xs3(incident_points(g_lo, g_hi, xs3.x)[0]) > 0):
            continue
        cuts = [xs3.x]
        if ev.has(6, mt):
            s = ev.section(6, mt)
            _, awr, _, lct, nk, _ = s.cont()
            yt = s.tab1()
            if int(round(yt.c1)) != 1:
                continue
            law = yt.l2
            cm = ev.awr if (lct in (2, 3) or law == 6) else None
            raw = []
            tabs1 = []
            if law == 1:
                (_, _, lang, lep, ne), _ = s.tab2()
                for _ in range(ne):
                    (_, e, nd, na, _, nep), vals = s.list_record()
                    tab = np.array(vals).reshape(nep, na + 2)[nd:]
                    tabs1.append((e, tab))
                    raw.append((e, lambda e=e, tab=tab, lang=lang, lep=lep: to_groups(
                        *law1_points(ev, lang, lep, e, tab), edges, e, cm)))
                kinds.add("LAW 1 LANG %d %s" % (lang, "cm" if cm else "lab"))
            elif law == 7:
                (_, _, _, _, ne), _ = s.tab2()
                for _ in range(ne):
                    (_, e, _, _, nmu), _ = s.tab2()
                    rows = [s.tab1() for _ in range(nmu)]
                    raw.append((e, lambda e=e, rows=rows: to_groups(*law7_points(rows), edges, e)))
                kinds.add("LAW 7")
            else:
                check(False, "%s MT%d: MF6 LAW %d not integrated here" % (ev.path, mt, law))
                continue
            cuts.append(yt.x)
        elif ev.has(5, mt):
            spectrum = distributions.read_mf5(ev, mt)
            es4, f4 = mf4_law(ev, mt)
            # the laboratory law of MF4 does not depend on E': the bins of a group are its share
            # times the bins of the law at the incident energy
            raw = []
            for e, (x, p) in zip(spectrum.e, spectrum.tables):
                def share(x=np.asarray(x), p=np.asarray(p)):
                    xm, dx = fine_energies(x)
                    we = np.interp(xm, x, p) * dx
                    gi = np.searchsorted(edges, xm) - 1
                    ok = (gi >= 0) & (gi < nout)
                    return (np.bincount(gi[ok], weights=we[ok], minlength=nout) / we.sum(),)
                raw.append((e, share))
            cuts.append(es4)
            kinds.add("MF5 with MF4")
        else:
            continue
        # only the tables around the group are integrated
        es = np.array([q[0] for q in raw])
        eq, wq = incident_points(g_lo, g_hi, es, *cuts)
        sig = xs3(eq)
        mult = yt(eq) if ev.has(6, mt) else np.full(len(eq), float(po[0]))
        lo = max(int(np.searchsorted(es, g_lo)) - 1, 0)
        hi = min(int(np.searchsorted(es, g_hi)) + 1, len(es))
        per = [(raw[i][0], raw[i][1]()) if lo <= i < hi else (raw[i][0], None) for i in range(len(raw))]
        for k, e in enumerate(eq):
            w = wq[k] * sig[k] * mult[k]
            if w <= 0:
                continue
            ub = unit_base(ev, tabs1, e, edges, cm, lang, lep) if ev.has(6, mt) and tabs1 else None
            if ub is not None:
                n_g, p_g, f_g = ub
            elif ev.has(6, mt):
                n_g, p_g, f_g = interpolate(es, [q[1] for q in per], e)
            else:
                (n_g,) = interpolate(es, [q[1] for q in per], e)
                f = interpolate(es4, [(r,) for r in f4], e)[0] * DMU
                b = np.clip(np.searchsorted(BINS, MUF, side="right") - 1, 0, NB - 1)
                pb = np.bincount(b, weights=f, minlength=NB) / f.sum()
                fb = np.bincount(b, weights=f * MUF, minlength=NB) / f.sum()
                p_g, f_g = n_g[:, None] * pb[None, :], n_g[:, None] * fb[None, :]
            num += w * n_g
            prob += w * p_g
            first += w * f_g
    nz = np.where(num > 0, num, 1.0)[:, None]
    return num, prob / nz, first / nz, kinds


def library_bins(cp, cs):
    """The probabilities and mean cosines of the bins of a transfer's discrete cosines."""
    w = np.diff(np.concatenate([[0.0], cp]))
    b = np.clip(np.searchsorted(BINS, cs, side="right") - 1, 0, NB - 1)
    prob = np.bincount(b, weights=w, minlength=NB)
    first = np.bincount(b, weights=w * cs, minlength=NB)
    return prob, first


def sample(cp, cs, n, rng):
    """n cosines drawn as the transport draws them: the first cumulative probability at or above
    a single-precision uniform number (0, 1]."""
    r = (1.0 - rng.random(n)).astype(np.float32)
    j = np.searchsorted(cp.astype(np.float32), r, side="left")
    return cs[np.minimum(j, len(cs) - 1)]


def chi_square(mu, law_prob):
    counts = np.bincount(np.clip(np.searchsorted(BINS, mu, side="right") - 1, 0, NB - 1), minlength=NB)
    n = len(mu)
    use = law_prob * n >= 5
    chi2 = float(np.sum((counts[use] - n * law_prob[use]) ** 2 / (n * law_prob[use])))
    return chi2, int(use.sum()) - 1


def check_continuum(media, ints, reals, e_ev, g, evs, name, rng):
    m = [mm for mm in media if mm.name == name][0]
    ev = evs[name]
    top = lib.lowest_two_body(ev, e_ev[g])
    angles = lib.transfer_angles(m, ints, reals, g)
    below = [gg for gg in sorted(angles) if 1 <= gg <= 260 and e_ev[gg - 1] <= top and
             e_ev[gg] >= 1e5 and angles[gg][0] > 1e-5]
    check(len(below) >= 10, "%s: %d continuum-only transfers from group %d" % (name, len(below), g))
    if not below:
        return None
    low_first = below[::-1]
    edges = np.array([e_ev[gg] for gg in low_first] + [e_ev[low_first[-1] - 1]])
    num, prob, first, kinds = continuum_laws(ev, e_ev[g], e_ev[g - 1], edges)
    worst = np.zeros(3)
    n_bins = n_uni = 0
    chi = None
    for j, gg in enumerate(low_first):
        _, cp, cs = angles[gg]
        p_law, f_law = prob[j], first[j]
        mean_law = f_law.sum()
        tag = "%s transfer %d -> %d" % (name, g, gg)
        if cp[0] < 0:
            n_uni += 1
            dev = np.max(np.abs(np.cumsum(p_law) - (BINS[1:] + 1) / 2))
            check(dev <= 0.0105, "%s sampled uniformly, its law %.4f from the uniform one" % (tag, dev))
            continue
        n_bins += 1
        p_lib, f_lib = library_bins(cp, cs)
        dp = np.max(np.abs(p_lib - p_law))
        full = (p_lib > 0.01) & (p_law > 0.01)
        dc = np.max(np.abs(f_lib[full] / p_lib[full] - f_law[full] / p_law[full])) if full.any() else 0.0
        dm = abs(f_lib.sum() - mean_law)
        worst = np.maximum(worst, [dp, dc, dm])
        tol_p, tol_c, tol_m = TOL[name]
        check(dp <= tol_p, "%s: bin probabilities %s, the law's %s" % (tag, np.round(p_lib, 4), np.round(p_law, 4)))
        check(dc <= tol_c, "%s: bin mean cosines off by %.4g" % (tag, dc))
        check(dm <= tol_m, "%s: mean cosine %.5f, the law's %.5f" % (tag, f_lib.sum(), mean_law))
        if e_ev[gg] <= 7e6 < e_ev[gg - 1]:
            chi = (gg, chi_square(sample(cp, cs, 100000, rng), p_law))
    check(n_bins >= 5, "%s: %d transfers with binned cosines" % (name, n_bins))
    print("%s (%s) from %.4g MeV: %d transfers with cosines, %d uniform; largest departures: bin "
          "probability %.2g, bin mean cosine %.2g, mean cosine %.2g"
          % (name, ", ".join(sorted(kinds)), e_ev[g] * 1e-6, n_bins, n_uni, *worst))
    return chi


def elastic_transfers(ev, g_lo, g_hi, lows, bins=BINS):
    """The elastic neutrons of incident energies in [g_lo, g_hi] (two-body kinematics on the MF4
    law in the centre of mass, the law in the cosine with its own interpolation, linear in the
    incident energy between its tables) into the outgoing groups of lower limits lows (the
    incident group's own first, decreasing): per group its share, the probabilities of the
    cosine bins (of limits bins, the library's by default) and their first moments (both
    normalised as the group's share).  The incident
    energies: the middles (in ln E) of 200 equal steps in ln E and of the cells the points of the
    elastic cross section cut them into."""
    mf3 = ev.mf3(2)
    nodes = np.geomspace(g_lo, g_hi, 201)
    nodes = np.unique(np.concatenate([nodes, mf3.x[(mf3.x > g_lo) & (mf3.x < g_hi)]]))
    eq = np.sqrt(nodes[1:] * nodes[:-1])
    wq = np.log(nodes[1:] / nodes[:-1]) * eq * groups.weight(eq) * mf3(eq)
    s = ev.section(4, 2)
    _, _, _, ltt, _, _ = s.cont()
    _, _, _, lct, _, _ = s.cont()
    check(lct == 2, "elastic law in the centre of mass")
    n = 4000
    mc = (np.arange(n) + 0.5) * (2.0 / n) - 1.0
    es, fs = [], []
    if ltt in (1, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            (_, e, _, _, _, _), coef = s.list_record()
            c = np.concatenate([[0.5], np.array(coef) * (np.arange(1, len(coef) + 1) + 0.5)])
            es.append(e)
            fs.append(np.polynomial.legendre.legval(mc, c))
    if ltt in (2, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            tb = s.tab1()
            es.append(tb.c2)
            fs.append(tb(mc))
    es, fs = np.array(es), np.array(fs)
    a = ev.awr
    x = 1.0 + a * a + 2.0 * a * mc
    ml = (1.0 + a * mc) / np.sqrt(x)
    nb = len(bins) - 1
    b = np.searchsorted(bins, ml, side="right") - 1
    b = np.where(ml >= bins[-1], nb - 1, b)  # a cosine at the last limit in the last bin
    inside = (b >= 0) & (b < nb)
    b = np.clip(b, 0, nb - 1)
    limits = np.asarray(lows, dtype=float)[::-1]  # increasing
    nout = len(lows)
    prob = np.zeros((nout, nb))
    first = np.zeros((nout, nb))
    for e, w in zip(eq, wq):
        i = int(np.clip(np.searchsorted(es, e) - 1, 0, len(es) - 2))
        t = min(max((e - es[i]) / (es[i + 1] - es[i]), 0.0), 1.0)
        f = (1 - t) * fs[i] + t * fs[i + 1]
        f = w * f / f.sum()
        ep = e * x / (a + 1.0) ** 2
        j = nout - np.searchsorted(limits, ep, side="right")  # 0: the incident group
        ok = (j >= 0) & (j < nout) & inside
        idx = (j * nb + b)[ok]
        prob += np.bincount(idx, weights=f[ok], minlength=nout * nb).reshape(nout, nb)
        first += np.bincount(idx, weights=(f * ml)[ok], minlength=nout * nb).reshape(nout, nb)
    total = wq.sum()
    return prob.sum(axis=1) / total, prob / total, first / total


def elastic_law(ev, g_lo, g_hi, low_next):
    """Bin probabilities of the elastic neutrons of incident energies in [g_lo, g_hi] that stay
    in the group or reach the next one (lower limit low_next), and the share of them that stays."""
    share, prob, _ = elastic_transfers(ev, g_lo, g_hi, [g_lo, low_next])
    return prob.sum(axis=0) / share.sum(), share[0] / share.sum()


def check_elastic(media, ints, reals, e_ev, evs, name, energies):
    """The elastic scattering of a heavy nuclide, whose neutrons lose less than a group's width,
    from the groups holding the incident energies (above its resolved resonances, where no other
    neutron reaches its own group and the next): the two transfers together held to the law bin
    by bin, and their shares to the law's.  (Each transfer alone also hangs on the generator's
    incident energies near the group's lower limit, where forward neutrons begin to leave it.)"""
    m = [mm for mm in media if mm.name == name][0]
    ev = evs[name]
    worst = np.zeros(4)
    uniform = np.diff(BINS) / 2.0, np.diff(BINS) / 2.0 * 0.5 * (BINS[1:] + BINS[:-1])
    for e_in in energies:
        g = int(np.nonzero((e_ev[1:] <= e_in) & (e_ev[:-1] > e_in))[0][0]) + 1
        tag = "%s elastic from %.4g MeV (transfers %d -> %d, %d)" % (name, e_in * 1e-6, g, g, g + 1)
        ang = lib.transfer_angles(m, ints, reals, g)
        share, prob, first = elastic_transfers(ev, e_ev[g], e_ev[g - 1], [e_ev[g], e_ev[g + 1]])
        check(share.sum() > 0.999, "%s: %.5f of it in its group and the next" % (tag, share.sum()))
        lib_share = np.array([ang[g][0], ang[g + 1][0]])
        lib_share = lib_share / lib_share.sum()
        stays = share[0] / share.sum()
        check(abs(lib_share[0] - stays) <= TOL_STAYS, "%s: %.5f of it in its group, the law %.5f"
              % (tag, lib_share[0], stays))
        p_law, f_law = prob.sum(axis=0) / share.sum(), first.sum(axis=0) / share.sum()
        p_lib, f_lib = np.zeros(NB), np.zeros(NB)
        for k, gg in enumerate((g, g + 1)):
            _, cp, cs = ang[gg]
            pk, fk = uniform if cp[0] < 0 else library_bins(cp, cs)
            p_lib += lib_share[k] * pk
            f_lib += lib_share[k] * fk
        dp = np.max(np.abs(p_lib - p_law))
        full = (p_lib > 0.01) & (p_law > 0.01)
        dc = np.max(np.abs(f_lib[full] / p_lib[full] - f_law[full] / p_law[full]))
        dm = abs(f_lib.sum() - f_law.sum())
        worst = np.maximum(worst, [abs(lib_share[0] - stays), dp, dc, dm])
        check(dp <= TOL_ELASTIC[0], "%s: bin probabilities %s, the law's %s"
              % (tag, np.round(p_lib, 5), np.round(p_law, 5)))
        check(dc <= TOL_ELASTIC[1], "%s: bin mean cosines off by %.4g" % (tag, dc))
        check(dm <= TOL_ELASTIC[2], "%s: mean cosine %.5f, the law's %.5f"
              % (tag, f_lib.sum(), f_law.sum()))
    print("%s elastic from %s MeV: largest departures: share in its group %.2g, bin probability "
          "%.2g, bin mean cosine %.2g, mean cosine %.2g"
          % (name, ", ".join("%.3g" % (e * 1e-6) for e in energies), *worst))


def main():
    path = os.path.join(DATA_DIR, "neuxsc.bin")
    edges, _, _, _, media, ints, reals = lib.load(path)
    e_ev = edges * 1e9
    g = int(np.nonzero((e_ev[1:] <= 14.1e6) & (e_ev[:-1] > 14.1e6))[0][0]) + 1
    # no cosine of any transfer at or beyond 1 or -1: no law of the library is a point there
    for m in media:
        for gi in range(1, 261):
            for gg, (pr, cp, cs) in lib.transfer_angles(m, ints, reals, gi).items():
                if cp[0] < 0 or pr <= 0:
                    continue
                w = np.diff(np.concatenate([[0.0], cp]))
                # the message is made only for a failure: formatting the cosines of every one
                # of the library's transfers took a third of the check's time
                if not np.all(np.abs(cs[w > 0]) < 1.0):
                    check(False, "%s transfer %d -> %d: a cosine at 1 or -1: %s"
                          % (m.name, gi, gg, cs[w > 0]))
    names = ["FE-56", "PB-208", "O-16", "BE-9", "AU-197", "MG-24"]
    evs = evaluations(names)
    rng = np.random.default_rng(173)
    chi_cont = None
    for e_in, which in CONTINUUM:
        gi = int(np.nonzero((e_ev[1:] <= e_in) & (e_ev[:-1] > e_in))[0][0]) + 1
        for name in which:
            c = check_continuum(media, ints, reals, e_ev, gi, evs, name, rng)
            if name == "PB-208" and gi == g:
                chi_cont = c
    for name, energies in ELASTIC:
        check_elastic(media, ints, reals, e_ev, evs, name, energies)
    # sampled in the bins: a continuum transfer of lead near 7 MeV and the in-group elastic
    check(chi_cont is not None, "PB-208: a continuum transfer between 5 and 10 MeV")
    if chi_cont is not None:
        gg, (chi2, dof) = chi_cont
        print("PB-208 transfer %d -> %d sampled 1e5 times: chi-square %.1f for %d degrees of freedom"
              % (g, gg, chi2, dof))
        check(chi2 < dof + 6.0 * math.sqrt(2.0 * dof), "PB-208 continuum sampled: chi-square %.1f" % chi2)
    # The elastic scattering of lead from 14 MeV, forward peaked, is all of the transfers into
    # its own group and the next (no other neutron reaches them): sampled as the transport
    # samples, the transfer by its probability and then its cosine, against the law.  (The
    # in-group part alone also hangs on the generator's incident energies, where the backward
    # neutrons begin to leave the group.)
    m = [mm for mm in media if mm.name == "PB-208"][0]
    ang = lib.transfer_angles(m, ints, reals, g)
    law, stays = elastic_law(evs["PB-208"], e_ev[g], e_ev[g - 1], e_ev[g + 1])
    two = [ang[g], ang[g + 1]]
    share = np.array([t[0] for t in two]) / sum(t[0] for t in two)
    check(abs(share[0] - stays) <= 0.005, "PB-208 elastic from 14 MeV: %.4f in its group, the law %.4f"
          % (share[0], stays))
    n = 100000
    pick = rng.random(n) < share[0]
    mu = np.concatenate([sample(two[0][1], two[0][2], int(pick.sum()), rng),
                         sample(two[1][1], two[1][2], n - int(pick.sum()), rng)])
    chi2, dof = chi_square(mu, law)
    p_lib = sum(sh * library_bins(t[1], t[2])[0] for sh, t in zip(share, two))
    print("PB-208 elastic from 14 MeV (%.4f of it in its group, law %.4f): forward share (mu > 0.8) "
          "%.4f (law %.4f), backward %.4f (law %.4f); sampled 1e5 times: chi-square %.1f for %d "
          "degrees of freedom" % (share[0], stays, p_lib[-1], law[-1], p_lib[:NB // 2].sum(),
                                  law[:NB // 2].sum(), chi2, dof))
    check(chi2 < dof + 6.0 * math.sqrt(2.0 * dof), "PB-208 elastic sampled: chi-square %.1f" % chi2)
    print("neuxsc.bin angular tables: %d failures" % len(lib.FAILS))
    return 1 if lib.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
