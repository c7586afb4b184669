#!/usr/bin/python3
"""Checks of the generated point-wise neutron data against their sources.

The built-in tables of hydrogen-1 and lithium-6 (src/records/pointwise_tables.hpp): the given
values, ln sigma at every grid point against the ENDF/B-VIII.1 evaluation under its own
interpolation laws, the integrals of the cross sections over each segment against the
evaluation's, the lithium-6 elastic coefficients against MF4, the hydrogen-1 extension above
20 MeV, and a non-negative angular density at every grid energy.
The argon-40 file (180400-293.pwx of the data directory): its records in the reader's layout,
channel energies increasing, the partial cross sections adding up to the total, the level
blocks' cumulative branchings, the inelastic levels at the evaluation's energies and the
secondary-energy moments (positive variance).
usage: check_pointwise.py <source dir> <data dir>
"""

import math
import os
import re
import struct
import sys
import tarfile
import tempfile

import numpy as np

from generator_checks import DATA_DIR, FAILS, SRC_DIR, check  # and the generator's path
from endf import Evaluation, legendre_table  # noqa: E402


def tables():
    text = open(os.path.join(SRC_DIR, "src", "records", "pointwise_tables.hpp")).read()
    out = {}
    for m in re.finditer(r"inline constexpr (?:double|int) (\w+)\[(\d+)\] = \{([^}]*)\}", text):
        vals = [float(x) for x in m.group(3).replace("\n", " ").split(",") if x.strip()]
        check(len(vals) == int(m.group(2)), "%s: %d values" % (m.group(1), len(vals)))
        out[m.group(1)] = np.array(vals)
    return out


def grid(e0, dl, npoi):
    e = []
    for s, (a, d, n) in enumerate(zip(e0, dl, npoi)):
        for j in range(0 if s == 0 else 1, int(n) + 1):
            e.append(math.exp(math.log(a) + j * d))
    return np.array(e)


def endf_xs(ev, mt, e_gev):
    t = ev.mf3(mt)
    return t(np.clip(e_gev * 1e9, t.x[0], 2e7))


def segment_integral(ev, mt, lo, hi):
    """The evaluation's integral of sigma dE (eV b) from lo to hi (GeV) on a fine grid."""
    t = ev.mf3(mt)
    x = np.unique(np.concatenate([np.geomspace(lo * 1e9, hi * 1e9, 20001),
                                  t.x[(t.x > lo * 1e9) & (t.x < hi * 1e9)]]))
    return np.trapz(t(x), x)


def table_integral(lnsig, e0, dl, n, lo, hi):
    """The table's integral of sigma dE, sigma log-log linear between its points."""
    x = np.geomspace(lo, hi, 20001)
    ln = np.interp(np.log(x), math.log(e0) + dl * np.arange(n + 1), lnsig)
    return np.trapz(np.exp(ln), x * 1e9)


def check_builtin(tmp):
    t = tables()
    with tarfile.open(os.path.join(SRC_DIR, "data", "sources", "endfb81",
                                   "neutrons-subset.tar.xz")) as tar:
        for n in ("n-001_H_001", "n-003_Li_006"):
            tar.extract("neutrons/%s.endf" % n, tmp)
    h1 = Evaluation(os.path.join(tmp, "neutrons", "n-001_H_001.endf"))
    li6 = Evaluation(os.path.join(tmp, "neutrons", "n-003_Li_006.endf"))
    given = {("seln1h", 0): 3.01935114, ("sabn1h", 0): 2.81714374, ("seln1h", 229): -2.59125432,
             ("sabn1h", 229): -11.3140746, ("stt6li", 0): 10.7652357, ("str6li", 0): 10.764964,
             ("sel6li", 0): 2.75205711, ("sab6li", 0): 0.66088925, ("spr6li", 200): -5.31852007}
    for (name, i), v in given.items():
        check(t[name][i] == v, "%s(%d) = %r, given %r" % (name, i + 1, t[name][i], v))
    check(abs(math.exp(t["spr6li"][200]) - 0.0049) < 1e-9, "spr6li(201) is ln 0.0049 b")
    # hydrogen-1
    eh = grid(t["ekei1h"], t["dlni1h"], t["npoi1h"])
    check(len(eh) == 230 and abs(eh[-1] - 0.1) < 1e-12, "hydrogen grid of 230 points to 0.1 GeV")
    for name, mt in (("seln1h", 2), ("sabn1h", 102)):
        ref = np.log(endf_xs(h1, mt, eh))
        low = (eh <= 0.02) & (np.arange(230) > 0)
        dev = np.max(np.abs(t[name][low] - ref[low]))
        check(dev < 1e-12, "%s against MT%d at the grid points: %.2e" % (name, mt, dev))
        # above 20 MeV: linear in ln E to the given value at 0.1 GeV
        hi = eh > 0.02
        l20 = math.log(0.02)
        lin = ref[0] * 0 + np.log(endf_xs(h1, mt, np.array([0.02])))[0] + \
            (np.log(eh[hi]) - l20) / (math.log(0.1) - l20) * (t[name][-1] - np.log(endf_xs(h1, mt, np.array([0.02])))[0])
        check(np.max(np.abs(t[name][hi] - lin)) < 1e-9, "%s linear in ln E above 20 MeV" % name)
        for s in (1, 2):
            lo, top = t["ekei1h"][s - 1], min(t["ekei1h"][s], 0.02)
            seg = t[name][100 * (s - 1):100 * s + 1]
            a = table_integral(seg, lo, t["dlni1h"][s - 1], 100, lo, top)
            b = segment_integral(h1, mt, lo, top)
            check(abs(a / b - 1) < 2e-3, "%s integral over segment %d: %.5f of MT%d" % (name, s, a / b, mt))
    # the angular density stays non-negative at every grid energy of segments 2 and 3
    mu = np.linspace(-1, 1, 401)
    pl = legendre_table(14, mu)
    for tab, n, nl in (("clg21h", 101, 6), ("clg31h", 30, 14)):
        c = t[tab].reshape(nl, n)
        for j in range(n):
            f = 0.5 + sum(c[l - 1, j] * pl[l] for l in range(1, nl + 1))
            check(f.min() > -1e-6, "%s row %d: density %.3g below 0" % (tab, j + 1, f.min()))
    check(np.all(t["clg21h"].reshape(6, 101)[:, 100] == t["clg31h"].reshape(14, 30)[:6, 0]),
          "hydrogen coefficients at 0.025 GeV the same in both segments")
    # lithium-6
    el = grid(t["eke6li"], t["dln6li"], t["npo6li"])
    check(len(el) == 201 and abs(el[-1] - 0.02) < 1e-12, "lithium grid of 201 points to 0.02 GeV")
    for name, mt in (("stt6li", 1), ("str6li", 105), ("sel6li", 2), ("sab6li", 102)):
        ref = np.log(endf_xs(li6, mt, el))
        dev = np.max(np.abs(t[name][1:200] - ref[1:200]))
        check(dev < 1e-12, "%s against MT%d at the grid points: %.2e" % (name, mt, dev))
        lo, top = t["eke6li"][1], 0.02
        a = table_integral(t[name][100:], lo, t["dln6li"][1], 100, lo, top)
        b = segment_integral(li6, mt, lo, top)
        check(abs(a / b - 1) < 5e-3, "%s integral over segment 2: %.5f of MT%d" % (name, a / b, mt))
    ref = endf_xs(li6, 103, el)
    above = ref > 1e-8
    check(np.max(np.abs(t["spr6li"][above][:-1] - np.log(ref[above][:-1]))) < 1e-12,
          "spr6li against MT103 above its threshold")
    check(np.all(t["spr6li"][~above] == math.log(1e-8)), "spr6li 1e-8 b below its threshold")
    s = li6.section(4, 2)
    s.cont()
    s.cont()
    (_, _, _, _, ne), _ = s.tab2()
    es, a = [], []
    for _ in range(ne):
        (_, e, _, _, nl, _), c = s.list_record()
        es.append(e)
        a.append((c + [0.0] * 6)[:6])
    a = np.array(a)
    c = t["cle6li"].reshape(6, 101)
    e2 = el[100:]
    for l in range(1, 7):
        ref = (2 * l + 1) / 2 * np.interp(e2 * 1e9, es, a[:, l - 1])
        check(np.max(np.abs(c[l - 1] - ref)) < 1e-12, "cle6li coefficient %d against MF4" % l)
    check(np.all(t["clt6li"] == 0), "(n,t) coefficients zero")


def records(path):
    b = open(path, "rb").read()
    out, p = [], 0
    while p < len(b):
        n = struct.unpack("<I", b[p:p + 4])[0]
        check(struct.unpack("<I", b[p + 4 + n:p + 8 + n])[0] == n, "record markers agree")
        out.append(b[p + 4:p + 4 + n])
        p += 8 + n
    return out


def check_argon(tmp):
    path = os.path.join(DATA_DIR, "180400-293.pwx")
    check(os.path.exists(path + ".txt"), "the header of the argon file")
    head = open(path + ".txt").read()
    for word in ("ENDF/B-VIII.1", "RIPL-3", "Left out", "20 MeV"):
        check(word in head, "the header names '%s'" % word)
    r = records(path)
    ints = lambda k: struct.unpack("<%di" % (len(r[k]) // 4), r[k])  # noqa: E731
    reals = lambda k: np.array(struct.unpack("<%df" % (len(r[k]) // 4), r[k]))  # noqa: E731
    za, temp, nrc = ints(0)
    check((za, temp) == (180400, 293), "argon set header")
    d = np.array(ints(2)).reshape(nrc, 3)
    check(np.all(np.diff(d[:, 0]) > 0) and np.all(d[:, 2] == np.cumsum(d[:, 1])), "directory")
    for ch in (48, 5) + tuple(range(69, 77)):
        check(ch not in d[:, 0], "no channel %d" % ch)
    xs = {}
    for i, ch in enumerate(d[:, 0]):
        v = reals(3 + i).reshape(-1, 2)
        check(len(v) == d[i, 1] and np.all(np.diff(v[:, 0]) >= 0), "channel %d energies" % ch)
        xs[ch] = v
    e = xs[1][:, 0]
    parts = sum(np.interp(e, xs[ch][:, 0], xs[ch][:, 1], left=0, right=0)
                for ch in xs if ch in (2, 4, 6) or ch >= 7)
    rel = np.abs(parts / xs[1][:, 1] - 1)
    check(np.max(rel) < 0.02, "partials add up to the total: %.3g" % np.max(rel))
    with tarfile.open(os.path.join(SRC_DIR, "data", "sources", "endfb81",
                                   "neutrons-subset.tar.xz")) as tar:
        tar.extract("neutrons/n-018_Ar_040.endf", tmp)
    ev = Evaluation(os.path.join(tmp, "neutrons", "n-018_Ar_040.endf"))
    k = 3 + nrc
    ne, nl, _ = ints(k)
    k += 1 + ne
    for blk in ("capture", "inelastic"):
        n = ints(k)[0]
        rows, w = [], reals(k + 1)
        check(len(w) == n * (n + 1) // 2, "%s block size" % blk)
        o = 0
        for j in range(1, n + 1):
            rows.append(w[o:o + j])
            o += j
        for j, row in enumerate(rows[1:], start=2):
            c = row[1:]
            check(c[0] < 0 or (np.all(np.diff(c) >= -1e-7) and abs(c[-1] - 1) < 1e-6),
                  "%s level %d: cumulative branchings" % (blk, j))
        check(np.all(np.diff([row[0] for row in rows]) > 0), "%s level energies increase" % blk)
        if blk == "inelastic":
            q = [-ev.mf3(50 + j).c2 * 1e-9 for j in range(1, n)]
            check(np.allclose([row[0] for row in rows[1:]], q, rtol=1e-6), "levels at the QI")
        else:
            check(abs(rows[-1][0] - ev.mf3(102).c2 * 1e-9) < 1e-9, "capture state at Q")
        k += 2
    for blk in range(8):
        ne, nd, desc = ints(k)
        k += 1
        if ne > 0:
            v = reals(k).reshape(ne, nd)
            k += 1
            check(desc == 30000133 and nd == 9, "block %d descriptor" % blk)
            check(np.all(v[:, 4] > 0) and np.all(v[:, 2] > v[:, 1]), "block %d moments" % blk)
    check(k == len(r), "every record read: %d of %d" % (k, len(r)))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        check_builtin(tmp)
        check_argon(tmp)
    if FAILS:
        print("%d checks failed" % len(FAILS))
        sys.exit(1)
    print("point-wise data: all checks passed")


if __name__ == "__main__":
    main()
