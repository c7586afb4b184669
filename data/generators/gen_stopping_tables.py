#!/usr/bin/python3
"""Generates the compile-time stopping-power data of VORAN.

Writes
------
* src/records/sternheimer_data.hpp: the density-effect rows -13..104 (names, mean excitation
  energies, densities and the Sternheimer parameters) and the row index per atomic number.
* src/dedx/ziegler_data.hpp: the low-energy stopping coefficients of protons (A1..A12) and
  alpha particles (B1..B9) for the elements Z = 1..92 and the twelve known compounds, and the
  compounds' high-energy fits.

Sources (compressed copies in data/sources/stopping, see its README)
-------------------------------------------------------------------
* R.M. Sternheimer, M.J. Berger and S.M. Seltzer, Atomic Data and Nuclear Data Tables 30
  (1984) 261: density-effect parameters of the elements and compounds.
* H.H. Andersen and J.F. Ziegler, Hydrogen Stopping Powers and Ranges in All Elements,
  Pergamon 1977: proton coefficients A1..A12 of the elements.
* J.F. Ziegler, Helium Stopping Powers and Ranges in All Elemental Matter, Pergamon 1977:
  alpha coefficients B1..B9 of the elements (the solid-phase rows).
* ICRU Report 49 (1993) / NIST PSTAR and ASTAR: electronic stopping powers of protons
  (0.001-2 MeV) and alpha particles (0.001-10 MeV) in the known compounds.

Element rows are copied unchanged. The rows of the compounds are this program's own fits of
the same functional forms to the ICRU 49 tables (see fit_compound below); the rows of water
(protons complete, the alphas' compound fit) and of air (alpha coefficients, proton high-energy
fit) are fixed values that the fits keep and join continuously. Above 10 MeV the alpha rows of
the compounds other than air follow four times the compound's proton stopping at the same
velocity.

Density-effect rows: the names, the row layout and the twelve rows quoted with the program's
documentation are kept as given (oxygen at 0.0013315 g/cm3 with C = 10.7, aluminium at 2.6989
g/cm3); astatine, francium, californium, einsteinium and fermium have no density data (only I
and, where known, C).

Usage: /usr/bin/python3 data/generators/gen_stopping_tables.py   (needs python3-numpy, python3-scipy)
"""

import csv
import io
import lzma
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_setup  # noqa: E402  (numpy's kernels, chosen before numpy is imported)
import numpy as np  # noqa: E402
from scipy.optimize import brentq, least_squares  # noqa: E402

numpy_setup.require('gen_stopping_tables.py')

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(REPO, "data", "sources", "stopping")
OUT = os.path.join(REPO, "src", "dedx")
RECORDS = os.path.join(REPO, "src", "records")

AMU_GEV = 0.93149432
M_PROTON = 0.93827231       # GeV
M_ALPHA = 3.72738025692891  # GeV
TWO_ME_EV = 1021998.12      # twice the electron rest energy, eV
K_PER_ELECTRON = 0.0005099  # A6 per electron of the atom (table units)
TO_TABLE = 602.21367        # (MeV cm2/g) * A / TO_TABLE = eV / (1e15 atoms/cm2)


def read_csv(name):
    with lzma.open(os.path.join(SRC, name + ".xz"), "rt") as f:
        lines = [line for line in f if not line.startswith("#")]
    rows = list(csv.reader(io.StringIO("".join(lines))))
    return rows[0], rows[1:]


def sig6(x):
    """x rounded to 6 significant digits."""
    if x == 0:
        return 0.0
    return float(f"{x:.6g}")


# ---------------------------------------------------------------------------------------------
# Density-effect rows
# ---------------------------------------------------------------------------------------------

ELEMENT_NAMES = [
    "NITROGEN", "OXYGEN", "FLUORINE", "NEON", "SODIUM", "MAGNESIU", "ALUMINUM", "SILICON",
    "PHOSPHO", "SULFUR", "CHLORINE", "ARGON", "POTASSIU", "CALCIUM", "SCANDIUM", "TITANIUM",
    "VANADIUM", "CHROMIUM", "MANGANES", "IRON", "COBALT", "NICKEL", "COPPER", "ZINC", "GALLIUM",
    "GERMANIU", "ARSENIC", "SELENIUM", "BROMINE", "KRYPTON", "RUBIDIUM", "STRONTIU", "YTTRIUM",
    "ZIRCONIU", "NIOBIUM", "MOLYBDEN", "TECHNETI", "RUTHENIU", "RHODIUM", "PALLADIU", "SILVER",
    "CADMIUM", "INDIUM", "TIN", "ANTIMONY", "TELLURIU", "IODINE", "XENON", "CESIUM", "BARIUM",
    "LANTHANU", "CERIUM", "PRASEODY", "NEODYMIU", "PROMETHI", "SAMARIUM", "EUROPIUM", "GADOLINI",
    "TERBIUM", "DYSPROSI", "HOLMIUM", "ERBIUM", "THULIUM", "YTTERBIU", "LUTETIUM", "HAFNIUM",
    "TANTALUM", "TUNGSTEN", "RHENIUM", "OSMIUM", "IRIDIUM", "PLATINUM", "GOLD", "MERCURY",
    "THALLIUM", "LEAD", "BISMUTH", "POLONIUM", "ASTATINE", "RADON", "FRANCIUM", "RADIUM",
    "ACTINIUM", "THORIUM", "PROTACTI", "URANIUM", "NEPTUNIU", "PLUTONIU", "AMERICIU", "CURIUM",
    "BERKELIU", "CALIFORN", "EINSTEIN", "FERMIUM",
]

# Rows -12..-1: (name in the table, row of the compilation).
COMPOUND_ROWS = {
    -12: ("", "AIR"), -11: ("", "POLYETHYLENE"), -10: ("", "KAPTON"),
    -9: ("ADTISSUE", "ADIPOSE_TISSUE_ICRP"), -8: ("MUSCLEST", "MUSCLE_STRIATED_ICRU"),
    -7: ("MUSCLESK", "MUSCLE_SKELETAL_ICRP"), -6: ("BONECORT", "BONE_CORTICAL_ICRP"),
    -5: ("BONECOMP", "BONE_COMPACT_ICRU"), -4: ("PMMA", "PMMA"),
    -3: ("PLASCINT", "PLASTIC_SC_VINYLTOLUENE"), -2: ("POLYSTIR", "POLYSTYRENE"),
    -1: ("WATER", "WATER"),
}

# Rows without density data: I and C.
NO_DENSITY = {85: (825.0, 13.284), 87: (827.0, 7.0452), 98: (966.0, 0.0), 99: (980.0, 0.0),
              100: (994.0, 0.0)}

# Rows quoted with the program's documentation where they differ from the compilation's file.
KEPT = {11: {"rho": 0.0013315, "cbar": 10.7}, 16: {"rho": 2.6989}}

COLS = ["I_eV", "density_g_cm3", "Cbar", "X0", "X1", "a", "m", "delta0"]


def sternheimer_rows():
    head, rows = read_csv("sternheimer_1984_density_effect.csv")
    byname = {r[0]: dict(zip(head, r)) for r in rows}
    elem = {}
    for r in rows:
        d = dict(zip(head, r))
        z = int(d["Z"])
        if z > 0:
            elem.setdefault(z, []).append(d)
    out = {}

    def vals(d):
        return [float(d[c]) for c in COLS]

    for r in range(-13, 105):
        out[r] = ("", [0.0] * 8)
    for r, (name, src) in COMPOUND_ROWS.items():
        out[r] = (name, vals(byname[src]))
    out[1] = ("HYDROGEN", vals(byname["H_gas"]))
    out[2] = ("HYDROLIQ", vals(byname["H_liquid"]))
    out[3] = ("HELIUM", vals(elem[2][0]))
    out[4] = ("LITHIUM", vals(elem[3][0]))
    out[5] = ("BERYLLIU", vals(elem[4][0]))
    out[6] = ("BORON", vals(elem[5][0]))
    out[7] = ("CARBON", vals(byname["C_graphite_2.265"]))
    out[8] = ("GRAPCRYS", vals(byname["C_graphite_2.0"]))
    out[9] = ("GRAPHITE", vals(byname["C_graphite_1.7"]))
    for z in range(7, 101):
        name = ELEMENT_NAMES[z - 7]
        if z in NO_DENSITY:
            i, c = NO_DENSITY[z]
            out[z + 3] = (name, [i, 0.0, c, 0.0, 0.0, 0.0, 0.0, 0.0])
        else:
            assert len(elem[z]) == 1, z
            out[z + 3] = (name, vals(elem[z][0]))
    for row, kept in KEPT.items():
        v = out[row][1]
        if "rho" in kept:
            v[1] = kept["rho"]
        if "cbar" in kept:
            v[2] = kept["cbar"]
    return out


def indste():
    idx = [0, 2, 3, 4, 5, 6, 9]
    idx += [z + 3 for z in range(7, 101)]
    return idx


# ---------------------------------------------------------------------------------------------
# Element stopping coefficients
# ---------------------------------------------------------------------------------------------


def element_rows():
    _, hrows = read_csv("andersen_ziegler_1977_hydrogen.csv")
    a = {int(r[0]): [float(x) for x in r[1:]] for r in hrows}
    _, herows = read_csv("ziegler_1977_helium.csv")
    b = {int(r[0]): [float(x) for x in r[2:]] for r in herows if r[1] == "solid"}
    assert sorted(a) == list(range(1, 93)) and sorted(b) == list(range(1, 93))
    return a, b


# ---------------------------------------------------------------------------------------------
# Known compounds: compositions (the table of the input layer), atomic weights, and the rows
# kept fixed.
# ---------------------------------------------------------------------------------------------

WEIGHTS = {1: 1.00794, 6: 12.0107, 7: 14.0067, 8: 15.9994, 11: 22.98977, 12: 24.305,
           15: 30.973761, 16: 32.065, 17: 35.453, 18: 39.948, 19: 39.0983, 20: 40.078,
           26: 55.845, 30: 65.409}

# (name, row of ICRU 49 tables, atomic numbers, fractions: atom fractions, or mass fractions
# given negative) in the order of the known-compound table.
KNOWN = [
    ("WATER", "WATER", [1, 8], [2 / 3, 1 / 3]),
    ("POLYSTYR", "POLYSTYRENE", [1, 6], [0.5, 0.5]),
    ("PLASCINT", "PLASTIC_SC_VINYLTOLUENE", [1, 6], [0.52538, 0.47462]),
    ("PMMA", "PLEXIGLASS", [1, 6, 8], [0.5333333333333, 0.3333333333333, 0.1333333333333]),
    ("BONECOMP", "BONE_COMPACT_ICRU", [1, 6, 7, 8, 12, 15, 16, 20],
     [-0.063984, -0.278, -0.027, -0.410016, -0.002, -0.07, -0.002, -0.147]),
    ("BONECORT", "BONE_CORTICAL_ICRP", [1, 6, 7, 8, 12, 15, 16, 20, 30],
     [-0.047234, -0.14433, -0.04199, -0.446096, -0.0022, -0.10497, -0.00315, -0.20993,
      -0.0001]),
    ("MUSCLESK", "MUSCLE_SKELETAL_ICRP", [1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30],
     [-0.100637, -0.10783, -0.02768, -0.754773, -0.00075, -0.00019, -0.0018, -0.00241,
      -0.00079, -0.00302, -0.00003, -0.00004, -0.00005]),
    ("MUSCLEST", "MUSCLE_STRIATED_ICRU", [1, 6, 7, 8, 11, 12, 15, 16, 19],
     [-0.101997, -0.123, -0.035, -0.729003, -0.0008, -0.0002, -0.002, -0.005, -0.003]),
    ("ADTISSUE", "ADIPOSE_TISSUE_ICRP", [1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30],
     [-0.119477, -0.63724, -0.00797, -0.232333, -0.0005, -0.00002, -0.00016, -0.00073,
      -0.00119, -0.00032, -0.00002, -0.00002, -0.00002]),
    ("KAPTON", "KAPTON", [1, 6, 7, 8], [10 / 39, 22 / 39, 2 / 39, 5 / 39]),
    ("POLYETHY", "POLYETHYLENE", [1, 6], [2 / 3, 1 / 3]),
    ("AIR", "AIR", [6, 7, 8, 18],
     [-0.000124000124, -0.7552677552678, -0.2317812317812, -0.012827012827]),
]

# Fixed rows: water (protons: A1..A12 and the high-energy fit; alphas: the high-energy fit),
# air (alphas: B1..B9; protons: the high-energy fit).
WATER_A = [1.33829, 1.51405, 1315.77, 486.947, 0.00792322, 0.0016997, 13626.6, -9.68157,
           4.35222, -0.707555, 0.0499071, -0.0012975]
WATER_CP = [0.000170365, 0.000475092, 0.00172343, 0.00558128, 0.00164992, 0.00552657, 6.0051]
WATER_CA = [0.00115544, 0.00172292, 0.00824852, 0.0118632, 0.00681741, 0.0126417, 6.0051]
AIR_B = [2.10486, 0.536533, 55.2631, 2.99732, 3.44949, 3.76755, 0.418926, -0.089651,
         -0.00687961]
AIR_CP = [0.000396498, 0.000488615, 0.00327315, 0.0112573, 0.00350903, 0.0114262, 14.5475]


def composition(fracs, zs):
    if fracs[0] < 0:
        n = [-f / WEIGHTS[z] for f, z in zip(fracs, zs)]
    else:
        n = list(fracs)
    s = sum(n)
    n = [x / s for x in n]
    wa = sum(x * WEIGHTS[z] for x, z in zip(n, zs))
    zbar = sum(x * z for x, z in zip(n, zs))
    return n, wa, zbar


# ---------------------------------------------------------------------------------------------
# The functional forms (as the program evaluates them), in table units
# ---------------------------------------------------------------------------------------------


def kin(t_gev, m):
    eta2 = (2 * m + t_gev) * t_gev / (m * m)
    return eta2, eta2 / (1 + eta2)


def proton_s(a, cp, t):
    """Stopping of a proton of kinetic energy t (GeV), positive; cp None for an element."""
    e = 931494.32 * t / M_PROTON
    eta2, b2 = kin(t, M_PROTON)
    if e <= 10:
        return a[0] * math.sqrt(e)
    if e <= 1000:
        if cp is not None and t > cp[0]:
            c, d = (cp[2], cp[3]) if t < cp[1] else (cp[4], cp[5])
            return (c * math.log(1000 * t) + d) / b2
        return ziegler_p(a, e)
    f = math.log(e)
    p = sum(a[7 + i] * f ** i for i in range(5))
    return a[5] / b2 * (math.log(a[6] * eta2) - b2 - p)


def ziegler_p(a, e):
    slow = a[1] * e ** 0.45
    shigh = a[2] / e * math.log(1 + a[3] / e + a[4] * e)
    return slow * shigh / (slow + shigh)


def alpha_s(b, ca, t):
    tm = 1000 * t
    if t <= 0.01:
        s = 1.0
        if t < 1e-6:
            s = math.sqrt(t / 1e-6)
            tm = 0.001
        if ca is not None and t > ca[0]:
            _, b2 = kin(t, M_ALPHA)
            c, d = (ca[2], ca[3]) if t < ca[1] else (ca[4], ca[5])
            return (c * math.log(1000 * t) + d) / b2
        return s * ziegler_a(b, tm)
    return alpha_high(b, tm)


def ziegler_a(b, tm):
    slow = b[0] * (1000 * tm) ** b[1]
    shigh = b[2] / tm * math.log(1 + b[3] / tm + b[4] * tm)
    return slow * shigh / (slow + shigh)


def alpha_high(b, tm):
    e = math.log(1 / tm)
    return math.exp(b[5] + b[6] * e + b[7] * e * e + b[8] * e ** 3)


# ---------------------------------------------------------------------------------------------
# Fits
# ---------------------------------------------------------------------------------------------


def fit_low(form, pts, guess, anchor=None):
    """Least-squares fit of a low-energy form (4 or 5 parameters) to (x, S) points in log
    space; anchor (x, S) is a point the curve must pass through (heavy weight)."""
    xs = np.array([p[0] for p in pts])
    ss = np.array([p[1] for p in pts])

    lss = np.log(ss)

    def res(q):
        q = np.abs(q)
        r = np.log(form(q, xs)) - lss
        if anchor is not None:
            a = 100 * (np.log(form(q, np.array([anchor[0]]))) - math.log(anchor[1]))
            r = np.concatenate([r, a])
        return r

    # A few starting points: the form has shallow valleys where the optimiser may stop early.
    best = None
    for f3, f4 in ((1, 1), (4, 1), (0.25, 0.1)):
        g = list(guess)
        g[-2] *= f3
        g[-1] *= f4
        sol = least_squares(res, g, x_scale=np.abs(g), max_nfev=20000)
        if best is None or sol.cost < best.cost:
            best = sol
    return [abs(v) for v in best.x]


def line_fit(xs, ys, anchor=None):
    w = np.ones(len(xs))
    xs, ys = list(xs), list(ys)
    if anchor is not None:
        xs.append(anchor[0])
        ys.append(anchor[1])
        w = np.append(w, 1000.0)
    a = np.vstack([np.array(xs), np.ones(len(xs))]).T * w[:, None]
    c, d = np.linalg.lstsq(a, np.array(ys) * w, rcond=None)[0]
    return c, d


def poly_fit_constrained(xs, ys, deg, x0, y0):
    """Least-squares polynomial through (x0, y0) exactly."""
    a = np.vander(np.array(xs), deg + 1, increasing=True)
    c = np.vander(np.array([x0]), deg + 1, increasing=True)
    n = deg + 1
    kkt = np.zeros((n + 1, n + 1))
    kkt[:n, :n] = 2 * a.T @ a
    kkt[:n, n] = c[0]
    kkt[n, :n] = c[0]
    rhs = np.concatenate([2 * a.T @ np.array(ys), [y0]])
    return list(np.linalg.solve(kkt, rhs)[:n])


def segments(form_low, low_params, tdata, sdata, beta2, t1, t2, tend, anchor_end=None):
    """Two straight segments of S beta^2 against ln(T/MeV) over [t1, t2] and [t2, tend] (T in
    GeV), their
    joining point and the point where the first meets the low-energy form. Returns
    (j1, j2, c1, d1, c2, d2) or None."""
    y = [s * b2 for s, b2 in zip(sdata, beta2)]
    x = [math.log(1000 * t) for t in tdata]  # ln(T/MeV)
    p1 = [(xi, yi) for xi, yi, t in zip(x, y, tdata) if t1 <= t <= t2]
    p2 = [(xi, yi) for xi, yi, t in zip(x, y, tdata) if t2 <= t <= tend]
    if len(p1) < 3 or len(p2) < 3:
        return None
    c1, d1 = line_fit([p[0] for p in p1], [p[1] for p in p1])
    c2, d2 = line_fit([p[0] for p in p2], [p[1] for p in p2], anchor_end)
    if abs(c1 - c2) < 1e-12 or abs((d2 - d1) / (c1 - c2)) > 50:
        return None
    j2 = 0.001 * math.exp((d2 - d1) / (c1 - c2))
    if not (t1 < j2 < tend):
        return None

    def gap(t):
        return form_low(low_params, t) * beta2_of(t) - (c1 * math.log(1000 * t) + d1)

    lo, hi = 0.3 * t1, j2
    grid = np.geomspace(lo, hi, 200)
    vals = [gap(t) for t in grid]
    j1 = None
    # The crossing nearest to t1.
    best = None
    for i in range(len(grid) - 1):
        if vals[i] * vals[i + 1] <= 0:
            r = brentq(gap, grid[i], grid[i + 1])
            if best is None or abs(math.log(r / t1)) < best:
                best, j1 = abs(math.log(r / t1)), r
    if j1 is None:
        return None
    return j1, j2, c1, d1, c2, d2


beta2_of = None  # set per particle


def residuals(model, pts):
    r = [model(t) / s - 1 for t, s in pts]
    return math.sqrt(sum(v * v for v in r) / len(r)), max(abs(v) for v in r)


def fit_protons(k, name, data, zbar, wa, ival, wfrac, zs, a_el):
    """Proton row (A1..A12) and high-energy fit of compound k. data: (T MeV, S table)."""
    global beta2_of
    beta2_of = lambda t: kin(t, M_PROTON)[1]  # noqa: E731
    pts = [(t / 1000, s) for t, s in data]
    a6 = sig6(K_PER_ELECTRON * zbar)
    a7 = sig6(TWO_ME_EV / ival)
    if name == "WATER":
        return list(WATER_A), list(WATER_CP)
    tdata = [p[0] for p in pts]
    sdata = [p[1] for p in pts]
    b2 = [beta2_of(t) for t in tdata]
    e_of = lambda t: 931494.32 * t / M_PROTON  # noqa: E731
    tend = 1000 * M_PROTON / 931494.32  # 1000 keV/u
    scale = zbar / 3.3333333
    guess = [WATER_A[1] * scale, WATER_A[2] * scale, WATER_A[3], WATER_A[4]]

    def low(q, t):
        e = 931494.32 * np.asarray(t) / M_PROTON
        slow = q[0] * e ** 0.45
        shigh = q[1] / e * np.log(1 + q[2] / e + q[3] * e)
        return slow * shigh / (slow + shigh)

    best = None
    if name == "AIR":
        cp = list(AIR_CP)
        lowpts = [(t, s) for t, s in pts if e_of(t) > 10 and t <= cp[0]]
        y1 = cp[2] * math.log(1000 * cp[0]) + cp[3]
        q = fit_low(low, lowpts, guess, anchor=(cp[0], y1 / beta2_of(cp[0])))
        best = (q, cp)
    else:
        cands = [t for t in tdata if 0.00008 <= t <= 0.0006]
        for t1 in cands:
            lowpts = [(t, s) for t, s in pts if e_of(t) > 10 and t <= t1]
            if len(lowpts) < 6:
                continue
            q = fit_low(low, lowpts, guess)
            for t2 in [t for t in tdata if t1 < t <= 0.0009]:
                seg = segments(low, q, tdata, sdata, b2, t1, t2, tend)
                if seg is None:
                    continue
                j1, j2, c1, d1, c2, d2 = seg
                cp = [sig6(j1), sig6(j2), sig6(c1), sig6(d1), sig6(c2), sig6(d2), sig6(wa)]
                arow = [0, *[sig6(v) for v in q]] + [0] * 7
                arow[0] = sig6(ziegler_p(arow, 10) / math.sqrt(10))
                model = lambda t: proton_s(arow, cp, t)  # noqa: E731
                rms, mx = residuals(model, [(t, s) for t, s in pts if e_of(t) <= 1000])
                score = rms + 0.25 * mx
                if best is None or score < best[2]:
                    best = (q, cp, score)
        best = best[:2]
    q, cp = best
    arow = [0.0, *[sig6(v) for v in q], a6, a7] + [0.0] * 5
    arow[0] = sig6(ziegler_p(arow, 10) / math.sqrt(10))
    # Shell-correction polynomial above 1000 keV/u: the ICRU 49 points, and above 2 MeV the
    # electron-weighted shell corrections of the element rows with the compound's own I;
    # continuous at 1000 keV/u with the compound fit below.
    def pval(t, s):
        eta2, bb = kin(t, M_PROTON)
        return math.log(a7 * eta2) - bb - s * bb / a6

    xs, ys = [], []
    for t, s in pts:
        if e_of(t) > 1000:
            xs.append(math.log(e_of(t)))
            ys.append(pval(t, s))
    zsum = sum(w * z for w, z in zip(wfrac, zs))
    for t in np.geomspace(0.0021, 0.1, 40):
        f = math.log(e_of(t))
        p = sum(w * z / zsum * sum(a_el[z][7 + i] * f ** i for i in range(5))
                for w, z in zip(wfrac, zs))
        xs.append(f)
        ys.append(p)
    t0 = tend
    s0 = proton_s(arow, cp, t0 * (1 - 1e-12))
    poly = poly_fit_constrained(xs, ys, 4, math.log(1000.0), pval(t0, s0))
    for i in range(5):
        arow[7 + i] = sig6(poly[i])
    return arow, cp


def fit_alphas(k, name, data, zbar, wa, nfrac, zs, b_el, arow, cp):
    global beta2_of
    beta2_of = lambda t: kin(t, M_ALPHA)[1]  # noqa: E731
    pts = [(t / 1000, s) for t, s in data]
    tdata = [p[0] for p in pts]
    sdata = [p[1] for p in pts]
    b2 = [beta2_of(t) for t in tdata]
    scale = zbar / 7.2
    guess = [AIR_B[0] * scale, AIR_B[1], AIR_B[2] * scale, AIR_B[3], AIR_B[4]]

    def low(q, t):
        tm = 1000 * np.asarray(t)
        slow = q[0] * (1000 * tm) ** q[1]
        shigh = q[2] / tm * np.log(1 + q[3] / tm + q[4] * tm)
        return slow * shigh / (slow + shigh)

    def scaled_proton(t):
        # Four times the compound's proton stopping at the same velocity: above 2.5 MeV/u the
        # alpha is bare, and the shell correction is a property of the target at a given
        # velocity (the alpha's larger Barkas and Bloch terms change the stopping by about
        # 1e-4 there). The element rows' high-energy forms hold to about 100 MeV only; their
        # Bragg sum, carried to the 373 MeV where the ions' shell correction is evaluated,
        # overestimates the stopping by 1 to 2 %.
        return 4 * proton_s(arow, cp, t * M_PROTON / M_ALPHA)

    if name == "AIR":
        brow = list(AIR_B)
        y_end = alpha_high(brow, 10.0) * beta2_of(0.01)
        best = None
        for t1 in [t for t in tdata if 0.0003 <= t <= 0.003]:
            for t2 in [t for t in tdata if t1 < t <= 0.006]:
                seg = segments(low, brow[:5], tdata, sdata, b2, t1, t2, 0.01,
                               anchor_end=(math.log(10.0), y_end))
                if seg is None:
                    continue
                ca = [sig6(v) for v in seg] + [sig6(wa)]
                rms, mx = residuals(lambda t: alpha_s(brow, ca, t), pts)
                if best is None or rms + 0.25 * mx < best[1]:
                    best = (ca, rms + 0.25 * mx)
        return brow, best[0]
    if name == "WATER":
        ca = list(WATER_CA)
        lowpts = [(t, s) for t, s in pts if t <= ca[0]]
        y1 = ca[2] * math.log(1000 * ca[0]) + ca[3]
        q = fit_low(low, lowpts, guess, anchor=(ca[0], y1 / beta2_of(ca[0])))
    else:
        best = None
        for t1 in [t for t in tdata if 0.0003 <= t <= 0.003]:
            lowpts = [(t, s) for t, s in pts if t <= t1]
            q = fit_low(low, lowpts, guess)
            for t2 in [t for t in tdata if t1 < t <= 0.006]:
                seg = segments(low, q, tdata, sdata, b2, t1, t2, 0.01)
                if seg is None:
                    continue
                ca = [sig6(v) for v in seg] + [sig6(wa)]
                brow = [sig6(v) for v in q] + [0.0] * 4
                rms, mx = residuals(lambda t: alpha_s(brow, ca, t),
                                    [(t, s) for t, s in pts if t <= 0.01])
                if best is None or rms + 0.25 * mx < best[2]:
                    best = (q, ca, rms + 0.25 * mx)
        q, ca = best[0], best[1]
    brow = [sig6(v) for v in q] + [0.0] * 4
    # Above 10 MeV: the scaled proton stopping, continuous at 10 MeV with the fit below.
    xs, ys = [], []
    for t in np.geomspace(0.0101, 0.4, 40):
        xs.append(math.log(1 / (1000 * t)))
        ys.append(math.log(scaled_proton(t)))
    s10 = alpha_s(brow, ca, 0.01)
    poly = poly_fit_constrained(xs, ys, 3, math.log(0.1), math.log(s10))
    for i in range(4):
        brow[5 + i] = sig6(poly[i])
    return brow, ca


def fit_compounds(a_el, b_el, stern):
    _, rows = read_csv("pstar_astar_compounds.csv")
    table = {}
    for r in rows:
        table.setdefault((r[0], r[1]), []).append((float(r[2]), float(r[3])))
    zig = {}
    cmp = {}
    report = []
    for k, (name, src, zs, fr) in enumerate(KNOWN, start=1):
        nfrac, wa, zbar = composition(fr, zs)
        ival = stern[-k][1][0]
        conv = wa / TO_TABLE
        pdata = [(t, s * conv) for t, s in table[("proton", src)]]
        adata = [(t, s * conv) for t, s in table[("alpha", src)]]
        arow, cp = fit_protons(k, name, pdata, zbar, wa, ival, nfrac, zs, a_el)
        brow, ca = fit_alphas(k, name, adata, zbar, wa, nfrac, zs, b_el, arow, cp)
        assert abs(TWO_ME_EV / arow[6] - ival) <= 1e-5 * ival, name
        zig[-k] = (arow, brow + [0.0] * 3)
        cmp[k] = (cp, ca)
        pmodel = lambda t: proton_s(arow, cp, t)  # noqa: E731
        amodel = lambda t: alpha_s(brow, ca, t)  # noqa: E731
        pp = [(t / 1000, s) for t, s in pdata]
        ap = [(t / 1000, s) for t, s in adata]
        low = 10 * M_PROTON / 931494.32
        report.append((name, residuals(pmodel, [p for p in pp if p[0] > low]),
                       residuals(pmodel, [p for p in pp if p[0] <= low]),
                       residuals(amodel, ap)))
    return zig, cmp, report


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------


def num(x):
    if x == 0:
        return "0.0"
    s = repr(float(x))
    return s


def write_sternheimer(stern):
    lines = [
        "// Generated by data/generators/gen_stopping_tables.py - do not edit by hand.",
        "//",
        "// Source: R.M. Sternheimer, M.J. Berger and S.M. Seltzer, Density effect for the",
        "// ionization loss of charged particles in various substances, Atomic Data and Nuclear",
        "// Data Tables 30 (1984) 261 (data/sources/stopping/sternheimer_1984_density_effect.csv).",
        "// Rows -13..104: rows -12..-1 the known compounds (-12 air, -11 polyethylene, -10",
        "// Kapton without names), rows 1..103 the elements (hydrogen gas and liquid, carbon at",
        "// 2.265, 2.0 and 1.7 g/cm3, then row Z + 3 for Z = 7..100); rows -13, 0 and 104 empty.",
        "// Oxygen is kept at 0.0013315 g/cm3 with C = 10.7 and aluminium at 2.6989 g/cm3;",
        "// astatine, francium, californium, einsteinium and fermium have no density data.",
        "#pragma once",
        "// clang-format off",
        "",
        "#include <array>",
        "#include <string_view>",
        "",
        "namespace voran::sternheimer_data {",
        "",
        "inline constexpr int kFirstRow = -13;",
        "inline constexpr int kLastRow = 104;",
        "",
        "// One substance: name, mean excitation energy (eV), density (g/cm3), C (positive), X0, X1,",
        "// a, m and delta0.",
        "struct Row {",
        "  std::string_view name;",
        "  double ionp, rho, cbar, x0, x1, afac, sk, d0;",
        "};",
        "",
        f"inline constexpr std::array<Row, {104 + 13 + 1}> rows{{{{",
    ]
    for r in range(-13, 105):
        name, v = stern[r]
        vals = ", ".join(num(x) for x in v)
        lines.append(f'    {{"{name}", {vals}}}, // {r}')
    lines.append("}};")
    lines.append("")
    lines.append("// Last row of each atomic number Z = 0..100.")
    idx = indste()
    lines.append(f"inline constexpr std::array<int, 101> indste{{{{")
    for i in range(0, 101, 12):
        lines.append("    " + ", ".join(str(v) for v in idx[i:i + 12]) + ",")
    lines.append("}};")
    lines.append("")
    lines.append("} // namespace voran::sternheimer_data")
    lines.append("// clang-format on")
    with open(os.path.join(RECORDS, "sternheimer_data.hpp"), "w") as f:
        f.write("\n".join(lines) + "\n")


def write_ziegler(a_el, b_el, zig, cmp, report):
    lines = [
        "// Generated by data/generators/gen_stopping_tables.py - do not edit by hand.",
        "//",
        "// Sources (data/sources/stopping): H.H. Andersen and J.F. Ziegler, Hydrogen Stopping",
        "// Powers and Ranges in All Elements, Pergamon 1977 (A1..A12, Z = 1..92); J.F. Ziegler,",
        "// Helium Stopping Powers and Ranges in All Elemental Matter, Pergamon 1977 (B1..B9, Z =",
        "// 1..92, solid-phase rows). The compound rows -1..-12 and the compound fits are this",
        "// program's own fits of the same forms to ICRU Report 49 (NIST PSTAR/ASTAR) electronic",
        "// stopping powers, continued above the tables for protons by the element rows (Bragg",
        "// additivity of the shell corrections, with the compound's own mean excitation energy),",
        "// for alphas above 10 MeV by four times the compound's proton stopping at the same",
        "// velocity (the element rows' helium forms hold to about 100 MeV only, and the ions'",
        "// shell correction is taken from the alpha row up to 373 MeV). The water and air rows",
        "// quoted with the program's",
        "// documentation are kept. Relative deviation of the rows from the tables (rms / largest;",
        "// protons 0.01-2 MeV and 0.001-0.01 MeV, where the square-root law joins the fit",
        "// continuously at 10 keV/u; alphas 0.001-10 MeV):",
    ]
    for name, pr, pl, ar in report:
        lines.append(f"//   {name:8s} protons {pr[0]:.4f} / {pr[1]:.4f} and {pl[0]:.4f} / {pl[1]:.4f},"
                     f" alphas {ar[0]:.4f} / {ar[1]:.4f}")
    lines += [
        "#pragma once",
        "// clang-format off",
        "",
        "namespace voran::ziegler_data {",
        "",
        "// ziegl[iz + 14][k][j]: iz = -14..92 (-14 the transfer slot, -13 and 0 empty), k = 0",
        "// protons (A1..A12), k = 1 alphas (B1..B9, then zeros).",
        "inline constexpr double ziegl[107][2][12] = {",
    ]
    for iz in range(-14, 93):
        if iz in zig:
            a, b = zig[iz]
        elif iz >= 1:
            a, b = a_el[iz], b_el[iz] + [0.0] * 3
        else:
            a, b = [0.0] * 12, [0.0] * 12
        lines.append(f"    {{{{{', '.join(num(x) for x in a)}}},")
        lines.append(f"     {{{', '.join(num(x) for x in b)}}}}}, // {iz}")
    lines.append("};")
    lines.append("")
    lines.append("// cmpzgl[n - 1][k][j]: compound n = 1..14 (-iz), k as above: the energy (GeV) above")
    lines.append("// which the compound's fit replaces the coefficients, the energy where its second")
    lines.append("// line takes over, slope and intercept of the two lines of S beta^2 against")
    lines.append("// ln(E/MeV), and the mean atomic weight per atom.")
    lines.append("inline constexpr double cmpzgl[14][2][7] = {")
    for n in range(1, 15):
        if n in cmp:
            cp, ca = cmp[n]
        else:
            cp, ca = [0.0] * 7, [0.0] * 7
        lines.append(f"    {{{{{', '.join(num(x) for x in cp)}}},")
        lines.append(f"     {{{', '.join(num(x) for x in ca)}}}}}, // {n}")
    lines.append("};")
    lines.append("")
    lines.append("} // namespace voran::ziegler_data")
    lines.append("// clang-format on")
    with open(os.path.join(OUT, "ziegler_data.hpp"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    stern = sternheimer_rows()
    a_el, b_el = element_rows()
    zig, cmp, report = fit_compounds(a_el, b_el, stern)
    write_sternheimer(stern)
    write_ziegler(a_el, b_el, zig, cmp, report)
    for name, pr, pl, ar in report:
        print(f"{name:8s} protons rms {pr[0]:.4f} max {pr[1]:.4f} (below 10 keV/u {pl[0]:.4f} "
              f"{pl[1]:.4f})  alphas rms {ar[0]:.4f} max {ar[1]:.4f}")


if __name__ == "__main__":
    sys.exit(main())
