#!/usr/bin/env python3
"""Writes "gxsect.bin", the photon cross sections of the electromagnetic shower per element, from
the ENDF/B-VIII.1 photo-atomic sublibrary (EPDL) kept in data/sources/endfb81/ (standard
library only; deterministic: the same inputs give the same bytes).

usage: gen_gxsect.py [--photoat FILE] [--relax FILE] [--jobs N] OUTPUT

Layout (read by src/emshower/photon_xsect.cpp, rdgmxs): for Z = 1..100 a record with Z, the six
reaction tables MT 502 (coherent), 504 (incoherent), 515 (pair, electron field), 516 (pair,
total), 517 (pair, nuclear field), 522 (photoelectric) as a header record (MT, points, ranges,
then range end and law per range) and a record of (energy eV, barns) pairs in 4-byte reals;
then the number of photoelectric subshells, their (points, edge eV) pairs and per subshell a
record (MT, 0) and its (energy, barns) pairs from the edge upward.

What the tables hold
--------------------
* Reaction tables: the ENDF MF23 points with their interpolation ranges (lin-lin throughout in
  this evaluation).  Points whose cross
  section is 0 (the pair-production thresholds) are left out: the reader takes the cross
  section as zero at and below the first point.  Tables longer than 2500 points (the
  photoelectric MT 522 of most elements) are thinned: a point is dropped when log-log
  (lin-lin) interpolation between the points kept reproduces it within THIN_TOL (1e-3
  relative); the
  edges (repeated energies) are always kept.
* Subshells: those of the program's occupation table (data/generators/shower_atomic.py), innermost first.
  The first energy of each table is the shared edge table's value (the ENDF atomic-relaxation
  binding energy rounded to six digits), which lies within 5e-4 of the MF23 threshold; the
  other points are the MF23 ones (thinned as above when longer than 2500 points).
  Photoionisation of ENDF subshells that the occupation table leaves empty is not carried.

Source
------
ENDF/B-VIII.1 photo-atomic sublibrary (EPDL, D.E. Cullen et al.), MF23,
data/sources/endfb81/photoat.tar.xz; edges from the atomic-relaxation sublibrary,
data/sources/endfb81/atomic_relax.tar.xz.
"""
import argparse
import math
import multiprocessing
import os
import struct
import sys
import tarfile
import finite_pack  # noqa: E402  (every real of a record finite)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shower_atomic as sa  # noqa: E402

THIN_TOL = 1e-3
MAXPTS = 2500
REACTIONS = [502, 504, 515, 516, 517, 522]


def read_mf23(text):
    """{MT: (ranges [(end, law)], [(E eV, sigma)])} of the MF23 sections of one file."""
    sections = {}
    for line in text.splitlines():
        if line[70:72] == "23":
            mt = int(line[72:75])
            if mt > 0:
                sections.setdefault(mt, []).append(line)
    out = {}
    for mt, lines in sections.items():
        cont = lines[1]
        nr = int(cont[44:55])
        np_ = int(cont[55:66])
        vals, i = [], 2
        while len(vals) < 2 * nr:
            vals += [int(lines[i][k * 11:(k + 1) * 11]) for k in range(6)
                     if lines[i][k * 11:(k + 1) * 11].strip()]
            i += 1
        ranges = [(vals[2 * k], vals[2 * k + 1]) for k in range(nr)]
        pts = []
        while len(pts) < 2 * np_:
            pts += [sa._endf_float(lines[i][k * 11:(k + 1) * 11]) for k in range(6)
                    if lines[i][k * 11:(k + 1) * 11].strip()]
            i += 1
        out[mt] = (ranges, [(pts[2 * k], pts[2 * k + 1]) for k in range(np_)])
    return out


def f32(x):
    return struct.unpack("<f", finite_pack.pack("<f", x))[0]


def thin(points, law=5):
    """Drops points that interpolation (law 2 lin-lin, 5 log-log) between the points kept gives
    within THIN_TOL."""
    if len(points) <= MAXPTS:
        return points
    keep = [0]
    i = 0
    n = len(points)
    while i < n - 1:
        j = i + 1
        while j + 1 < n:
            cand = j + 1
            ei, si = points[i]
            ec, sc = points[cand]
            if ec <= ei or points[j][0] == points[cand][0] or points[j][0] == ei:
                break
            ok = True
            for k in range(i + 1, cand):
                e, s = points[k]
                if law == 2:
                    est = si + (sc - si) * (e - ei) / (ec - ei)
                else:
                    w = math.log(e / ei) / math.log(ec / ei)
                    est = math.exp(math.log(si) + w * (math.log(sc) - math.log(si)))
                if abs(est - s) > THIN_TOL * s:
                    ok = False
                    break
            if not ok:
                break
            j = cand
        keep.append(j)
        i = j
    out = [points[k] for k in keep]
    if len(out) > MAXPTS:
        raise SystemExit("table still longer than %d points after thinning" % MAXPTS)
    return out


def reaction(mt, data):
    ranges, pts = data[mt]
    laws = set(law for _, law in ranges)
    # Zero cross sections (thresholds) are left out; the ranges are mapped onto the points kept.
    kept = [(k, p) for k, p in enumerate(pts) if p[1] > 0]
    idx = [k for k, _ in kept]
    pts = [p for _, p in kept]
    ends = []
    for end, law in ranges:
        last = max((i for i, k in enumerate(idx) if k < end), default=-1)
        if last >= 0 and (not ends or last + 1 > ends[-1][0]):
            ends.append((last + 1, law))
    if len(pts) > MAXPTS:
        if len(laws) != 1 or not laws <= {2, 5}:
            raise SystemExit("MT %d: thinning needs one lin-lin or log-log range" % mt)
        law = laws.pop()
        pts = thin(pts, law)
        ends = [(len(pts), law)]
    if len(ends) > 5:
        raise SystemExit("MT %d: more than 5 ranges" % mt)
    ends[-1] = (len(pts), ends[-1][1])
    return ends, pts


def element(args):
    try:
        return element_block(*args)
    except SystemExit as e:  # a worker must report, not hang the pool
        return "Z=%d: %s" % (args[0], e)


def element_block(z, text, edges):
    data = read_mf23(text)
    out = [finite_pack.pack("<i", z)]
    for mt in REACTIONS:
        ends, pts = reaction(mt, data)
        out.append(finite_pack.pack("<3i", mt, len(pts), len(ends)) +
                   b"".join(finite_pack.pack("<2i", e, law) for e, law in ends))
        out.append(b"".join(finite_pack.pack("<2f", e, s) for e, s in pts))
    subs = []
    for s, edge in edges:
        mt = 533 + sa.ENDF_SUBI[s - 1]
        if mt not in data:
            raise SystemExit("Z=%d: no photoionisation table of subshell %s" % (z, sa.SUBSHELLS[s - 1]))
        ranges, pts = data[mt]
        # The tables begin with a step at the threshold, (E, 0) then (E, sigma): the zero goes.
        pts = [p for p in pts if p[1] > 0]
        if abs(pts[0][0] - edge) > 5e-4 * edge:
            raise SystemExit("Z=%d %s: MF23 threshold %g eV far from edge %g eV"
                             % (z, sa.SUBSHELLS[s - 1], pts[0][0], edge))
        pts = [(edge, pts[0][1])] + pts[1:]
        pts = thin(pts, 2)
        if f32(pts[0][1]) <= 0:
            raise SystemExit("Z=%d %s: zero cross section at the edge" % (z, sa.SUBSHELLS[s - 1]))
        subs.append((mt, pts))
    out.append(struct.pack("<i", len(subs)))
    out.append(b"".join(finite_pack.pack("<if", len(p), edge)
                        for (mt, p), (_, edge) in zip(subs, edges)))
    for mt, pts in subs:
        out.append(finite_pack.pack("<2i", mt, 0))
        out.append(b"".join(finite_pack.pack("<2f", e, s) for e, s in pts))
    return b"".join(struct.pack("<i", len(r)) + r + struct.pack("<i", len(r)) for r in out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "..", "data", "sources", "endfb81")
    ap = argparse.ArgumentParser()
    ap.add_argument("--photoat", default=os.path.join(src, "photoat.tar.xz"))
    ap.add_argument("--relax", default=os.path.join(src, "atomic_relax.tar.xz"))
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("output")
    args = ap.parse_args()
    edges = sa.edge_table(sa.read_relaxation(args.relax))
    texts = {}
    with tarfile.open(args.photoat, "r:xz") as tar:
        for m in tar.getmembers():
            name = m.name.rsplit("/", 1)[-1]
            if name.startswith("photoat-") and name.endswith(".endf"):
                texts[int(name[8:11])] = tar.extractfile(m).read().decode()
    work = [(z, texts[z], edges[z]) for z in range(1, 101)]
    with multiprocessing.Pool(args.jobs) as pool:
        blocks = pool.map(element, work, chunksize=1)
    for b in blocks:
        if isinstance(b, str):
            raise SystemExit(b)
    with open(args.output + ".tmp", "wb") as f:
        for b in blocks:
            f.write(b)
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
