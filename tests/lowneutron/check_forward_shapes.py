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
each cell's mean cosine the law's within TOL_MEAN.  Without the table the in-bin law of the
bin's mean puts 2.9 times the law's neutrons into 0.90-0.95 from 14 MeV; the table's cells
swapped in one bin, or its cumulative probabilities taken as probabilities, fail it.  Each row's
cells together keep the bin's mean cosine (the library's single-precision cosine) within 2e-6,
and the rows of a medium name entries of its own.
usage: check_forward_shapes.py <source dir> <data dir>
"""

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
        t = lib.transfer_angles(m, ints, reals, g)
        two = np.array([t[g][0], t[g + 1][0]])
        two /= two.sum()
        p_lib, f_lib, has = np.zeros(8), np.zeros(8), []
        for k, gg in enumerate((g, g + 1)):
            pk, fk, hk = library_cells(m, ints, reals, g, gg, rows)
            p_lib += two[k] * pk
            f_lib += two[k] * fk
            has += hk
        tag = "PB-208 elastic from %.3g MeV (transfers %d -> %d, %d; forward cells %s)" % (
            e_in * 1e-6, g, g, g + 1, has)
        print("%s: cells of 0.05 from 0.6 to 1: library %s, law %s" % (
            tag, np.round(p_lib, 5), np.round(p_law, 5)))
        big = p_law >= 0.01
        rel = np.abs(p_lib - p_law) / np.where(p_law > 0, p_law, 1.0)
        # a bin with cells in both transfers is held to TOL_CELL, one drawn by the in-bin law
        # in either to TOL_LAW (the generator gives cells where that law departs by more)
        tol = np.repeat([TOL_CELL if has[k] and has[k + 2] else TOL_LAW for k in (0, 1)], 4)
        worst = max(worst, float(np.max(rel[big])))
        check(np.all(rel[big] <= tol[big]), "%s: cell probabilities off by up to %.3g of the law's"
              % (tag, np.max(rel[big])))
        dm = np.abs(f_lib[big] / p_lib[big] - f_law[big] / p_law[big])
        check(np.all(dm <= TOL_MEAN), "%s: cell mean cosines off by up to %.3g" % (tag, np.max(dm)))
    print("PB-208 forward cells: largest departure from the law %.3g of a cell's probability" % worst)
    print("neuxsc_forward.bin: %d failures" % len(lib.FAILS))
    return 1 if lib.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
