"""Photoabsorption data of nuclei for "nuclear.bin" (records R80-R89), from the ENDF/B-VIII.1
photonuclear sublibrary (standard library only).

Source: ENDF/B-VIII.1 photonuclear ("g-") evaluations (NNDC, Brookhaven National Laboratory,
30 August 2024; D.A. Brown et al., Nucl. Data Sheets 148 (2018) 1 and the ENDF/B-VIII.1 release
paper; the IAEA 2019 photonuclear evaluations, T. Kawano et al., Nucl. Data Sheets 163 (2020)
109), kept unchanged in data/sources/endfb81/photonuclear-subset.tar.xz.

The photoabsorption cross section of a nuclide is its MF3/MT3 (nonelastic: every photonuclear
channel, fission included) where the evaluation gives it, else its MF3/MT5 (for these files the
sum of all photonuclear channels).  Every table of the sublibrary copy is linear-linear.

Two sections are made from it:

* the giant-dipole curves (R80-R85): per isotope slot (1..304 the natural isotopes, 304 + q the
  long-lived isotope q) that has an evaluation, the cross section (mb) at the energies
  egdrth + 0.2 k MeV, k = 0 .. n - 1, sampled with the evaluation's own interpolation law from
  its first point (the last point before the cross section rises from 0 when the table begins
  with zeros) up to its last point.  The curves are total photoabsorption (ltgdrt = true): the
  program takes its own quasi-deuteron part out of them and adds it back.  Slots without an
  evaluation have no curve (the program's Lorentzians or systematics).
* the photoabsorption tables of electromagnetic dissociation (R86-R89): per nuclide of the grid
  that has an evaluation, cubic Bezier segments in the photon energy (GeV) from the lowest
  particle-emission threshold of the nucleus (or the first point of the table, whichever is
  higher) to the last point of the evaluation, at most MAX_SEGMENTS of them (the program adds
  one closing interval above).  A segment joins two points of the evaluation, its end control
  values are the evaluation there and its inner two are fitted by least squares to the
  evaluation inside it (at least 0); the segment with the largest error is split at its inner
  evaluation point nearest its middle until the count is reached (an evaluation of at most
  MAX_SEGMENTS + 1 points is reproduced exactly).  The fifth value of a segment bounds
  sigma/omega over it: the largest control value over the lower edge.
"""

import bisect
import lzma  # noqa: F401  (tarfile's xz support)
import os
import struct
import tarfile

EGDRBN = 0.2        # MeV, step of the giant-dipole curves
MAX_SEGMENTS = 49   # Bezier segments of a dissociation table (50 intervals with the closing one)
FIT_SAMPLES = 48    # uniform samples per segment in the least-squares fit (plus its points)


def _float(f):
    f = f.strip()
    if not f:
        return 0.0
    try:
        return float(f)
    except ValueError:
        i = max(f.rfind("+", 1), f.rfind("-", 1))
        return float(f[:i] + "e" + f[i:])


class Evaluation:
    """Photoabsorption of one nuclide: energies (MeV) and cross sections (mb), lin-lin."""

    def __init__(self, name, mat, z, a, mt, e, s):
        self.name, self.mat, self.z, self.a, self.mt = name, mat, z, a, mt
        self.e, self.s = e, s

    def value(self, x):
        """The cross section at x MeV by the table's linear-linear law (0 outside; at a
        repeated energy the value above it)."""
        e, s = self.e, self.s
        if x < e[0] or x > e[-1]:
            return 0.0
        i = bisect.bisect_right(e, x)
        if i >= len(e):
            return s[-1]
        lo, hi = i - 1, i
        if e[hi] == e[lo]:
            return s[hi]
        return s[lo] + (s[hi] - s[lo]) * (x - e[lo]) / (e[hi] - e[lo])

    def first(self):
        """Index of the first point of the curve: the last zero before the rise."""
        k = 0
        while k + 1 < len(self.s) and self.s[k + 1] == 0.0:
            k += 1
        return k

    def integral(self, lo, hi):
        """Integral of the lin-lin table over [lo, hi] MeV, mb MeV: linear on each piece between
        its points, so the width times the value at the middle."""
        pts = [lo] + [x for x in self.e if lo < x < hi] + [hi]
        return sum((x1 - x0) * self.value(0.5 * (x0 + x1)) for x0, x1 in zip(pts, pts[1:])
                   if x1 > x0)


def _mf3_table(lines, mt):
    sel = [ln for ln in lines if ln[70:72] == " 3" and ln[72:75] == f"{mt:3d}"]
    if not sel:
        return None
    nr, npts = int(_float(sel[1][44:55])), int(_float(sel[1][55:66]))
    ints, vals, pos = [], [], 2
    while len(ints) < 2 * nr:
        ints += [int(_float(sel[pos][i:i + 11])) for i in range(0, 66, 11)]
        pos += 1
    ints = ints[:2 * nr]
    while len(vals) < 2 * npts:
        vals += [_float(sel[pos][i:i + 11]) for i in range(0, 66, 11)]
        pos += 1
    if any(law != 2 for law in ints[1::2]):
        raise SystemExit(f"MF3/MT{mt}: interpolation laws {ints[1::2]}, only lin-lin is read")
    e = [v * 1e-6 for v in vals[0:2 * npts:2]]
    s = [v * 1e3 for v in vals[1:2 * npts:2]]
    if any(b < a for a, b in zip(e, e[1:])) or any(v < 0.0 for v in s):
        raise SystemExit(f"MF3/MT{mt}: energies not ascending or negative cross section")
    return e, s


def read_evaluations(path):
    """{(Z, A): Evaluation} of every "g-" file of the archive."""
    out = {}
    with tarfile.open(path, "r:xz") as tar:
        for m in tar:
            base = os.path.basename(m.name)
            if not m.isfile() or not base.startswith("g-") or not base.endswith(".endf"):
                continue
            lines = tar.extractfile(m).read().decode("ascii", "replace").splitlines()
            head = [ln for ln in lines if ln[70:72] == " 3"]
            if not head:
                continue
            za = int(round(_float(head[0][0:11])))
            mat = int(head[0][66:70])
            for mt in (3, 5):
                t = _mf3_table(lines, mt)
                if t is not None:
                    z, a = za // 1000, za % 1000
                    try:
                        out[(z, a)] = Evaluation(base, mat, z, a, mt, *t)
                    except SystemExit as err:
                        raise SystemExit(f"{base}: {err}")
                    break
    if not out:
        raise SystemExit(f"{path}: no photonuclear evaluation")
    return out


def gdr_curve(ev):
    """(first energy in MeV, [cross section (mb) at first + 0.2 k]) of the evaluation."""
    e0 = ev.e[ev.first()]
    n = int((ev.e[-1] - e0) / EGDRBN + 1e-9) + 1
    return e0, [ev.value(e0 + EGDRBN * k) for k in range(n)]


def _bern(t):
    u = 1.0 - t
    return u * u * u, 3.0 * t * u * u, 3.0 * t * t * u, t * t * t


def _fit(ev, x0, x1):
    """Bezier control values (mb) on [x0, x1] MeV and the fit's error, integral of |B - f|/x."""
    f0, f3 = ev.value(x0), ev.value(x1)
    if x1 <= x0:
        raise SystemExit(f"{ev.name}: empty Bezier segment at {x0} MeV")
    ts = sorted({k / FIT_SAMPLES for k in range(FIT_SAMPLES + 1)} |
                {(x - x0) / (x1 - x0) for x in ev.e if x0 < x < x1})
    a11 = a12 = a22 = r1 = r2 = 0.0
    for t in ts:
        b0, b1, b2, b3 = _bern(t)
        r = ev.value(x0 + t * (x1 - x0)) - b0 * f0 - b3 * f3
        a11 += b1 * b1
        a12 += b1 * b2
        a22 += b2 * b2
        r1 += b1 * r
        r2 += b2 * r
    det = a11 * a22 - a12 * a12
    p1 = (r1 * a22 - r2 * a12) / det
    p2 = (a11 * r2 - a12 * r1) / det
    p = (f0, max(0.0, p1), max(0.0, p2), f3)
    err = 0.0
    for k in range(FIT_SAMPLES):
        t = (k + 0.5) / FIT_SAMPLES
        b = _bern(t)
        x = x0 + t * (x1 - x0)
        err += abs(sum(bi * pi for bi, pi in zip(b, p)) - ev.value(x)) / x
    return p, err * (x1 - x0) / FIT_SAMPLES


def bezier_table(ev, threshold):
    """(E0 in GeV, [(p0, p1, p2, p3, bound, upper edge in GeV)]) of the evaluation from the
    larger of its first point and the emission threshold (MeV)."""
    start = max(ev.e[ev.first()], threshold)
    if start >= ev.e[-1]:
        return None
    # Candidate joints: the evaluation's distinct energies inside, each representable in the
    # file's single precision apart from its neighbours.
    joints = [start]
    for x in ev.e:
        if x > start and _f32(x * 1e-3) > _f32(joints[-1] * 1e-3):
            joints.append(x)
    if len(joints) < 2:
        return None
    # Greedy refinement from one segment between the end points.
    cuts = [0, len(joints) - 1]
    fits = {(0, len(joints) - 1): _fit(ev, joints[0], joints[-1])}
    while len(cuts) - 1 < MAX_SEGMENTS:
        worst, wseg = 0.0, None
        for i0, i1 in zip(cuts, cuts[1:]):
            if i1 - i0 >= 2 and fits[(i0, i1)][1] > worst:
                worst, wseg = fits[(i0, i1)][1], (i0, i1)
        if wseg is None:
            break
        i0, i1 = wseg
        xm = 0.5 * (joints[i0] + joints[i1])
        im = min(range(i0 + 1, i1), key=lambda i: abs(joints[i] - xm))
        bisect.insort(cuts, im)
        fits[(i0, im)] = _fit(ev, joints[i0], joints[im])
        fits[(im, i1)] = _fit(ev, joints[im], joints[i1])
    segs = []
    for i0, i1 in zip(cuts, cuts[1:]):
        p = fits[(i0, i1)][0]
        lo = _f32(joints[i0] * 1e-3)
        bound = max(p) / lo * (1.0 + 1e-5)
        segs.append((p[0], p[1], p[2], p[3], bound, joints[i1] * 1e-3))
    return joints[0] * 1e-3, segs


def bezier_integral(e0, segs):
    """Integral of the Bezier table over its range, mb MeV (checks of the generator)."""
    tot, lo = 0.0, e0
    for p0, p1, p2, p3, _, hi in segs:
        tot += (hi - lo) * 1e3 * (p0 + p1 + p2 + p3) / 4.0
        lo = hi
    return tot


def _f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def emission_threshold(a, z, excess):
    """Lowest separation energy (MeV) of n, p, d, t, 3-He or 4-He of (A, Z), at least 0, from
    the atomic mass excesses excess[(A, Z)] (MeV); None when the masses are missing."""
    me = excess.get((a, z))
    if me is None:
        return None
    best = None
    for pa, pz in ((1, 0), (1, 1), (2, 1), (3, 1), (3, 2), (4, 2)):
        r = (a - pa, z - pz)
        if r[0] < 1 or r[1] < 0 or r[1] > r[0]:
            continue
        if r not in excess or (pa, pz) not in excess:
            continue
        s = excess[r] + excess[(pa, pz)] - me
        best = s if best is None else min(best, s)
    return None if best is None else max(0.0, best)


def sections(evals, slots, grid_slot, excess, mxisal=350):
    """The payloads of R80-R89.

    slots: {(Z, A): isotope slot 1..mxisal}; grid_slot(A, Z): charge slot 1..34 of the grid
    (or None); excess: {(A, Z): atomic mass excess, MeV}.  Returns (R80..R85 values, R86..R89
    values, a list of (Z, A, slot, curve range, Bezier segment count) for the summary)."""
    ngdrpn, igdrpn, egdrth, gdr_words = [0] * mxisal, [0] * mxisal, [0.0] * mxisal, []
    summary = []
    for (z, a), ev in sorted(evals.items()):
        js = slots.get((z, a))
        if js is None:
            continue
        e0, vals = gdr_curve(ev)
        top = e0 + EGDRBN * (len(vals) - 1)
        trapezoid = EGDRBN * (sum(vals) - 0.5 * (vals[0] + vals[-1]))
        if abs(trapezoid - ev.integral(e0, top)) > 5e-3 * ev.integral(e0, top):
            raise SystemExit(f"{ev.name}: giant-dipole curve misses the evaluation's integral")
        ngdrpn[js - 1] = len(vals)
        igdrpn[js - 1] = len(gdr_words) + 1  # the pool word of the first point, 1-based
        egdrth[js - 1] = e0
        gdr_words += vals
    ngx, kgx, gx_words = {}, {}, []
    for (z, a), ev in sorted(evals.items()):
        col = grid_slot(a, z)
        if col is None:
            continue
        thr = emission_threshold(a, z, excess)
        tab = bezier_table(ev, thr if thr is not None else 0.0)
        if tab is None:
            continue
        e0, segs = tab
        # The segments keep the evaluation's integral (a wrong fit fails the generation).
        want = ev.integral(e0 * 1e3, segs[-1][5] * 1e3)
        if abs(bezier_integral(e0, segs) - want) > 1e-3 * want:
            raise SystemExit(f"{ev.name}: Bezier table misses the evaluation's integral")
        kgx[(a, col)] = len(gx_words)  # the word before E0, 0-based
        ngx[(a, col)] = len(segs)
        gx_words.append(e0)
        for seg in segs:
            gx_words += list(seg)
        js = slots.get((z, a))
        summary.append((z, a, js, ev, len(segs), e0, segs))
    return (ngdrpn, igdrpn, egdrth, gdr_words), (ngx, kgx, gx_words), summary
