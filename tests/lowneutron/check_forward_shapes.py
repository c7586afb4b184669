#!/usr/bin/python3
"""Checks of the forward shapes of the group-wise neutron library ("neuxsc_forward.bin", the
cells of 0.05 of the two forward bins of a transfer) against the elastic angular law of the
evaluation (MF4, in the centre of mass, taken to the laboratory with two-body kinematics),
integrated here apart from the generator.

The elastic scattering of Pb-208 from the groups of 8, 11, 14.1 and 17 MeV (above its resolved
resonances its neutrons stay in their group or reach the next one, and no other neutron does: the
first level lies at 2.6 MeV) is held cell by cell of 0.05 over [0.6, 1]: the library's two
transfers together, each bin's probability times its cells' probabilities given the bin, equal
the law's cell probabilities (flux times elastic cross section weighted over the group) within
TOL_CELL of the law's cell (relative, over cells holding at least 1 % of the scattering; TOL_LAW
in a bin that one of the transfers draws by the in-bin law, which the generator keeps where it
departs by less than 5 % of a cell or 1 % of the bin), and
each cell's mean cosine the law's within TOL_MEAN.  Au-197 from 14.1 MeV, whose levels from 77 keV
up reach the same two groups, is held so to the two-body law of its elastic scattering and its
discrete levels together (two_body_cells).  Without the table the in-bin law of the
bin's mean puts 3.5 times the law's neutrons into 0.90-0.95 from 14.1 MeV and 0.02 of them into
0.80-0.85; a generator that gives the last bin the cells of the one before fails it.  Each row's
cells together keep the bin's mean cosine (the library's single-precision cosine) within 2e-6,
and the rows of a medium name entries of its own.
usage: check_forward_shapes.py <source dir> <data dir>
"""

import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_angles as ang  # noqa: E402  (argv: source and data directories)
import check_neuxsc as lib  # noqa: E402
from check_neuxsc import check  # noqa: E402

DATA_DIR = sys.argv[2]
CELLS = np.linspace(0.6, 1.0, 9)  # the cells of the two forward bins
ENERGIES = (8e6, 11e6, 14.1e6, 17e6)
TOL_CELL = 0.03
TOL_LAW = 0.08
TOL_MEAN = 2e-3


def forward_table(path):
    """{medium name: (entries, {(entry, bin): (cell probabilities given the bin, mean cosines)})}."""
    raw = open(path, "rb").read()
    check(raw[:8] == b"VORFWD01", "the mark of %s" % path)
    nbin, nfwd, nsub, nmed = struct.unpack("<4i", raw[8:24])
    check((nbin, nfwd, nsub) == (10, 2, 4), "bins, forward bins and cells: %d %d %d" % (nbin, nfwd, nsub))
    out, o = {}, 24
    for _ in range(nmed):
        name = raw[o:o + 10].decode().strip()
        _, _, _, nent, nrow = struct.unpack("<5i", raw[o + 10:o + 30])
        o += 30
        rows = {}
        for r in range(nrow):
            e, b = struct.unpack("<2i", raw[o:o + 8])
            cum = np.array(struct.unpack("<4f", raw[o + 8:o + 24]), dtype=float)
            mean = np.array(struct.unpack("<4f", raw[o + 24:o + 40]), dtype=float)
            o += 40
            check(0 <= e < nent and b in (9, 10), "%s row %d: entry %d, bin %d" % (name, r, e, b))
            rows[(e, b)] = (np.diff(np.concatenate([[0.0], cum])), mean)
        out.setdefault(name, (nent, rows))
    check(o == len(raw), "the table ends with its last medium")
    return out


def library_cells(m, ints, reals, g, gout, rows):
    """The cells of 0.05 over [0.6, 1] of transfer g -> gout: probabilities and first moments
    (normalised as the transfer), from its bins and, where it has them, its forward cells (the
    in-bin law of the bin's mean otherwise, as the transport draws it)."""
    nupsc = m.nupsc
    entry = int(ints[m.jsdwv + g]) + gout - g + nupsc
    _, cp, cs = lib.transfer_angles(m, ints, reals, g)[gout]
    pb = np.diff(np.concatenate([[0.0], cp]))
    prob, first = np.zeros(8), np.zeros(8)
    sys.path.insert(0, os.path.join(sys.argv[1], "data", "generators", "neutron_library"))
    import medium  # noqa: E402  (only the in-bin law's cells, which the runtime draws by)
    for k, b in enumerate((9, 10)):
        lo = -1.0 + 0.2 * (b - 1)
        edges = CELLS[4 * k:4 * k + 5]
        if (entry, b) in rows:
            cond, mean = rows[(entry, b)]
            check(abs(float(np.sum(cond * mean)) - cs[b - 1]) <= 2e-6,
                  "%s %d -> %d bin %d: the cells' mean %.7f, the bin's %.7f"
                  % (m.name, g, gout, b, np.sum(cond * mean), cs[b - 1]))
        else:
            cond = medium.in_bin_cells(lo, lo + 0.2, cs[b - 1], edges)
            mean = 0.5 * (edges[1:] + edges[:-1])  # (not compared where the law has no cells)
        prob[4 * k:4 * k + 4] = pb[b - 1] * cond
        first[4 * k:4 * k + 4] = pb[b - 1] * cond * mean
    return prob, first, [(entry, b) in rows for b in (9, 10)]


def library_mix(m, ints, reals, g, rows):
    """The library's cells of 0.05 from 0.6 to 1 of group g's transfers to its own group and the
    next, mixed by their probabilities: (probabilities, first moments, which bins have cells)."""
    t = lib.transfer_angles(m, ints, reals, g)
    two = np.array([t[g][0], t[g + 1][0]])
    two /= two.sum()
    p_lib, f_lib, has = np.zeros(8), np.zeros(8), []
    for k, gg in enumerate((g, g + 1)):
        pk, fk, hk = library_cells(m, ints, reals, g, gg, rows)
        p_lib += two[k] * pk
        f_lib += two[k] * fk
        has += hk
    return p_lib, f_lib, has


def compare_cells(tag, p_lib, p_law, has):
    """Checks the library's cell probabilities against the law's where the law gives a cell at
    least 0.01; returns the largest relative departure there."""
    print("%s: cells of 0.05 from 0.6 to 1: library %s, law %s" % (
        tag, np.round(p_lib, 5), np.round(p_law, 5)))
    big = p_law >= 0.01
    rel = np.abs(p_lib - p_law) / np.where(p_law > 0, p_law, 1.0)
    # a bin with cells in both transfers is held to TOL_CELL, one drawn by the in-bin law in
    # either to TOL_LAW (the generator gives cells where that law departs by more)
    tol = np.repeat([TOL_CELL if has[k] and has[k + 2] else TOL_LAW for k in (0, 1)], 4)
    check(np.all(rel[big] <= tol[big]), "%s: cell probabilities off by up to %.3g of the law's"
          % (tag, np.max(rel[big])))
    return float(np.max(rel[big]))


def two_body_cells(ev, g_lo, g_hi, lows, bins):
    """The neutrons of the elastic scattering and the discrete levels (MT2, MT51-90, their MF4
    laws in the centre of mass) from incident energies in [g_lo, g_hi] into the outgoing groups
    of lower limits lows: per group its share and its cells' probabilities and first moments (the
    cells of bins; incident energies as in check_angles.elastic_transfers, each reaction weighted
    by its cross section).  For a nuclide whose levels lie within a group's width of 0, whose
    transfers near the diagonal are elastic and inelastic together."""
    mts = [2] + [mt for mt in range(51, 91) if ev.has(3, mt)]
    nodes = np.geomspace(g_lo, g_hi, 201)
    for mt in mts:
        x = ev.mf3(mt).x
        nodes = np.concatenate([nodes, x[(x > g_lo) & (x < g_hi)]])
    nodes = np.unique(nodes)
    eq = np.sqrt(nodes[1:] * nodes[:-1])
    w0 = np.log(nodes[1:] / nodes[:-1]) * eq * ang.groups.weight(eq)
    n = 4000
    mc = (np.arange(n) + 0.5) * (2.0 / n) - 1.0
    a = ev.awr
    limits = np.asarray(lows, dtype=float)[::-1]
    nout, nb = len(lows), len(bins) - 1
    prob, first = np.zeros((nout, nb)), np.zeros((nout, nb))
    total = 0.0
    for mt in mts:
        tb = ev.mf3(mt)
        q = float(tb.c2)
        es, fs = [1.0], [np.full(n, 0.5)]
        if ev.has(4, mt):
            sec = ev.section(4, mt)
            _, _, _, ltt, _, _ = sec.cont()
            _, _, li, lct, _, _ = sec.cont()
            check(lct == 2 or li == 1, "AU-197 MT%d law in the centre of mass" % mt)
            if ltt == 1 and li == 0:
                (_, _, _, _, ne), _ = sec.tab2()
                es, fs = [], []
                for _ in range(ne):
                    (_, e, _, _, _, _), coef = sec.list_record()
                    c = np.concatenate([[0.5], np.array(coef) * (np.arange(1, len(coef) + 1) + 0.5)])
                    es.append(e)
                    fs.append(np.polynomial.legendre.legval(mc, c))
            else:
                check(ltt == 0 or li == 1, "AU-197 MT%d: a Legendre law or isotropic" % mt)
        es, fs = np.array(es), np.array(fs)
        sig = np.maximum(tb(eq), 0.0)
        for e, w in zip(eq, w0 * sig):
            arg = 1.0 + (a + 1.0) * q / (a * e)
            if w <= 0 or arg <= 0:
                continue
            total += w
            c = math.sqrt(arg)
            x = 1.0 + a * a * c * c + 2.0 * a * c * mc
            ml = (1.0 + a * c * mc) / np.sqrt(x)
            b = np.searchsorted(bins, ml, side="right") - 1
            b = np.where(ml >= bins[-1], nb - 1, b)
            if len(es) == 1:
                f = fs[0]
            else:
                i = int(np.clip(np.searchsorted(es, e) - 1, 0, len(es) - 2))
                t = min(max((e - es[i]) / (es[i + 1] - es[i]), 0.0), 1.0)
                f = (1 - t) * fs[i] + t * fs[i + 1]
            f = w * f / f.sum()
            ep = e * x / (a + 1.0) ** 2
            j = nout - np.searchsorted(limits, ep, side="right")
            ok = (j >= 0) & (j < nout) & (b >= 0) & (b < nb)
            idx = (j * nb + np.clip(b, 0, nb - 1))[ok]
            prob += np.bincount(idx, weights=f[ok], minlength=nout * nb).reshape(nout, nb)
            first += np.bincount(idx, weights=(f * ml)[ok], minlength=nout * nb).reshape(nout, nb)
    return prob / total, first / total


def check_two_body(media, ints, reals, e_ev, ev, name, table, energies):
    """The cells of nuclide name's two transfers from the groups of energies (into their own
    group and the next) against the two-body law of its elastic scattering and levels."""
    m = [mm for mm in media if mm.name == name][0]
    _, rows = table[name]
    worst = 0.0
    for e_in in energies:
        g = int(np.nonzero((e_ev[1:] <= e_in) & (e_ev[:-1] > e_in))[0][0]) + 1
        lows = [e_ev[g], e_ev[g + 1]]
        pall, _ = two_body_cells(ev, e_ev[g], e_ev[g - 1], lows, np.array([-1.0, 1.0]))
        prob, first = two_body_cells(ev, e_ev[g], e_ev[g - 1], lows, CELLS)
        share = pall.sum()
        p_law, f_law = prob.sum(axis=0) / share, first.sum(axis=0) / share
        p_lib, f_lib, has = library_mix(m, ints, reals, g, rows)
        tag = "%s elastic and levels from %.3g MeV (transfers %d -> %d, %d; forward cells %s)" % (
            name, e_in * 1e-6, g, g, g + 1, has)
        worst = max(worst, compare_cells(tag, p_lib, p_law, has))
    return worst


def main():
    edges, _, _, _, media, ints, reals = lib.load(os.path.join(DATA_DIR, "neuxsc.bin"))
    e_ev = edges * 1e9
    table = forward_table(os.path.join(DATA_DIR, "neuxsc_forward.bin"))
    for m in media:
        check(m.name in table, "%s in the forward table" % m.name)
    evs = ang.evaluations(["PB-208"])
    m = [mm for mm in media if mm.name == "PB-208"][0]
    _, rows = table["PB-208"]
    worst = 0.0
    for e_in in ENERGIES:
        g = int(np.nonzero((e_ev[1:] <= e_in) & (e_ev[:-1] > e_in))[0][0]) + 1
        lows = [e_ev[g], e_ev[g + 1]]
        share, _, _ = ang.elastic_transfers(evs["PB-208"], e_ev[g], e_ev[g - 1], lows)
        _, prob, first = ang.elastic_transfers(evs["PB-208"], e_ev[g], e_ev[g - 1], lows, bins=CELLS)
        check(share.sum() > 0.999, "PB-208 from %.3g MeV: %.5f of it in its group and the next"
              % (e_in * 1e-6, share.sum()))
        p_law, f_law = prob.sum(axis=0) / share.sum(), first.sum(axis=0) / share.sum()
        p_lib, f_lib, has = library_mix(m, ints, reals, g, rows)
        tag = "PB-208 elastic from %.3g MeV (transfers %d -> %d, %d; forward cells %s)" % (
            e_in * 1e-6, g, g, g + 1, has)
        worst = max(worst, compare_cells(tag, p_lib, p_law, has))
        big = p_law >= 0.01
        dm = np.abs(f_lib[big] / p_lib[big] - f_law[big] / p_law[big])
        check(np.all(dm <= TOL_MEAN), "%s: cell mean cosines off by up to %.3g" % (tag, np.max(dm)))
    print("PB-208 forward cells: largest departure from the law %.3g of a cell's probability" % worst)
    au = ang.evaluations(["AU-197"])["AU-197"]
    worst = check_two_body(media, ints, reals, e_ev, au, "AU-197", table, (14.1e6,))
    print("AU-197 forward cells: largest departure from the law %.3g of a cell's probability" % worst)
    print("neuxsc_forward.bin: %d failures" % len(lib.FAILS))
    return 1 if lib.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
