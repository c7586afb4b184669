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
Every point-wise file of the generator (FILES: the nuclides of the natural media of Li, Be, B, C,
N, O, Na, Mg, Al, Si, K, Ca, Ti, Cr, Mn, Fe, Ni, Cu, Zn, Ta, W, Pb and argon-40), read as the program's reader reads it:
records and counts, energies increasing within 1e-5 eV..20 MeV, cross sections not negative,
channel 1 the sum of the written channels and channel 3 that of channels 7..47 at each of their points, the
level channels zero below their level's kinematic threshold, the level blocks (cumulative
branchings in [0, 1], non-decreasing, ending at 1 for a level that decays; the inelastic levels
at the evaluation's -QI, the capture state at its Q), the elastic Legendre series (centre of
mass flag, a density not below -TOL_DENSITY on a cosine grid, or below the evaluation's own
Legendre series where that dips lower, integral 1, mean cosine against the evaluation's law), the secondary-energy rows (descriptor, limits inside [0, E + Q], Q the
reaction's mass-difference Q where it releases energy, else 0; positive variance), the header's sources, and the total and capture averaged over GROUP_ENERGIES groups
against the library's own dilute groups of the nuclide's medium (neuxsc.bin) within TOL_TOTAL and
TOL_CAPTURE, and the total at the evaluation's own tabulated energies above its resonance ranges
(an evaluation in ENDF-6 form) within TOL_NODE of the evaluation there, cold or broadened to 293 K.
Every angular-law file beside a set ("ZA-293.pwa"), read whole as the program's reader takes it:
the records and their counts (at most 40 level laws of 1..48 coefficients, at most 21 continuum
channels of NQUANT quantiles and NBAND bands of 0..24 coefficients, every record read), ZA and
temperature those of its set, every channel with a law one of the set's with a non-zero cross
section, energies increasing within (0, 20 MeV].  Level laws: one for each level channel whose
evaluated law is anisotropic and none for an isotropic one, the series' density not below
-TOL_LAW_DENSITY on a cosine grid, the mean cosine 2 c_1 / 3 at every row against the
evaluation's (MF4's a_1 where it is a Legendre series, else the mean of the law's cell
probabilities; rows between the evaluation's energies within its neighbours') within
TOL_LEVEL_MEAN and TOL_LEVEL_MEAN_CELLS.  Continuum channels: one for each channel with a
secondary-energy block; its quantiles non-decreasing, within the E' limits of the block's row
at that energy (or of the two about it), and at each of the spectrum's own incident energies at
the evaluation's cumulative probabilities PROBS within TOL_QUANTILE; a law for each channel
whose neutron the evaluation emits with angles and none else, every band's density not below
-TOL_LAW_DENSITY, and the emission's mean cosine (the bands' 2 c_1 / 3, each 1/NBAND of the
neutrons) against the evaluation's energy-integrated mean cosine computed here from its MF6
LAW 1 records (Legendre or Kalbach-Mann), or LAW 7 records (laboratory angle-energy: each
cosine's density integrated over E'; beryllium-9's (n,2n)), the processed files' laws through
the library's reader, within TOL_CONT_MEAN, at least for MEANS_REQUIRED; for a LAW 7 law also
each band's mean cosine at the evaluation's own incident energies.  Lithium's channels of more than two
particles (MULTI): a neutron spectrum exactly where the evaluation gives one, its quantiles at
the evaluation's cumulative probabilities.  The light nuclei of lithium, beryllium, boron and
nitrogen (LIGHT_ELEMENTS): the production of 1H, 2H, 3H and 4He of the files' channels (the
nuclei each channel makes in the program, its listed particles, its light residual or a 8Be's
two alphas, a level marked as breaking up its two products, times its cross section) against
the evaluation's own production (Li-7: MT203-207, the alphas of its capture's 8Li decay left
out; Li-6: its reactions' MF6 yields of them; Be, B, N: every reaction's MF6 yields, else the
particles its MT names, and the residual its baryon and charge balance leaves where that is a
light nucleus or 8Be), integrated over each band of GAS_BANDS, within TOL_GAS.
Every photon-table file beside a set ("ZA-293.pwg"): its capture photons per capture against the
library's photon production of the nuclide in the groups below 1 MeV where capture is all of
the non-elastic (check_capture_photons: 2-10 MeV and above 8 MeV).
Every photon-table file ("ZA-293.pwg"): the (n,2n) and continuum channels' photon energy per
collision between their rows above 10 MeV against the evaluation's (TOL_PHOTON_ENERGY).
usage: check_pointwise.py <source dir> <data dir>
"""

import math
import os
import re
import struct
import sys
import tarfile
import tempfile

from generator_checks import DATA_DIR, FAILS, SRC_DIR, check  # and the generator's path
# (the generator before numpy: it sets numpy's processor kernels)
import gen_pointwise_library as gpl  # noqa: E402  (the evaluation's photon energy per reaction)
import numpy as np  # noqa: E402
from endf import Evaluation, legendre_table  # noqa: E402
import distributions  # noqa: E402  (the library's cosine cells and Kalbach systematics)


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
    for ch in (5,) + tuple(range(69, 77)):
        check(ch not in d[:, 0], "no channel %d" % ch)
    check(48 in d[:, 0], "the (n,3n) channel")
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


# The files the generator writes: (Z, A), the header's words on the evaluation taken
FILES = [((3, 6), "ENDF/B-VIII.1"), ((3, 7), "ENDF/B-VIII.1"), ((4, 9), "ENDF/B-VIII.1"),
         ((5, 10), "ENDF/B-VIII.1"), ((5, 11), "ENDF/B-VIII.1"), ((6, 12), "ENDF/B-VIII.1"),
         ((6, 13), "ENDF/B-VIII.1"), ((7, 14), "ENDF/B-VIII.1"), ((7, 15), "ENDF/B-VIII.1"),
         ((8, 16), "STAND-IN"),
         ((8, 17), "ENDF/B-VIII.1"), ((8, 18), "ENDF/B-VIII.1"), ((11, 23), "ENDF/B-VIII.1"),
         ((12, 24), "ENDF/B-VIII.1"), ((12, 25), "ENDF/B-VIII.1"), ((12, 26), "ENDF/B-VIII.1"),
         ((13, 27), "ENDF/B-VIII.1"), ((14, 28), "ENDF/B-VIII.1"), ((14, 29), "ENDF/B-VIII.1"),
         ((14, 30), "ENDF/B-VIII.1"), ((18, 40), "ENDF/B-VIII.1"), ((19, 39), "processed HDF5"),
         ((19, 40), "ENDF/B-VIII.1"), ((19, 41), "processed HDF5"), ((20, 40), "processed HDF5"),
         ((20, 42), "ENDF/B-VIII.1"), ((20, 43), "ENDF/B-VIII.1"), ((20, 44), "ENDF/B-VIII.1"),
         ((20, 46), "ENDF/B-VIII.1"), ((20, 48), "ENDF/B-VIII.1"), ((24, 50), "processed HDF5"),
         ((24, 52), "processed HDF5"), ((24, 53), "processed HDF5"), ((24, 54), "processed HDF5"),
         ((25, 55), "MODEL CALCULATION"), ((26, 54), "processed HDF5"), ((26, 56), "STAND-IN"),
         ((26, 57), "processed HDF5"), ((26, 58), "processed HDF5"), ((28, 58), "MODEL CALCULATION"),
         ((28, 60), "MODEL CALCULATION"), ((28, 61), "ENDF/B-VIII.1"), ((28, 62), "ENDF/B-VIII.1"),
         ((28, 64), "ENDF/B-VIII.1"), ((22, 46), "ENDF/B-VIII.1"), ((22, 47), "ENDF/B-VIII.1"),
         ((22, 48), "ENDF/B-VIII.1"), ((22, 49), "ENDF/B-VIII.1"), ((22, 50), "ENDF/B-VIII.1"),
         ((29, 63), "STAND-IN"), ((29, 65), "ENDF/B-VIII.1"), ((30, 64), "ENDF/B-VIII.1"),
         ((30, 66), "ENDF/B-VIII.1"), ((30, 67), "STAND-IN"), ((30, 68), "ENDF/B-VIII.1"),
         ((30, 70), "ENDF/B-VIII.1"), ((73, 181), "MODEL CALCULATION"),
         ((74, 182), "MODEL CALCULATION"), ((74, 183), "MODEL CALCULATION"),
         ((74, 184), "MODEL CALCULATION"), ((74, 186), "MODEL CALCULATION"),
         ((82, 204), "ENDF/B-VIII.1"), ((82, 206), "MODEL CALCULATION"),
         ((82, 207), "processed HDF5"), ((82, 208), "STAND-IN")]
# the reactions of the secondary-energy blocks in file order (channels 47, 53, 49, 56, 57, 58, 4,
# 48)
EMISSION_MTS = [(91, 4), (28,), (22,), (32,), (33,), (34,), (16,), (17,)]
# channels the point-wise event gives a final state (1 and 3 are sums)
FINAL = ({1, 2, 3, 4, 6} | set(range(7, 48)) | {48, 49, 51, 52, 53, 56, 57, 58, 62} |
         set(range(64, 70)) | {71, 72, 75, 76})
LEVELS = range(7, 48)
TOL_SUM = 1e-5  # channel sums, relative (single precision)
TOL_DENSITY = 1e-4  # lowest elastic density allowed, of the isotropic 1/2
TOL_MEAN_COSINE = 5e-3  # elastic mean cosine against the evaluation's law
# incident energies (eV) of the groups compared with the library (above the thermal groups,
# below the thresholds of the reactions the files leave out), and the tolerances: the files are
# thinned to 0.1 % and Doppler-broadened to 293 K (the library's ENDF-6 groups are at 0 K: the
# broadening moves part of a resonance near a group limit over it, 0.28 % of calcium-46's total in
# the group of 1 keV)
GROUP_ENERGIES = [1.0, 30.0, 1e3, 3e4, 5e5, 2e6]
TOL_TOTAL = 5e-3
TOL_CAPTURE = 1e-2


def read_set(path):
    """The set of a point-wise file as the reader takes it: a dict of its parts, or None where
    the records do not frame (each failure recorded)."""
    r = records(path)
    ints = lambda k: np.frombuffer(r[k], dtype="<i4")  # noqa: E731
    reals = lambda k: np.frombuffer(r[k], dtype="<f4").astype(np.float64)  # noqa: E731
    s = {}
    za, temp, nrc = ints(0)
    s["za"], s["temp"] = int(za), int(temp)
    s["limits"] = reals(1)
    d = ints(2).reshape(-1, 3)
    check(len(d) == nrc and np.all(d[:, 2] == np.cumsum(d[:, 1])), "%s: directory" % path)
    check(np.all(np.diff(d[:, 0]) > 0), "%s: channels increasing" % path)
    s["xs"] = {}
    for i, (ch, n, _) in enumerate(d):
        v = reals(3 + i)
        check(len(v) == 2 * n, "%s: channel %d holds %d points" % (path, ch, n))
        s["xs"][int(ch)] = v.reshape(-1, 2)
    k = 3 + nrc
    ne, nl, frame = ints(k)
    s["frame"], s["elastic"] = int(frame), []
    for j in range(ne):
        v = reals(k + 1 + j)
        check(len(v) == nl + 1, "%s: elastic row %d of %d words" % (path, j + 1, nl + 1))
        s["elastic"].append(v)
    k += 1 + ne
    for blk in ("capture", "inelastic"):
        n = int(ints(k)[0])
        k += 1
        rows = []
        if n > 0:
            w = reals(k)
            k += 1
            check(len(w) == n * (n + 1) // 2, "%s: %s block of %d levels" % (path, blk, n))
            o = 0
            for j in range(1, n + 1):
                rows.append(w[o:o + j])
                o += j
        s[blk] = rows
    s["emission"] = []
    for _ in range(8):
        ne, nd, desc = ints(k)
        k += 1
        rows = None
        if ne > 0:
            rows = reals(k)
            k += 1
            check(len(rows) == ne * nd, "%s: secondary block of %d x %d" % (path, ne, nd))
            rows = rows.reshape(ne, nd)
        s["emission"].append((int(desc), rows))
    check(k == len(r), "%s: every record read: %d of %d" % (path, k, len(r)))
    return s


def check_levels(tag, rows, nlev=None):
    """The rows of a level block; the energies increase over the first nlev rows (all if None:
    a row after them, the inelastic continuum's start, may lie lower and decays to the ground
    state)."""
    nlev = len(rows) if nlev is None else nlev
    for j, row in enumerate(rows[1:], start=2):
        c = row[1:]
        if c[0] < 0:
            check(np.all(c[1:] == 0), "%s level %d: marked, no branchings" % (tag, j))
            continue
        check(np.all((c >= 0) & (c <= 1)) and np.all(np.diff(c) >= 0) and c[-1] == 1.0,
              "%s level %d: cumulative branchings %s" % (tag, j, c))
    check(rows[0][0] == 0 and np.all(np.diff([row[0] for row in rows[:nlev]]) > 0),
          "%s: level energies from 0 increasing" % tag)
    for j, row in enumerate(rows[nlev:], start=nlev + 1):
        check(row[1] < 0, "%s row %d after the levels: marked to decay to the ground state" % (tag, j))


def group_average(tab, lo, hi):
    """The 1/E-weighted mean of a channel table (GeV, b) over [lo, hi] (GeV)."""
    x = np.unique(np.concatenate([np.geomspace(lo, hi, 4001), tab[(tab[:, 0] > lo) & (tab[:, 0] < hi), 0]]))
    y = np.interp(x, tab[:, 0], tab[:, 1], left=0.0, right=0.0)
    u = np.log(x)
    return np.trapz(y, u) / (u[-1] - u[0])


def legendre_lowest(ev, mu):
    """The lowest value, relative to the isotropic 1/2, of the density of the evaluation's own
    elastic Legendre coefficients (MF4 MT2, LTT 1 or 3) on the cosines mu up to 20 MeV; 0 without
    them."""
    if ev.form != "ENDF-6" or not ev.has(4, 2):
        return 0.0
    sec = ev.section(4, 2)
    ltt = sec.cont()[3]
    li = sec.cont()[2]
    if li == 1 or ltt not in (1, 3):
        return 0.0
    (_, _, _, _, ne), _ = sec.tab2()
    low = 0.0
    for _ in range(ne):
        (_, en, _, _, _, _), a = sec.list_record()
        if en > 2e7:
            break
        pl = legendre_table(len(a), mu)
        f = 0.5 + sum((2 * l + 1) / 2.0 * a[l - 1] * pl[l] for l in range(1, len(a) + 1))
        low = min(low, f.min() / 0.5)
    return low


def check_file(key, word, s, ev, text, lib):
    z, a = key
    tag = "%d-293" % (z * 10000 + a * 10)
    check((s["za"], s["temp"]) == (z * 10000 + a * 10, 293), tag + ": set header")
    check(np.allclose(s["limits"], [1e-14, 0.02], rtol=1e-6), tag + ": energy limits (to 20 MeV)")
    for w in (word, "RIPL-3", "Left out", "20 MeV", "Channels written"):
        check(w in text, "%s: the header names '%s'" % (tag, w))
    xs = s["xs"]
    check(set(xs) <= FINAL, "%s: only channels with a final state: %s" % (tag, sorted(set(xs) - FINAL)))
    for ch, v in xs.items():
        check(np.all(np.diff(v[:, 0]) > 0), "%s channel %d: energies increasing" % (tag, ch))
        check(v[0, 0] >= 1e-14 * (1 - 1e-6) and v[-1, 0] <= 0.02 * (1 + 1e-6),
              "%s channel %d: energies %.4g..%.4g GeV" % (tag, ch, v[0, 0], v[-1, 0]))
        check(np.all(v[:, 1] >= 0), "%s channel %d: cross sections not negative" % (tag, ch))
    for ch, parts in ((1, [c for c in xs if c == 2 or c >= 4]), (3, [c for c in xs if c in LEVELS])):
        if ch not in xs:
            check(not parts, "%s: channel %d missing" % (tag, ch))
            continue
        e = xs[ch][:, 0]
        tot = sum(np.interp(e, xs[c][:, 0], xs[c][:, 1], left=0, right=0) for c in parts)
        dev = np.max(np.abs(tot - xs[ch][:, 1]) / np.maximum(xs[ch][:, 1], 1e-30))
        check(dev < TOL_SUM, "%s: channel %d the sum of %s: %.3g" % (tag, ch, parts, dev))
    inel = s["inelastic"]
    lv = sorted(mt for mt in ev.mts(3) if 51 <= mt <= 90)[:40]
    check_levels(tag + " inelastic", inel, len(lv) + 1) if inel else None
    check_levels(tag + " capture", s["capture"]) if s["capture"] else None
    nlev = [c for c in xs if 7 <= c <= 46]
    check(len(inel) >= (max(nlev) - 5 if nlev else 0), "%s: a level row per level channel" % tag)
    # the kinematic threshold of a level of the evaluation's QI (and mass ratio): no point above
    # 0 below it (the Doppler broadening spreads a threshold over a few Doppler widths)
    for c in nlev:
        thr = -ev.mf3(lv[c - 7]).c2 * 1e-9 * (ev.awr + 1) / ev.awr
        v = xs[c]
        first = v[v[:, 1] > 0, 0][0]
        check(first >= thr * (1 - 1e-9), "%s channel %d: first non-zero point %.9g GeV below the "
              "level's threshold %.9g GeV" % (tag, c, first, thr))
    # the continuum leaves the nucleus at least at the block's last row: it opens above that
    # row's threshold
    if 47 in xs:
        v = xs[47]
        first = v[v[:, 1] > 0, 0][0]
        thr = inel[-1][0] * (a + 1) / a
        check(first >= thr * (1 - 1e-3), "%s: continuum from %.6g GeV, below the threshold %.6g "
              "GeV of the block's last row" % (tag, first, thr))
    # the evaluation's own energies: levels at -QI (a last row at the continuum's), the capture
    # state at Q
    q = [-ev.mf3(mt).c2 * 1e-9 for mt in lv]
    if len(inel) == len(q) + 2:
        q.append(-ev.mf3(91).c2 * 1e-9)
    check(len(inel) == len(q) + 1 and np.allclose([row[0] for row in inel[1:]], q, rtol=1e-6),
          "%s: levels at the QI" % tag)
    if 6 in xs:
        qc = ev.mf3(102).c2 * 1e-9
        check(s["capture"] and abs(s["capture"][-1][0] - qc) < 1e-6 * qc,
              "%s: capture state at the evaluation's Q" % tag)
    # elastic angular block: centre of mass, a density and the evaluation's mean cosine
    check(s["frame"] == 2, "%s: elastic block in the centre of mass (flag %d)" % (tag, s["frame"]))
    rows = np.array(s["elastic"])
    # (an energy given twice is a step of the law, as the evaluation gives it)
    check(len(rows) > 0 and np.all(np.diff(rows[:, 0]) >= 0) and rows[-1, 0] <= 0.02 * (1 + 1e-6),
          "%s: elastic energies increasing to 20 MeV" % tag)
    nl = rows.shape[1] - 1
    check(1 <= nl <= 48, "%s: %d Legendre coefficients (at most 48)" % (tag, nl))
    mu = np.linspace(-1, 1, 801)
    pl = legendre_table(nl, mu)
    f = 0.5 + rows[:, 1:] @ pl[1:]
    worst = f.min() / 0.5
    # an evaluation's own Legendre series may dip below zero (boron-10's at 16.5 MeV, -4e-4 of
    # the isotropic density): the file's rows are its coefficients, and may go as low as they do
    own = legendre_lowest(ev, mu)
    check(worst >= min(-TOL_DENSITY, own * (1 + 1e-3)),
          "%s: elastic density down to %.3g of the isotropic one (the evaluation's own Legendre "
          "series %.3g)" % (tag, worst, own))
    integ = np.trapz(f, mu, axis=1)
    worst_integ = integ[np.argmax(np.abs(integ - 1))]
    check(abs(worst_integ - 1) < 1e-3, "%s: elastic density integral %.6g" % (tag, worst_integ))
    ang = ev.angular(2)
    with np.errstate(divide="ignore", invalid="ignore"):  # (a step of the law: NaN fails below)
        mean_law = ang.moments(rows[:, 0] * 1e9)[:, 0]
    dmean = np.max(np.abs(2.0 / 3.0 * rows[:, 1] - mean_law))
    WORST["mean cosine"] = max(WORST["mean cosine"], dmean)
    WORST["density"] = min(WORST["density"], worst)
    check(dmean < TOL_MEAN_COSINE, "%s: elastic mean cosine off the evaluation's by %.3g" % (tag, dmean))
    # secondary-energy rows: the neutron takes at most the products' kinetic energy, E + Q where
    # the reaction releases energy (the (n,n alpha) of tungsten and lead, Q their alpha decay's)
    for blk, (desc, v) in enumerate(s["emission"]):
        if v is None:
            continue
        check(desc == 30000133 and v.shape[1] == 9, "%s block %d descriptor" % (tag, blk))
        check(np.all(np.diff(v[:, 0]) >= 0) and v[-1, 0] <= 0.02 * (1 + 1e-6),
              "%s block %d incident energies" % (tag, blk))
        mts = [m for m in EMISSION_MTS[blk] if ev.has(3, m)]
        q = max([ev.mf3(m).c1 * 1e-9 for m in mts] + [0.0])
        check(np.all(v[:, 1] >= 0) and np.all(v[:, 2] > v[:, 1]) and
              np.all(v[:, 2] <= (v[:, 0] + q) * (1 + 1e-5)),
              "%s block %d limits inside [0, E + Q], Q %.4g MeV" % (tag, blk, q * 1e3))
        check(np.all(v[:, 4] > 0), "%s block %d positive variance" % (tag, blk))
    # against the library's dilute groups of the nuclide's medium
    m, sigt, cap, edges = lib
    for e0 in GROUP_ENERGIES:
        g = int(np.nonzero((edges[1:] <= e0 * 1e-9) & (edges[:-1] > e0 * 1e-9))[0][0])
        lo, hi = edges[g + 1], edges[g]
        t = group_average(xs[1], lo, hi)
        WORST["total"] = max(WORST["total"], abs(t / sigt[g] - 1))
        check(abs(t / sigt[g] - 1) < TOL_TOTAL, "%s group %d (%.4g eV): total %.5g b, library %.5g b"
              % (tag, g + 1, e0, t, sigt[g]))
        if 6 in xs and cap[g] > 1e-6 * sigt[g]:
            c = group_average(xs[6], lo, hi)
            WORST["capture"] = max(WORST["capture"], abs(c / cap[g] - 1))
            check(abs(c / cap[g] - 1) < TOL_CAPTURE, "%s group %d (%.4g eV): capture %.5g b, "
                  "library %.5g b" % (tag, g + 1, e0, c, cap[g]))


WORST = {"total": 0.0, "capture": 0.0, "mean cosine": 0.0, "density": 1.0, "level density": 1.0,
         "band density": 1.0, "level mean (Legendre)": 0.0, "level mean (cells)": 0.0,
         "continuum mean": 0.0}


# The angular-law files "ZA-293.pwa" beside the sets
LAW_CHANNELS = (47, 53, 49, 56, 57, 58, 4, 48)  # continuum channels a law may be given for
# one-particle channels with the spectrum of their particle: the lumped reaction and the particle
CHARGED = {64: (103, 1001), 65: (104, 1002), 66: (105, 1003), 67: (106, 2003), 68: (107, 2004)}
# two-particle channels whose charged particle may have a spectrum (as channel SECOND + channel)
PAIRED = {49: (22, 2004), 53: (28, 1001), 56: (32, 1002), 57: (33, 1003), 58: (34, 2003)}
SECOND = 100
# channels of more than two particles -> their reaction: (n,2n alpha), (n,3n alpha), (n,2np)
MULTI = {51: 24, 52: 25, 62: 41}
LAB, CM, MODEL = 1, 2, 3  # the frames of a continuum law (MODEL: two-body rows, centre of mass)
NBAND = 8  # bands of the secondary energy of a continuum law
# the cumulative probabilities of a continuum's secondary-energy quantiles: k / 32, 1/64 apart in
# the first and last 1/8, and 2^-11 .. 2^-7 (and as far from 1) in the first and last 1/64
LOW = [2.0 ** -m for m in (11, 10, 9, 8, 7)] + [k / 64 for k in range(1, 8)]
PROBS = [0.0] + LOW + [k / 32 for k in range(4, 29)] + [1.0 - v for v in LOW[::-1]] + [1.0]
NQUANT = len(PROBS) - 1  # quantile intervals
# a quantile q_k of a continuum's spectrum: the evaluation's cumulative probability at q_k (its
# density linear between its table's points) against PROBS[k], at the incident energies of
# its tables (single precision of the stored energies; the files' worst is given at the end)
TOL_QUANTILE = 2e-4
# lowest density of a level law's series or a band's, of the isotropic 1/2 (the program's
# sampling rejects where a series is negative; the files' lowest is +5.9e-4 for a level, +0.22
# for a band)
TOL_LAW_DENSITY = 1e-4
# a level law's mean cosine 2 c_1 / 3 against the evaluation's: against MF4's a_1 where the law
# is a Legendre series, which the library takes onto its cosine cells by the series' value at
# each cell's middle (negative parts set to 0): a midpoint-rule error, 7.6e-5 at worst; against
# the mean of the law's cell probabilities (tabulated and processed laws, the rows between the
# evaluation's energies lying within its neighbours' means) only single precision, 2e-8 at worst
TOL_LEVEL_MEAN = 5e-4
TOL_LEVEL_MEAN_CELLS = 1e-5
# a continuum law's mean cosine (the bands' 2 c_1 / 3, each band 1/NB of the neutrons) against
# the evaluation's energy-integrated one (LAW 1 records: the integral of b_1 over E' by that of
# b_0, or of b_0 r L(a) for Kalbach-Mann).  A histogram bin holds its lower point's parameters, a
# systematics' slope a among them, as the library reads it (taken at every E' instead, the
# means differ by up to 4e-3 more, Ni-58 MT91); with E' linear (LEP 2: Ar-40, Ni-61, Ni-62,
# Ni-64) the bands weight each interval's mean law by its trapezoid probability instead of
# integrating b_1 linearly, a second-order difference up to 1.6e-3 (Ar-40 MT22); otherwise the
# cell discretisation, below 1e-5
TOL_CONT_MEAN = 3e-3
TOL_EDGE = 1e-5  # band edges against the set's E' limits, relative (single precision)


def read_laws(path):
    """The angular laws of a .pwa file as the reader takes them: (ZA, temperature, level laws
    [(channel, nl, rows (ne, nl+1))], bands, continuum channels [(channel, nl, rows (ne,
    2+NQ+NB*nl))]), or None where its records and counts do not agree (each failure recorded)."""
    r = records(path)
    ints = lambda k: np.frombuffer(r[k], dtype="<i4")  # noqa: E731
    reals = lambda k: np.frombuffer(r[k], dtype="<f4").astype(np.float64)  # noqa: E731
    nfail = len(FAILS)

    def laws(k, n, limits, width, nhead=3):
        out = []
        for _ in range(n):
            h = ints(k)
            check(len(h) == nhead, "%s: law header of %d integers" % (path, nhead))
            ch, ne, nl = (int(x) for x in h[:3])
            frame = int(h[3]) if nhead == 4 else None
            check(frame in (None, LAB, CM, MODEL), "%s channel %d: frame %s" % (path, ch, frame))
            check(limits[0] <= nl <= limits[1] and ne >= 1,
                  "%s channel %d: %d energies, %d coefficients" % (path, ch, ne, nl))
            rows = [reals(k + 1 + j) for j in range(ne)]
            check(all(len(v) == width(nl) for v in rows), "%s channel %d: rows of %d words"
                  % (path, ch, width(nl)))
            out.append((ch, nl, np.array(rows)) if nhead == 3 else (ch, nl, np.array(rows), frame))
            k += 1 + ne
        return k, out

    try:
        head = ints(0)
        check(len(head) == 3, "%s: header of 3 integers" % path)
        za, temp, nlaw = (int(x) for x in head)
        check(0 <= nlaw <= 40, "%s: %d level laws (0..40)" % (path, nlaw))
        k, levels = laws(1, nlaw, (1, 48), lambda nl: nl + 1)
        h = ints(k)
        check(len(h) == 3, "%s: continuum header of 3 integers" % path)
        ncont, nb, nq = (int(x) for x in h)
        check(0 <= ncont <= len(LAW_CHANNELS) + len(CHARGED) + len(PAIRED) + len(MULTI) and
              nb == NBAND and nq == NQUANT,
              "%s: %d continuum channels, %d bands, %d quantiles" % (path, ncont, nb, nq))
        probs = reals(k + 1)
        check(len(probs) == NQUANT + 1 and np.array_equal(probs, np.float32(PROBS)),
              "%s: the quantiles' probabilities %s" % (path, list(probs)))
        k, conts = laws(k + 2, ncont, (0, 24), lambda nl: 2 + nq + nb * nl, 4)
        check(k == len(r), "%s: every record read: %d of %d" % (path, k, len(r)))
    except (IndexError, ValueError):
        check(False, "%s: the records end before their counts" % path)
    return (za, temp, levels, nb, conts) if len(FAILS) == nfail else None


def langevin(a):
    """coth(a) - 1/a (a >= 0): the mean cosine of the Kalbach-Mann density cosh(a mu) +
    r sinh(a mu) on [-1, 1] is r times it."""
    a = np.asarray(a, dtype=float)
    small = a < 1e-3
    s = np.where(small, 1.0, a)
    return np.where(small, a / 3.0, 1.0 / np.tanh(s) - 1.0 / s)


def law7_means(s):
    """(incident energies eV, energy-integrated mean laboratory cosines) of one product's MF6
    LAW 7 records (per incident energy, per cosine a TAB1 of the secondary energy's density):
    each cosine's density integrated over E' under its table's law (histogram or linear), that
    integral linear in the cosine between the tabulated cosines."""
    (_, _, _, _, ne), _ = s.tab2()
    es, means = [], []
    for _ in range(ne):
        (_, e, _, _, nmu), _ = s.tab2()
        mus, ints = [], []
        for _ in range(nmu):
            t = s.tab1()
            x, f = np.asarray(t.x, dtype=float), np.asarray(t.y, dtype=float)
            hist = all(i == 1 for i in t.ints)
            seg = f[:-1] * np.diff(x) if hist else 0.5 * (f[1:] + f[:-1]) * np.diff(x)
            mus.append(t.c2)
            ints.append(float(seg.sum()))
        m, g = np.array(mus), np.array(ints)
        h = np.diff(m)
        den = float(np.sum(0.5 * h * (g[1:] + g[:-1])))
        num = float(np.sum(h / 6.0 * (m[:-1] * (2 * g[:-1] + g[1:]) +
                                      m[1:] * (g[:-1] + 2 * g[1:]))))
        if den > 0:
            es.append(e)
            means.append(num / den)
    return (np.array(es), np.array(means)) if es else None


def law7_records(ev, mt):
    """The neutron's MF6 LAW 7 records of reaction mt: [(incident energy eV, [(cosine, E' eV,
    density, interpolation laws)])], or None where its law is another."""
    s = ev.section(6, mt)
    _, _, _, _, nk, _ = s.cont()
    for _ in range(nk):
        yt = s.tab1()
        zap, law = int(round(yt.c1)), yt.l2
        if law != 7:
            return None
        (_, _, _, _, ne), _ = s.tab2()
        recs = []
        for _ in range(ne):
            (_, e, _, _, nmu), _ = s.tab2()
            rows = []
            for _ in range(nmu):
                t = s.tab1()
                rows.append((t.c2, np.asarray(t.x, dtype=float), np.asarray(t.y, dtype=float),
                             t.ints))
            recs.append((e, rows))
        if zap == 1:
            return recs
    return None


def law7_band_mean(mrows, lo, hi):
    """The mean cosine of the neutrons of secondary energies lo..hi (eV) of one incident energy
    of a LAW 7 law: each cosine's density integrated over the band under its table's law, that
    integral linear in the cosine."""
    mus, ints = [], []
    for m, x, f, law in mrows:
        xx = np.unique(np.concatenate([[lo, hi], x[(x > lo) & (x < hi)]]))
        if all(i == 1 for i in law):
            ff = f[np.clip(np.searchsorted(x, xx[:-1], side="right") - 1, 0, len(f) - 1)]
            ff = np.where((xx[:-1] >= x[0]) & (xx[:-1] < x[-1]), ff, 0.0)
            ints.append(float(np.sum(ff * np.diff(xx))))
        else:
            ff = np.interp(xx, x, f, left=0.0, right=0.0)
            ints.append(float(np.sum(0.5 * (ff[1:] + ff[:-1]) * np.diff(xx))))
        mus.append(m)
    m, g = np.array(mus), np.array(ints)
    h = np.diff(m)
    den = np.sum(0.5 * h * (g[1:] + g[:-1]))
    num = np.sum(h / 6.0 * (m[:-1] * (2 * g[:-1] + g[1:]) + m[1:] * (g[:-1] + 2 * g[1:])))
    return float(num / den) if den > 0 else 0.0


def mf6_neutron_means(ev, mt):
    """The energy-integrated mean cosine of the neutron of MF6 LAW 1 of reaction mt, read from
    the evaluation's records: (incident energies eV, mean cosines), or None without a neutron law
    with angles.  LANG 1: the integral of b_1 over E' by that of b_0; LANG 2: of b_0 r L(a), a
    the law's or the library's Kalbach systematics' at the interval's lower point (16 points per
    interval of E'); E' histograms (LEP 1) or linear (LEP 2)."""
    s = ev.section(6, mt)
    _, _, _, _, nk, _ = s.cont()
    for _ in range(nk):
        yt = s.tab1()
        zap, law = int(round(yt.c1)), yt.l2
        if law in (1, 2, 5):
            (_, _, lang, lep, ne), _ = s.tab2()
            rec = [s.list_record() for _ in range(ne)]
        elif law == 6:
            s.cont()
            continue
        elif law == 7:
            got = law7_means(s)
            if zap == 1:
                return got
            continue
        else:
            continue
        if zap != 1 or law != 1 or lang not in (1, 2):
            continue
        es, means, angles = [], [], False
        for (_, e, nd, na, nw, nep), vals in rec:
            arr = np.array(vals).reshape(nep, na + 2)[nd:]
            x, b = arr[:, 0], arr[:, 1:]
            angles = angles or na > 0
            u = (np.arange(16) + 0.5) / 16
            xs = (x[:-1, None] + u[None, :] * np.diff(x)[:, None]).ravel()
            i = np.repeat(np.arange(len(x) - 1), 16)
            dx = np.repeat(np.diff(x), 16) / 16
            if lep == 1:
                v = b[i]
            else:
                v = b[i] + (b[i + 1] - b[i]) * np.tile(u, len(x) - 1)[:, None]
            if na == 0:
                mu = np.zeros(len(xs))
            elif lang == 1:
                mu = np.where(v[:, 0] > 0, v[:, 1] / np.where(v[:, 0] > 0, v[:, 0], 1.0), 0.0)
            else:
                if na >= 2:
                    a = v[:, 2]
                else:
                    atgt = ev.a if ev.a > 0 else int(round(ev.awr * 1.00866491595))
                    a = distributions.kalbach_slope(e, x[i], ev.z, atgt)
                mu = v[:, 1] * langevin(np.maximum(a, 0.0))
            w = v[:, 0] * dx
            es.append(e)
            means.append(np.sum(w * mu) / np.sum(w) if np.sum(w) > 0 else 0.0)
        return (np.array(es), np.array(means)) if angles else None
    return None


def spectrum_means(sp):
    """The energy-integrated mean cosine of a library spectrum's angular law (processed files):
    (incident energies eV, mean cosines), or None without angles."""
    laws = sp.cm_pdf if sp.cm is not None else sp.angles
    if all(q is None for q in laws):
        return None
    es, means = [], []
    for e, (x, p), q in zip(sp.e, sp.tables, laws):
        x, p = np.asarray(x, dtype=float), np.asarray(p, dtype=float)
        if len(x) < 2:
            continue
        if q is None:
            m = np.zeros(len(x))
        else:
            m = np.asarray(q) @ distributions.MU if sp.cm is not None else np.asarray(q)[0]
        w = np.trapz(p, x)
        es.append(e)
        means.append(np.trapz(p * m, x) / w if w > 0 else 0.0)
    return np.array(es), np.array(means)


def against(e_gev, es, ms):
    """The evaluation's value at e (GeV) where it gives one at that energy (single precision),
    else the interval [lo, hi] its two neighbours span (the rows between are mixtures of them);
    None outside its energies."""
    e = e_gev * 1e9
    same = np.nonzero(np.float32(es * 1e-9) == np.float32(e_gev))[0]
    if len(same):
        return ms[same[0]], ms[same[0]]
    j = np.searchsorted(es, e)
    if j == 0 or j >= len(es):
        return None
    return min(ms[j - 1], ms[j]), max(ms[j - 1], ms[j])


def level_means(ev, mt, ang):
    """The evaluation's mean cosine of level reaction mt at its energies (eV), and the last
    energy of its Legendre part (-1 without): the coefficient a_1 of MF4 (LTT 1, 3) as read from
    the records, else (above it, MF6 two-body laws, processed files) the mean of the law's cell
    probabilities."""
    es, ms = [], []
    if ev.form == "ENDF-6" and ev.has(4, mt):
        s = ev.section(4, mt)
        _, _, _, ltt, _, _ = s.cont()
        s.cont()
        if ltt in (1, 3):
            (_, _, _, _, ne), _ = s.tab2()
            for _ in range(ne):
                (_, e, _, _, _, _), c = s.list_record()
                es.append(e)
                ms.append(c[0] if c else 0.0)
    top = es[-1] if es else -1.0
    for e, pdf in zip(ang.e, ang.pdf):
        if e > top:
            es.append(e)
            ms.append(float(pdf @ distributions.MU))
    return np.array(es), np.array(ms), top


def level_law_of(ev, mt):
    """The evaluation's angular law of the neutron of level reaction mt (MF4, else the two-body
    law of MF6), None where it gives none."""
    if ev.has(4, mt):
        return ev.angular(mt)
    if ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == 1 and p.angular is not None:
                return p.angular
    return None


def check_laws(key, s, ev, path):
    z, a = key
    tag = "%d-293.pwa" % (z * 10000 + a * 10)
    check(os.path.exists(path), tag + ": the angular-law file beside the set")
    if not os.path.exists(path):
        return
    got = read_laws(path)
    if got is None:
        return
    za, temp, levels, nb, conts = got
    check((za, temp) == (s["za"], s["temp"]),
          "%s: ZA %d and temperature %d of the set" % (tag, za, temp))
    xs = s["xs"]
    mu = np.linspace(-1, 1, 801)
    pl = legendre_table(48, mu)
    chans = [ch for ch, _, _ in levels]
    check(np.all(np.diff(chans) > 0) and all(7 <= ch <= 46 for ch in chans),
          "%s: level channels 7..46 increasing: %s" % (tag, chans))
    cchans = [ch for ch, _, _, _ in conts]
    check(len(set(cchans)) == len(cchans) and set(cchans) <= set(LAW_CHANNELS) | set(CHARGED) |
          {SECOND + c for c in PAIRED} | set(MULTI), "%s: continuum channels %s" % (tag, cchans))
    for ch in chans + cchans:
        c = ch - SECOND if ch > SECOND else ch
        check(c in xs and np.any(xs[c][:, 1] > 0),
              "%s: channel %d has a law and no cross section" % (tag, ch))
    # the frame of each continuum law: the centre of mass where the evaluation's spectrum is
    # given there (a charged particle where its MF6 section's LCT, read from the file, is 2 or
    # 3), and for a one-particle channel's two-body rows
    for ch, _, _, frame in conts:
        sp = continuum_spectrum(ev, ch)
        want = MODEL if sp is None else CM if sp.cm is not None else LAB
        if sp is not None and (ch in CHARGED or ch - SECOND in PAIRED) and ev.form == "ENDF-6":
            mt = CHARGED[ch][0] if ch in CHARGED else PAIRED[ch - SECOND][0]
            want = CM if ev.section(6, mt).cont()[3] in (2, 3) else LAB
        check(frame == want, "%s channel %d: frame %d, the evaluation's %d"
              % (tag, ch, frame, want))
    conts = [(ch, nl, rows) for ch, nl, rows, _ in conts]
    for ch, nl, rows in levels + conts:
        check(rows[0, 0] > 0 and np.all(np.diff(rows[:, 0]) > 0) and rows[-1, 0] <= 0.02 * (1 + 1e-6),
              "%s channel %d: energies increasing within (0, 20 MeV]" % (tag, ch))
    # level laws: a density on the cosine grid, the evaluation's mean cosine, one for every
    # anisotropic level
    lv = sorted(mt for mt in ev.mts(3) if 51 <= mt <= 90)[:40]
    have = {ch: (nl, rows) for ch, nl, rows in levels}
    for ch in sorted(c for c in xs if 7 <= c <= 46):
        mt = lv[ch - 7]
        ang = level_law_of(ev, mt)
        aniso = ang is not None and not ang.isotropic and \
            np.max(np.abs(ang.pdf / distributions.MU_W - 0.5)) > 1e-6
        check(aniso == (ch in have), "%s channel %d (MT%d): %s in the evaluation, %s in the file"
              % (tag, ch, mt, "anisotropic" if aniso else "isotropic", "a law" if ch in have else "none"))
        if ch not in have or ang is None:
            continue
        nl, rows = have[ch]
        f = 0.5 + rows[:, 1:] @ pl[1:nl + 1]
        worst = f.min() / 0.5
        WORST["level density"] = min(WORST["level density"], worst)
        check(worst >= -TOL_LAW_DENSITY, "%s channel %d: density down to %.3g of the isotropic one"
              % (tag, ch, worst))
        es, ms, top = level_means(ev, mt, ang)
        for e, c1 in zip(rows[:, 0], rows[:, 1]):
            ref = against(e, es, ms)
            check(ref is not None, "%s channel %d: %.6g GeV outside the evaluation's energies" % (tag, ch, e))
            if ref is None:
                continue
            dev = max(ref[0] - 2 * c1 / 3, 2 * c1 / 3 - ref[1], 0.0)
            legendre = e * 1e9 <= top * (1 + 1e-6)
            kind = "level mean (Legendre)" if legendre else "level mean (cells)"
            WORST[kind] = max(WORST[kind], dev)
            check(dev < (TOL_LEVEL_MEAN if legendre else TOL_LEVEL_MEAN_CELLS),
                  "%s channel %d at %.6g GeV: mean cosine %.6f, the evaluation's %.6f..%.6f"
                  % (tag, ch, e, 2 * c1 / 3, ref[0], ref[1]))
    # continuum channels: one for every channel with a secondary-energy block, its quantiles
    # inside the set's E' limits and at the evaluation's cumulative probabilities PROBS; a
    # law for every channel whose neutron the evaluation emits with angles, its densities and
    # the evaluation's mean cosine
    # one-particle channels: a spectrum of the particle exactly where the evaluation gives the
    # lumped reaction's, no law, its quantiles at the evaluation's cumulative probabilities;
    # without one, rows of two-body centre-of-mass energies, none above the ground state's: the
    # quantiles of those to the open levels by their cross sections where the evaluation gives
    # the reaction level by level, else one energy a row.  The charged particles of the
    # two-particle channels: a spectrum exactly where the evaluation gives one.
    for ch in [c for c in CHARGED if c in xs] + [SECOND + c for c in PAIRED if c in xs]:
        sp = continuum_spectrum(ev, ch)
        inf = ch in [c for c, _, _ in conts]
        check(sp is not None and inf or sp is None and (inf == (ch in CHARGED)),
              "%s channel %d: %s particle spectrum in the evaluation, %s in the file" % (
                  tag, ch, "a" if sp is not None else "no", "one" if inf else "none"))
        for c, nl, rows in conts:
            if c != ch:
                continue
            check(nl == 0, "%s channel %d: an angular law for a charged particle" % (tag, ch))
            quant = rows[:, 1:2 + NQUANT]
            check(np.all(np.diff(quant, axis=1) >= 0) and np.all(quant[:, 0] >= 0),
                  "%s channel %d: quantiles increasing" % (tag, ch))
            if sp is not None:
                check_quantiles(tag, ch, ev, rows[:, 0], quant)
                continue
            # the ground state's mass Q: that of the partial reactions where the evaluation
            # gives them (its lumped reaction may say 0 beside them), else the lumped one's
            parts = [m for m in range(600 + 50 * (ch - 64), 650 + 50 * (ch - 64)) if ev.has(3, m)]
            mt = parts[0] if parts else CHARGED[ch][0]
            mx = {1001: 938.27208816, 1002: 1875.61294257, 1003: 2808.92113298,
                  2003: 2808.39160743, 2004: 3727.3794066}[CHARGED[ch][1]]
            mn = 939.56542052
            mtar = ev.awr * mn
            mr = mtar + mn - ev.mf3(mt).c1 * 1e-6 - mx
            w = np.sqrt((mtar + mn) ** 2 + 2 * mtar * rows[:, 0] * 1e3)
            tmax = np.maximum((w * w + mx * mx - mr * mr) / (2 * w) - mx, 0.0) * 1e-3
            check(np.all(quant[:, -1] <= tmax * (1 + 1e-5) + 1e-12), "%s channel %d: a two-body "
                  "energy above the ground state's" % (tag, ch))
            if not parts:
                check(np.all(quant == quant[:, :1]), "%s channel %d: two-body rows of more than "
                      "one energy" % (tag, ch))
                continue
            # given level by level: at each row the quantiles of the two-body energies to the
            # open levels (each its QM - QI, or, where the file gives each partial one Q alone,
            # QM = QI throughout as the processed form does, the ground-state member's Q less
            # its own; the continuum member, the last of the 50, at the energy its photons carry
            # where that is more), each level's share of probability its share of their cross
            # section at the row's energy
            last = 649 + 50 * (ch - 64)
            one_q = all(ev.mf3(m).c1 == ev.mf3(m).c2 for m in parts)
            check(not one_q or parts[0] == 600 + 50 * (ch - 64), "%s channel %d: one Q a "
                  "partial and no ground-state member" % (tag, ch))
            q_ground = ev.mf3(parts[0]).c2
            for e, q in zip(rows[:, 0], quant):
                w1 = math.sqrt((mtar + mn) ** 2 + 2 * mtar * e * 1e3)
                lv = []
                for m in parts:
                    tb = ev.mf3(m)
                    sg = float(tb(np.array([e * 1e9]))[0]) if tb.x[0] <= e * 1e9 <= tb.x[-1] else 0
                    ex = ((q_ground if one_q else tb.c1) - tb.c2) * 1e-6
                    if m == last:
                        ph = gpl.photon_energy(ev, m, e * 1e9)
                        ex = max(ex, ph * 1e-6) if ph is not None else ex
                    if sg > 0 and w1 > mx + mr + ex:
                        m2 = mr + ex
                        lv.append((((w1 * w1 + mx * mx - m2 * m2) / (2 * w1) - mx) * 1e-3, sg))
                if not lv:
                    check(np.all(q == q[0]), "%s channel %d at %.6g GeV: no open level, more than "
                          "one energy" % (tag, ch, e))
                    continue
                lv.sort()
                cum = np.cumsum([v[1] for v in lv])
                cum /= cum[-1]
                want = [lv[min(int(np.searchsorted(cum, p - 1e-12)), len(lv) - 1)][0]
                        for p in PROBS]
                bad = [(p, a, b) for p, a, b in zip(PROBS, q, want) if abs(a - b) > 1e-5 * b + 1e-9]
                if bad:
                    check(False, "%s channel %d at %.6g GeV: at probability %.4g %.6g GeV, the "
                          "two-body energy of the levels' quantile %.6g" % ((tag, ch, e) + bad[0]))
                    break
    # the channels of more than two particles: their neutrons' spectrum exactly where the
    # evaluation gives one (MF6, its N-body phase space, or MF5), no angular law, the quantiles at
    # its cumulative probabilities
    for ch in [c for c in MULTI if c in xs]:
        sp = continuum_spectrum(ev, ch)
        inf = [(nl, rows) for c, nl, rows in conts if c == ch]
        check((sp is not None) == bool(inf), "%s channel %d: %s neutron spectrum in the evaluation,"
              " %s in the file" % (tag, ch, "a" if sp is not None else "no",
                                   "one" if inf else "none"))
        for nl, rows in inf:
            check(nl == 0, "%s channel %d: an angular law the evaluation does not give" % (tag, ch))
            quant = rows[:, 1:2 + NQUANT]
            check(np.all(np.diff(quant, axis=1) >= 0) and np.all(quant[:, 0] >= 0),
                  "%s channel %d: quantiles increasing" % (tag, ch))
            if sp is not None:
                check_quantiles(tag, ch, ev, rows[:, 0], quant)
    emission = dict(zip((47, 53, 49, 56, 57, 58, 4, 48), s["emission"]))
    have = {ch: (nl, rows) for ch, nl, rows in conts}
    for ch in [c for c in LAW_CHANNELS if c in xs]:
        v = emission[ch][1]
        check((v is not None) == (ch in have), "%s channel %d: %s secondary-energy block, %s in "
              "the file" % (tag, ch, "a" if v is not None else "no",
                            "a spectrum" if ch in have else "none"))
        mt, ref = continuum_means(ev, ch)
        nl = have[ch][0] if ch in have else 0
        check((ref is not None) == (nl >= 1), "%s channel %d: %s in the evaluation, %s in the "
              "file" % (tag, ch, "angles" if ref is not None else "no angles",
                        "a law" if nl >= 1 else "none"))
        if ch not in have or v is None:
            continue
        rows = have[ch][1]
        quant = rows[:, 1:2 + NQUANT]
        check(np.all(np.diff(quant, axis=1) >= 0) and np.all(quant[:, 0] >= 0),
              "%s channel %d: quantiles increasing" % (tag, ch))
        check_quantiles(tag, ch, ev, rows[:, 0], quant)
        edges = quant[:, [PROBS.index(b / nb) for b in range(nb + 1)]]
        for e, ed in zip(rows[:, 0], edges):
            # the set's row at this energy (the first of those its single precision makes
            # equal), else the two about it
            same = np.nonzero(v[:, 0] == e)[0]
            if len(same):
                lo, top_lo, top_hi = v[same[0], 1], v[same[0], 2], v[same[0], 2]
            else:
                j = np.searchsorted(v[:, 0], e)
                if j == 0 or j >= len(v):
                    check(False, "%s channel %d: %.6g GeV outside the set's block" % (tag, ch, e))
                    continue
                lo = min(v[j - 1, 1], v[j, 1])
                top_lo, top_hi = min(v[j - 1, 2], v[j, 2]), max(v[j - 1, 2], v[j, 2])
            # (the last quantile is where the density ends, at or below the block's limit)
            check(ed[0] >= lo * (1 - TOL_EDGE) and ed[-1] <= top_hi * (1 + TOL_EDGE),
                  "%s channel %d at %.6g GeV: quantiles %.6g..%.6g GeV, the set's E' from %.6g to "
                  "%.6g..%.6g GeV" % (tag, ch, e, ed[0], ed[-1], lo, top_lo, top_hi))
        if nl < 1:
            continue
        c = rows[:, 2 + NQUANT:].reshape(len(rows), nb, nl)
        f = 0.5 + c @ pl[1:nl + 1]
        worst = f.min() / 0.5
        WORST["band density"] = min(WORST["band density"], worst)
        check(worst >= -TOL_LAW_DENSITY, "%s channel %d: band density down to %.3g of the isotropic one"
              % (tag, ch, worst))
        if ref is None:
            continue
        mean = 2.0 / 3.0 * c[:, :, 0].mean(axis=1)
        worst = 0.0
        for e, m in zip(rows[:, 0], mean):
            r = against(e, *ref)
            check(r is not None, "%s channel %d: %.6g GeV outside the evaluation's energies" % (tag, ch, e))
            if r is None:
                continue
            dev = max(r[0] - m, m - r[1], 0.0)
            worst = max(worst, dev)
            check(dev < TOL_CONT_MEAN, "%s channel %d at %.6g GeV: mean cosine %.5f, the "
                  "evaluation's %.5f..%.5f" % (tag, ch, e, m, r[0], r[1]))
        CONT_MEANS[(key, mt)] = worst
        # a laboratory angle-energy law (MF6 LAW 7): each band's mean cosine at the evaluation's
        # own incident energies against the law's over the band's secondary energies
        recs = law7_records(ev, mt) if ev.form == "ENDF-6" and ev.has(6, mt) else None
        for e_ev, mrows in recs or []:
            same = np.nonzero(np.abs(rows[:, 0] * 1e9 / e_ev - 1) < 1e-6)[0]
            if not len(same):
                continue
            i = same[0]
            for b in range(nb):
                want = law7_band_mean(mrows, edges[i, b] * 1e9, edges[i, b + 1] * 1e9)
                dev = abs(2.0 / 3.0 * c[i, b, 0] - want)
                WORST["LAW 7 band mean"] = max(WORST.get("LAW 7 band mean", 0.0), dev)
                check(dev < TOL_CONT_MEAN, "%s channel %d at %.6g GeV band %d: mean cosine %.5f, "
                      "the evaluation's %.5f" % (tag, ch, rows[i, 0], b, 2.0 / 3.0 * c[i, b, 0],
                                                 want))


def continuum_spectrum(ev, ch):
    """The library's neutron spectrum of the first reaction of continuum channel ch that has one
    (distributions.Spectrum), or None; for a one-particle channel its particle's MF6 spectrum."""
    if ch in CHARGED or ch - SECOND in PAIRED:
        mt, zap = CHARGED[ch] if ch in CHARGED else PAIRED[ch - SECOND]
        if ev.has(6, mt):
            sp = [p.spectrum for p in ev.products(mt) if p.zap == zap and p.spectrum is not None]
            if sp:
                return sp[0]
        return None
    mts = {47: (91, 4), 53: (28,), 49: (22,), 56: (32,), 57: (33,), 58: (34,), 4: (16,),
           48: (17,),
           **{c: (mt,) for c, mt in MULTI.items()}}[ch]
    for mt in mts:
        if ev.has(6, mt):
            sp = [p.spectrum for p in ev.products(mt) if p.zap == 1 and p.spectrum is not None]
            if sp:
                return sp[0]
            ps = [p.phase for p in ev.products(mt) if p.zap == 1 and p.phase is not None]
            if ps and ch in MULTI:
                # the N-body phase space (MF6 LAW 6) as the library takes it
                q = ev.mf3(mt).c2
                return distributions.phase_space(ev.awr, q, ps[0][0], ps[0][1],
                                                 max(-q * (ev.awr + 1.0) / ev.awr, 1e-5))
        if ev.has(5, mt):
            return ev.spectrum(mt)
    return None


def check_quantiles(tag, ch, ev, energies, quant):
    """The quantiles stored at each of the spectrum's own incident energies against its
    cumulative distribution there."""
    sp = continuum_spectrum(ev, ch)
    check(sp is not None, "%s channel %d: quantiles but no spectrum in the evaluation" % (tag, ch))
    if sp is None:
        return
    probs = np.array(PROBS)
    seen = set()
    for e, (x, p) in zip(sp.e, sp.tables):
        # (tables whose energies single precision makes equal: the first is stored)
        e32 = float(np.float32(e * 1e-9))
        j = np.nonzero(energies == e32)[0]
        if len(j) == 0 or len(x) < 2 or e32 in seen:
            continue
        seen.add(e32)
        x, p = np.asarray(x, dtype=float), np.asarray(p, dtype=float)
        seg = 0.5 * (p[1:] + p[:-1]) * np.diff(x)
        cum = np.concatenate([[0.0], np.cumsum(seg)]) / seg.sum()
        q = quant[j[0]] * 1e9
        # the cumulative probability at q: the interval's start plus the density's integral
        i = np.clip(np.searchsorted(x, q, side="right") - 1, 0, len(x) - 2)
        width = np.diff(x)[i]
        h = np.clip(q - x[i], 0.0, width)
        # (a doubled energy of the table, a step of the density, is an interval of no width and
        # no probability: Zn-64's spectra end on one, where a quantile at the end fell)
        slope = np.divide(p[i + 1] - p[i], width, out=np.zeros(len(i)), where=width > 0)
        f = cum[i] + (p[i] * h + 0.5 * slope * h * h) / seg.sum()
        f = np.where(q >= x[-1], 1.0, np.where(q <= x[0], 0.0, f))
        dev = np.max(np.abs(f - probs))
        WORST["quantile"] = max(WORST.get("quantile", 0.0), dev)
        check(dev < TOL_QUANTILE, "%s channel %d at %.6g eV: cumulative probability at the "
              "quantiles off by %.3g" % (tag, ch, e, dev))


def continuum_means(ev, ch):
    """(MT, the evaluation's energy-integrated mean cosines) of the first reaction of continuum
    channel ch whose neutron has an angular law, (None, None) without: from its MF6 records, or
    the processed file's laws."""
    mts = {47: (91, 4), 53: (28,), 49: (22,), 56: (32,), 57: (33,), 58: (34,), 4: (16,),
           48: (17,)}[ch]
    for mt in mts:
        ref = None
        if ev.form == "ENDF-6" and ev.has(6, mt):
            ref = mf6_neutron_means(ev, mt)
        elif ev.form != "ENDF-6" and ev.has(6, mt):
            sp = [p.spectrum for p in ev.products(mt) if p.zap == 1 and p.spectrum is not None]
            ref = spectrum_means(sp[0]) if sp else None
        if ref is not None:
            return mt, ref
    return None, None


# the continuum laws whose mean cosine must be among those compared (O-16, Fe-56's laboratory
# Legendre law, the model calculations of Mn-55 and Ni-58)
MEANS_REQUIRED = [((8, 16), 91), ((26, 56), 91), ((25, 55), 91), ((28, 58), 91)]
CONT_MEANS = {}


# the set's total at the evaluation's own points: the thinning tolerance of each channel (1e-3)
# and the broadened sections' linear interpolation between the points the kernel computes
TOL_NODE = 1.5e-3
NODE_FROM_EV = 1e4  # the points compared lie above this and above every resonance range
KT293 = 8.617333e-5 * 293.0  # eV


def check_nodes(tag, s, ev, text):
    """The set's total at the evaluation's own tabulated energies of MT1 (or, where it gives no
    MT1, of its partial reactions), the sum of the partial reactions the set takes (the
    evaluation's non-redundant reactions less those its header names as left out), each by its
    own interpolation law, above every range of resonance parameters (there the
    tabulation is the whole section): within TOL_NODE of the evaluation there, as it is (0 K)
    or Doppler-broadened to the set's 293 K by the exact kernel (the structured points of an
    evaluation in ENDF-6 form are broadened, the rest and a processed file's are not).  Points
    within the Doppler kernel's window of a step (a doubled energy) or of a resonance range are
    passed over.  Returns the largest deviation."""
    import doppler  # noqa: E402
    import process  # noqa: E402
    import resonance  # noqa: E402
    if ev.form != "ENDF-6":
        return 0.0  # a processed file's sections come on one grid of its own, not compared here
    left = {int(m) for m in re.findall(r"MT(\d+)", re.search(r"\* Left out \(largest share[^\n]*",
                                                               text).group(0))}
    mts = [mt for mt in process.reaction_list(ev) if mt not in left]
    x = np.asarray(ev.mf3(1).x if ev.has(3, 1) else
                   np.concatenate([ev.mf3(mt).x for mt in mts]), dtype=float)
    x = np.unique(x)
    y = sum(ev.mf3(mt)(x) for mt in mts)
    if ev.has(3, 1) and 2 in mts and np.any(process.elastic_is_total(
            ev.mf3(2)(x), ev.mf3(1)(x), y - ev.mf3(2)(x))[x > NODE_FROM_EV]):
        # an elastic section given as the total (Ar-40): the set takes the total less the
        # non-elastic where the sum exceeds the total by 5 %, a rule that goes on and off from
        # point to point between the tabulated ones where the non-elastic share is near 5 %
        return 0.0
    # the steps of any of the sections (a doubled energy)
    steps = np.unique(np.concatenate(
        [t.x[:-1][np.diff(t.x) == 0] for t in [ev.mf3(mt) for mt in mts] +
         ([ev.mf3(1)] if ev.has(3, 1) else [])]))
    ranges, _ = resonance.read_mf2(ev)
    low = max([NODE_FROM_EV] + [r.eh for r in ranges])
    # (a point's Doppler window clear of the resonance ranges, whose sections MF3 lacks, and of
    # the steps, of which the reference, on distinct energies, takes one side)
    alpha = ev.awr / KT293
    z = np.sqrt(alpha * x)
    zs = np.sqrt(alpha * steps)
    j = np.searchsorted(zs, z)
    near = np.zeros(len(x), dtype=bool)
    for k in (j - 1, j):
        ok = (k >= 0) & (k < len(zs))
        near[ok] |= np.abs(z[ok] - zs[k[ok]]) <= doppler.ZMAX
    pick = (z - doppler.ZMAX > np.sqrt(alpha * low)) & (x <= 2e7) & ~near
    check(pick.sum() >= 10, "%s: %d tabulated points of the total compared" % (tag, pick.sum()))
    if not pick.any():
        return 0.0
    e, ref = x[pick], y[pick]
    tot = s["xs"][1]
    have = np.interp(e * 1e-9, tot[:, 0], tot[:, 1])
    dev = np.abs(have - ref) / np.maximum(ref, 1e-30)
    if ev.form == "ENDF-6":
        ze = np.sqrt(alpha * e)
        inside = (ze - doppler.ZMAX >= z[0]) & (ze + doppler.ZMAX <= z[-1])
        hot = ref.copy()
        hot[inside] = doppler.broaden_at(z, y[:, None], ze[inside])[:, 0]
        dev = np.minimum(dev, np.abs(have - hot) / np.maximum(hot, 1e-30))
    k = int(np.argmax(dev))
    check(dev[k] <= TOL_NODE, "%s: total %.5g b at the evaluation's point %.6g eV, the evaluation "
          "%.5g b (%d points compared, %d beyond %.3g)"
          % (tag, have[k], e[k], ref[k], len(e), int(np.sum(dev > TOL_NODE)), TOL_NODE))
    return float(dev[k])


# The light nuclei (ZA 1001 1H, 1002 2H, 1003 3H, 2003 3He, 2004 4He) that a point-wise channel
# makes in the program: the particles it lists (1 a neutron) and its residual where that is one
# of them; a level channel none (the residual is the target), or, where the level is marked as
# breaking up, lithium's two products (6Li d + alpha, 7Li t + alpha) and the others' the
# particles of the reaction MT = LR its mark -LR names (BREAKUP_LR) with the residual where that
# is a light nucleus.
LIGHT = (1001, 1002, 1003, 2003, 2004)
LISTED = {4: (1, 1), 48: (1, 1, 1), 49: (1, 2004), 51: (1, 1, 2004), 52: (1, 1, 1, 2004), 53: (1, 1001),
          56: (1, 1002), 57: (1, 1003), 58: (1, 2003), 62: (1, 1, 1001), 64: (1001,), 65: (1002,),
          66: (1003,), 67: (2003,), 68: (2004,), 69: (2004, 2004), 71: (1001, 1001),
          72: (1001, 2004), 75: (1001, 1002), 76: (1001, 1003)}
BREAKUP_PRODUCTS = {30060: (1002, 2004), 30070: (1003, 2004)}
BREAKUP_LR = {22: (2004,), 23: (2004, 2004, 2004), 24: (1, 2004), 25: (1, 1, 2004), 28: (1001,),
              29: (2004, 2004), 30: (1, 2004, 2004), 32: (1002,), 33: (1003,), 34: (2003,),
              35: (1002, 2004, 2004), 36: (1003, 2004, 2004)}
BE8 = 4008  # a 8Be residue, two alphas
LIGHT_ELEMENTS = (3, 4, 5, 7)  # the elements whose light-nucleus production is checked
# the particles other than neutrons that the reactions (MT) emit by their definitions, for an
# evaluation that gives a reaction no MF6 products; the residual follows from the balance
EMITTED = {22: (2004,), 28: (1001,), 32: (1002,), 33: (1003,), 34: (2003,), 103: (1001,),
           104: (1002,), 105: (1003,), 106: (2003,), 107: (2004,), 108: (2004, 2004),
           111: (1001, 1001), 112: (1001, 2004), 115: (1001, 1002), 116: (1001, 1003)}
EMITTED.update({mt: EMITTED[103 + (mt - 600) // 50] for mt in range(600, 850)})
# the neutrons of the reactions with neutrons out (their number), for the balance
NEUTRONS = {16: 2, 17: 3, 22: 1, 28: 1, 32: 1, 33: 1, 34: 1}
# the light-nucleus production against the evaluation's, per band of incident energy
GAS_BANDS = np.geomspace(1e-5, 2e7, 31)
TOL_GAS = 5e-3


def file_production(s):
    """{ZA: (energies eV, production b)} of the light nuclei the set's channels make."""
    za = s["za"]
    z, a = za // 10000, (za % 10000) // 10
    target = z * 1000 + a
    parts = {}
    for ch, tab in s["xs"].items():
        made = ()
        if ch in LISTED:
            rest = target + 1 - sum(LISTED[ch])
            made = tuple(p for p in LISTED[ch] if p != 1) + (
                (rest,) if rest in LIGHT else (2004, 2004) if rest == BE8 else ())
        elif 7 <= ch <= 46:
            rows = s["inelastic"]
            j = ch - 5
            if j <= len(rows) and rows[j - 1][1] < -1.5:
                lr = int(round(-rows[j - 1][1]))
                if za in BREAKUP_PRODUCTS:
                    made = BREAKUP_PRODUCTS[za]
                elif za != 60120 and lr in BREAKUP_LR:
                    # (carbon-12's three alphas are its own model's, in the continuum's count)
                    parts_lr = BREAKUP_LR[lr]
                    rest = target - sum(p for p in parts_lr if p != 1)
                    made = tuple(p for p in parts_lr if p != 1) + ((rest,) if rest in LIGHT else ())
        for p in made:
            parts.setdefault(p, []).append((tab[:, 0] * 1e9, tab[:, 1]))
    out = {}
    for p, tabs in parts.items():
        e = np.unique(np.concatenate([t[0] for t in tabs]))
        out[p] = (e, sum(np.interp(e, t[0], t[1], left=0.0, right=0.0) for t in tabs))
    return out


def evaluation_production(ev, za):
    """{ZA: (energies eV, production b)} of the evaluation: MT203-207 where it gives them (the
    alphas of 7Li's capture, through 8Li's decay, left out), else the sum over its reactions of
    their MF6 yields of the light nuclei times their cross sections."""
    def dense(t):
        # the table under its own interpolation laws, on its points and a fine grid
        x = np.unique(np.concatenate([np.asarray(t.x, dtype=float), np.geomspace(1e-5, 2e7, 4001)]))
        return x[(x >= t.x[0]) & (x <= t.x[-1])]
    out = {}
    for p, mt in zip(LIGHT, (203, 204, 205, 206, 207)):
        if ev.has(3, mt):
            t = ev.mf3(mt)
            x = dense(t)
            v = np.array(t(x), dtype=float)
            if p == 2004 and za == 30070 and ev.has(3, 102):
                v = v - 2.0 * np.array(ev.mf3(102)(x), dtype=float)
            out[p] = (x, v)
    if out:
        return out
    parts = {}
    if za // 10000 == 3:
        # lithium: its reactions' MF6 yields
        for mt in sorted(m for m in range(4, 200) if ev.has(6, m) and ev.has(3, m)):
            t = ev.mf3(mt)
            x = dense(t)
            for pr in ev.products(mt):
                if pr.zap in LIGHT:
                    y = np.atleast_1d(pr.yld(x))
                    parts.setdefault(pr.zap, []).append((x, np.array(t(x), dtype=float) * y))
    else:
        # every reaction that emits a particle (a lumped one where its levels MT600.. are not
        # given): the light nuclei of its MF6 products with their yields, else those its
        # definition names, and the residual the balance leaves (a 8Be two alphas) where it is a
        # light nucleus
        z, a = za // 10000, (za % 10000) // 10
        for mt in sorted(set(NEUTRONS) | set(EMITTED)):
            if not ev.has(3, mt):
                continue
            if 103 <= mt <= 107 and any(ev.has(3, m) for m in range(600 + 50 * (mt - 103),
                                                                   650 + 50 * (mt - 103))):
                continue
            t = ev.mf3(mt)
            x = dense(t)
            sig = np.array(t(x), dtype=float)
            got = [(pr.zap, float(np.atleast_1d(pr.yld(x[-1:]))[0]), pr) for pr in ev.products(mt)
                   if ev.has(6, mt)] if ev.has(6, mt) else []
            if not got:
                got = [(1, NEUTRONS.get(mt, 0), None)] + [(p, 1.0, None)
                                                          for p in EMITTED.get(mt, ())]
            rest_a = a + 1 - sum(y * (p % 1000) for p, y, _ in got if p > 0)
            rest_z = z - sum(y * (p // 1000) for p, y, _ in got if p > 0)
            for p, y, pr in got:
                if p in LIGHT:
                    yy = np.atleast_1d(pr.yld(x)) if pr is not None else y
                    parts.setdefault(p, []).append((x, sig * yy))
            rest = int(round(rest_z)) * 1000 + int(round(rest_a))
            if rest in LIGHT:
                parts.setdefault(rest, []).append((x, sig))
            elif rest == BE8:
                parts.setdefault(2004, []).append((x, 2.0 * sig))
        # the levels whose break-up flag LR names their particles (those of reaction MT = LR)
        if za != 60120:
            for mt in range(51, 91):
                if not ev.has(3, mt) or ev.has(6, mt):
                    continue
                t = ev.mf3(mt)
                if t.l2 not in BREAKUP_LR:
                    continue
                x = dense(t)
                sig = np.array(t(x), dtype=float)
                made = [p for p in BREAKUP_LR[t.l2] if p != 1]
                rest = z * 1000 + a - sum(made)
                for p in made + ([rest] if rest in LIGHT else []):
                    parts.setdefault(p, []).append((x, sig))
    for p, tabs in parts.items():
        e = np.unique(np.concatenate([t[0] for t in tabs]))
        out[p] = (e, sum(np.interp(e, t[0], t[1], left=0.0, right=0.0) for t in tabs))
    return out


def band_integrals(tab, bands):
    """The integral of the table (linear between its points, 0 outside) over each band (eV b)."""
    e, v = tab
    x = np.unique(np.concatenate([e, bands]))
    x = x[(x >= bands[0]) & (x <= bands[-1])]
    y = np.interp(x, e, v, left=0.0, right=0.0)
    cum = np.concatenate([[0.0], np.cumsum(0.5 * (y[1:] + y[:-1]) * np.diff(x))])
    c = np.interp(bands, x, cum)
    return np.diff(c)


def check_light_nuclei(key, s, ev):
    """Lithium's light-nucleus production of the set (sum over its channels of the nuclei each
    makes times its cross section) against the evaluation's, in each band of GAS_BANDS where
    either is above 1e-6 of the band's largest, within TOL_GAS."""
    za = s["za"]
    tag = "%d-293" % za
    mine, ref = file_production(s), evaluation_production(ev, za)
    check(set(ref) <= set(mine) | {p for p, t in ref.items() if not np.any(t[1] > 0)},
          "%s: light nuclei of the evaluation %s, of the file %s" % (tag, sorted(ref), sorted(mine)))
    for p in sorted(ref):
        if p not in mine:
            continue
        a, b = band_integrals(mine[p], GAS_BANDS), band_integrals(ref[p], GAS_BANDS)
        big = max(a.max(), b.max())
        for lo, hi, x, y in zip(GAS_BANDS[:-1], GAS_BANDS[1:], a, b):
            if max(x, y) < 1e-6 * big:
                continue
            dev = x / y - 1.0 if y > 0 else float("inf")
            WORST["light nuclei"] = max(WORST.get("light nuclei", 0.0), abs(dev))
            check(abs(dev) < TOL_GAS, "%s: %d made %.5g eV b in %.4g..%.4g eV, the evaluation %.5g "
                  "(%+.3g)" % (tag, p, x, lo, hi, y, dev))
        print("%s: %d made at 14.1 MeV %.4g b, the evaluation %.4g b" % (
            tag, p, np.interp(14.1e6, *mine[p]), np.interp(14.1e6, *ref[p])))


# The capture photons of the photon tables ("ZA-293.pwg", channel 6) against the library's own
# photon production of the nuclide's medium, per capture, in every group below 1 MeV where
# capture is the whole non-elastic probability (the library's photons there are capture's):
# the point-wise photons per capture, averaged over 8 energies evenly in ln E within the group,
# in the library's photon groups; summed over those groups, the photons of 1.95-9.87 MeV (the
# groups of 2-10 MeV) within TOL_CAPTURE_PHOTONS and those above 8.06 MeV (where the library
# has at least 0.005 per capture on average) within TOL_CAPTURE_TOP.  Measured within 0.2 % and
# within 6.1 % (iron-56 1.061, iron-58 1.057, whose MF15 spectra change fast between 1 and
# 10 keV, where the library weights a group's spectra by its capture rate, not evenly in ln E).  The tables' continuum means once
# took equal weights for unequal quantile intervals and scaled the photons down to 0.78-0.94
# (2-10 MeV), and the sum of two histogram spectra fell from the narrow last bin of the one to
# 0 only at the other's last point (iron-56 1.22, chromium-52 1.62 above 8 MeV).
TOL_CAPTURE_PHOTONS = 1e-2
TOL_CAPTURE_TOP = 0.07


def read_photon_tables(path):
    """{channel: (line energies GeV, rows)} and the continuum's probabilities of a .pwg file
    (layout 2: its anisotropic lines' index record, when it has any, and their coefficients at
    the end of each row, which the rows here leave out)."""
    r = records(path)
    _, _, nch, nq, layout = struct.unpack("<5i", r[0])
    check(layout == 2, "%s: layout %d" % (path, layout))
    probs = np.frombuffer(r[1], "<f4").astype(float)
    out, k = {}, 2
    for _ in range(nch):
        ch, ne, nl, na, nc = struct.unpack("<5i", r[k])
        k += 1
        if na > 0:
            k += 1
        lines = np.zeros(0)
        if nl > 0:
            lines = np.frombuffer(r[k], "<f4").astype(float)
            k += 1
        rows = np.array([np.frombuffer(r[k + i], "<f4").astype(float) for i in range(ne)])
        k += ne
        check(rows.shape == (ne, 2 + nl + nq + 1 + na * nc), "%s channel %d: row lengths"
              % (path, ch))
        out[ch] = (lines, rows[:, :2 + nl + nq + 1])
    return out, probs


def photons_per_capture(lines, rows, probs, e, gl, gh):
    """The table's photons per capture at incident energy e (GeV) in the photon groups [gl, gh)
    as the program draws them: the rows about e interpolated linearly, the lines at their
    energies, the continuum uniform between its quantiles."""
    er = rows[:, 0]
    i = int(np.clip(np.searchsorted(er, e) - 1, 0, max(len(er) - 2, 0)))
    j = min(i + 1, len(er) - 1)
    t = float(np.clip((e - er[i]) / (er[j] - er[i]), 0.0, 1.0)) if j > i else 0.0
    nl = len(lines)
    r = (1 - t) * rows[i] + t * rows[j]
    out = np.zeros(len(gl))
    for eg, y in zip(lines, r[1:1 + nl]):
        out[(eg >= gl) & (eg < gh)] += y
    y0, y1 = rows[i][1 + nl], rows[j][1 + nl]
    if r[1 + nl] > 0:
        tq = t if y0 > 0 and y1 > 0 else (1.0 if y1 > 0 else 0.0)
        q = (1 - tq) * rows[i][2 + nl:] + tq * rows[j][2 + nl:]
        for a, b, w in zip(q[:-1], q[1:], np.diff(probs)):
            if b > a:
                inside = np.clip(np.minimum(b, gh) - np.maximum(a, gl), 0, None)
                out += r[1 + nl] * w * inside / (b - a)
            else:
                out[(a >= gl) & (a < gh)] += r[1 + nl] * w
    return out


def check_capture_photons(tag, path, m, edges, gedges, reals):
    if not os.path.exists(path):
        return
    tabs, probs = read_photon_tables(path)
    if 6 not in tabs:
        return
    lines, rows = tabs[6]
    gl, gh = gedges[1:], gedges[:-1]
    band = (gl >= 1.9e-3) & (gl < 9.8e-3)
    top = (gl >= 8.0e-3) & (gl < 9.8e-3)
    gam = reals[m.ptr["gag"] + m.off + 1:m.ptr["gag"] + m.off + 261].astype(np.float64)
    s = np.zeros(4)
    n = 0
    for g in range(len(edges) - 1):
        pc, pn = m.partials[g, 3], m.partials[g, 0]
        if edges[g] > 1e-3 or not (pc > 0 and pc >= 0.999 * pn):
            continue
        base = m.ptr["n2g"] + m.off + g * m.ngrpg
        lib = gam[g] * reals[base + 1:base + m.ngrpg + 1].astype(np.float64) / pc
        xs = np.geomspace(edges[g + 1], edges[g], 10)[1:-1]
        pw = sum(photons_per_capture(lines, rows, probs, x, gl, gh) for x in xs) / len(xs)
        s += [pw[band].sum(), lib[band].sum(), pw[top].sum(), lib[top].sum()]
        n += 1
    if n == 0:
        return
    r = s[0] / s[1]
    WORST["capture photons"] = max(WORST.get("capture photons", 0.0), abs(r - 1))
    check(abs(r - 1) <= TOL_CAPTURE_PHOTONS, "%s: capture photons of 2-10 MeV %.4f of the "
          "library's per capture (%d groups below 1 MeV)" % (tag, r, n))
    if s[3] > 0.005 * n:
        rt = s[2] / s[3]
        WORST["capture photons above 8 MeV"] = max(WORST.get("capture photons above 8 MeV", 0.0),
                                                   abs(rt - 1))
        check(abs(rt - 1) <= TOL_CAPTURE_TOP, "%s: capture photons above 8 MeV %.4f of the "
              "library's per capture" % (tag, rt))


# The photon tables "ZA-293.pwg": the photon energy per collision of the (n,2n) and continuum
# channels, where their reactions' own photons make them (no share of a summed reaction's), at
# the rows and at the geometric middle of each two neighbouring rows from 10 MeV up where they
# carry at least PHOTON_FLOOR (lines, and the continuum's mean between its quantiles), against the
# evaluation's (the reaction's yields times their mean energies) there; a table that put each
# row's cell average at the row was 4 % low for Fe-57's (n,2n) at 14 MeV, and rows not refined
# where a yield and a mean energy change together gave Cu-65's (n,2n) 0.87 of the evaluation's at
# 12.3 MeV (the files' worst is now 1.6 %)
TOL_PHOTON_ENERGY = 0.03
# (where they carry less, just above the (n,2n) thresholds, the yields rise too steeply for the
# rows' linear interpolation: up to 15 % off at 0.05 MeV)
PHOTON_FLOOR = 0.5e6  # eV
PHOTON_CHANNELS = {4: 16, 47: 91}
PHOTONS_COMPARED = []


def photon_energies(path):
    """{channel: (row energies GeV, photon energy per collision GeV at each row)} of a .pwg."""
    tabs, probs = read_photon_tables(path)
    out = {}
    for ch, (lines, rows) in tabs.items():
        nl = len(lines)
        q = rows[:, nl + 2:]
        cont = rows[:, nl + 1] * np.sum(np.diff(probs) * 0.5 * (q[:, 1:] + q[:, :-1]), axis=1)
        out[ch] = (rows[:, 0], rows[:, 1:nl + 1] @ lines + cont)
    return out


def check_photon_energy(key, ev, path, text):
    if not os.path.exists(path):
        return
    tables = photon_energies(path)
    shared = " ".join(re.findall(r"photons shared over MT([0-9,]+)", text)).replace(",", " ")
    for ch, mt in PHOTON_CHANNELS.items():
        if ch not in tables or str(mt) in shared.split():
            continue
        es, en = tables[ch]
        # at the rows themselves and at the middle of each two neighbours
        at = [(a, a, b, ya, yb) for a, b, ya, yb in zip(es[:-1], es[1:], en[:-1], en[1:])] + \
             [(math.sqrt(a * b), a, b, ya, yb)
              for a, b, ya, yb in zip(es[:-1], es[1:], en[:-1], en[1:])]
        for e, a, b, ya, yb in at:
            if a < 0.01 or b > 0.02:
                continue
            ref = gpl.photon_energy(ev, mt, e * 1e9)
            if ref is None or ref < PHOTON_FLOOR:
                continue
            got = (ya + (e - a) / (b - a) * (yb - ya)) * 1e9
            PHOTONS_COMPARED.append((key, ch))
            check(abs(got / ref - 1) <= TOL_PHOTON_ENERGY,
                  "%d-%d channel %d: photon energy %.5g MeV at %.4g MeV, the evaluation's %.5g"
                  % (key + (ch, got * 1e-6, e * 1e3, ref * 1e-6)))
            WORST["photon energy"] = max(WORST.get("photon energy", 0.0), abs(got / ref - 1))


def products_read_once(ev):
    """The evaluation ev with each reaction's products (MF6, or the processed file's) read once:
    the checks ask for one reaction's products at every row of its tables, and reading the
    section anew each time took most of the check's time."""
    read, kept = ev.products, {}

    def products(mt):
        if mt not in kept:
            kept[mt] = read(mt)
        return kept[mt]
    ev.products = products
    return ev


def check_files():
    import check_neuxsc as cn  # noqa: E402  (the library's reader; reads the same two arguments)
    import generate  # noqa: E402
    import process  # noqa: E402
    edges, gedges, _, _, media, ints, reals = cn.load(os.path.join(DATA_DIR, "neuxsc.bin"))
    by_name = {m.name: m for m in media}
    FAILS.extend(cn.FAILS)
    on_disk = sorted(f for f in os.listdir(DATA_DIR) if f.endswith("-293.pwx"))
    want = sorted("%d-293.pwx" % (z * 10000 + a * 10) for (z, a), _ in FILES)
    check(on_disk == want, "the point-wise files: %s" % sorted(set(on_disk) ^ set(want)))
    with tempfile.TemporaryDirectory() as tmp:
        files, _, _ = generate.unpack(tmp)
        for key, word in FILES:
            path = os.path.join(DATA_DIR, "%d-293.pwx" % (key[0] * 10000 + key[1] * 10))
            if not os.path.exists(path):
                continue
            s = read_set(path)
            ev = products_read_once(process.open_evaluation(files[key]))
            m = by_name[generate.nuclide_name(*key)]
            sigt = cn.vec(m, reals, "xst")
            lib = (m, sigt, m.partials[:, 3] * sigt, edges)
            check_file(key, word, s, ev, open(path + ".txt").read(), lib)
            WORST["node"] = max(WORST.get("node", 0.0),
                                check_nodes("%d-293" % (key[0] * 10000 + key[1] * 10), s, ev,
                                            open(path + ".txt").read()))
            check_laws(key, s, ev, path[:-4] + ".pwa")
            if key[0] in LIGHT_ELEMENTS:
                check_light_nuclei(key, s, ev)
            check_capture_photons("%d-293" % (key[0] * 10000 + key[1] * 10), path[:-4] + ".pwg",
                                  m, edges, gedges, reals)
            check_photon_energy(key, ev, path[:-4] + ".pwg", open(path + ".txt").read())
    print("point-wise files: %d; largest deviations from the library's groups: total %.3g, "
          "capture %.3g; elastic mean cosine off the evaluations' by %.3g, lowest density %.3g of "
          "the isotropic one" % (len(on_disk), WORST["total"], WORST["capture"],
                                 WORST["mean cosine"], WORST["density"]))
    cm = max(CONT_MEANS.items(), key=lambda kv: kv[1]) if CONT_MEANS else (((0, 0), 0), 0.0)
    print("angular laws: lowest density %.3g (levels) and %.3g (bands) of the isotropic one; mean "
          "cosine off the evaluations' by %.3g (levels, Legendre), %.3g (levels, cells), %.3g "
          "(continua, %d laws; worst %d-%d MT%d); %s" % (
              WORST["level density"], WORST["band density"], WORST["level mean (Legendre)"],
              WORST["level mean (cells)"], cm[1], len(CONT_MEANS), cm[0][0][0], cm[0][0][1],
              cm[0][1], ", ".join("%d-%d MT%d %.3g" % (k + (mt, CONT_MEANS.get((k, mt), -1)))
                                  for k, mt in MEANS_REQUIRED)))
    print("laboratory angle-energy laws (LAW 7): the bands' mean cosine off the evaluations' by "
          "%.3g at most" % WORST.get("LAW 7 band mean", -1))
    check(WORST.get("LAW 7 band mean", -1) >= 0, "LAW 7 bands compared with the evaluations'")
    print("total at the evaluations' own points above their resonance ranges: off by %.3g at "
          "most" % WORST.get("node", -1))
    print("capture photons per capture below 1 MeV against the library's: 2-10 MeV off by %.3g, "
          "above 8 MeV by %.3g at most" % (WORST.get("capture photons", -1),
                                           WORST.get("capture photons above 8 MeV", -1)))
    check(WORST.get("capture photons", -1) >= 0, "capture photons compared with the library's")
    print("continuum spectra: the cumulative probability at the stored quantiles off the "
          "evaluations' by %.3g at most" % WORST.get("quantile", -1))
    check(WORST.get("quantile", -1) >= 0, "continuum quantiles compared with the evaluations'")
    print("photon tables: (n,2n) and continuum photon energy off the evaluations' by %.3g at "
          "most (%d comparisons, %d channels)" % (WORST.get("photon energy", -1),
                                                   len(PHOTONS_COMPARED), len(set(PHOTONS_COMPARED))))
    check(len(set(PHOTONS_COMPARED)) >= 10, "photon energies compared with the evaluations'")
    for k, mt in MEANS_REQUIRED:
        check((k, mt) in CONT_MEANS, "%d-%d MT%d: continuum mean cosine compared" % (k + (mt,)))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        check_builtin(tmp)
        check_argon(tmp)
    check_files()
    if FAILS:
        print("%d checks failed" % len(FAILS))
        sys.exit(1)
    print("point-wise data: all checks passed")


if __name__ == "__main__":
    main()
