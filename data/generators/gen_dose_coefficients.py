#!/usr/bin/env python3
"""Generates src/scoring/dose_coefficients_data.hpp and .cpp: the fluence-to-dose conversion
coefficients (pSv cm2) of the eight conversion sets on their energy grids (GeV).

Sources
-------
* ICRP Publication 74, Ann. ICRP 26(3-4) (1996): fluence-to-effective-dose coefficients of
  neutrons (1e-9 to 20 MeV) and photons (0.01 to 10 MeV) in the AP, PA, LLAT, RLAT, ROT and ISO
  geometries, read from data/sources/icrp74/{neutrons,photons}.txt.xz.  They give the EAP74 (AP
  column), ERT74 (ROT column) and EWT74 (largest of the six columns) tables of neutrons at grid
  points 1-47 (1e-12 to 0.02 GeV, the energies of the file one by one; the thermal point of the
  file, 2.5e-8 MeV, is the grid's 2.53e-11 GeV) and of photons from 1e-5 to 0.01 GeV (grid
  points 11-41, log-log interpolation of the file at the grid energies).  The neutron tables of
  the MP sets equal those of the 74 sets at points 1-50.
* The anchor values of every table: its first and last values, and the further values that are
  part of the sets' definition (7.6, 282 and 480 of the AP neutron table, 416 of the ambient
  neutron table, the zeros and 4289.5 of the ambient proton table, the stated bins of the GRS
  tables, the whole GRS muon table).  An anchor replaces the file's value at its point (the AP
  and largest-geometry neutron tables start at 5.2, where the file has 5.24).

Every other value is PROVISIONAL: log-log interpolation in energy between the nearest values
given above, until the full tables of the sets are available.  The generated header lists the
provisional tables and ranges.  Values are written with six significant digits, anchors and file
values as given.

Usage: python3 data/generators/gen_dose_coefficients.py   (from the top of the source tree)
"""
import lzma
import math
import os
import shutil
import subprocess
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SOURCES = os.path.join(REPO, "data", "sources", "icrp74")
OUT = os.path.join(REPO, "src", "scoring")

MANTISSAS = ["1", "1.25", "1.5", "2", "2.5", "3", "4", "5", "6.5", "8"]


def decades(first_exp, last_exp):
    """The ten mantissas in every decade 10^first_exp .. 10^last_exp, as Decimal."""
    out = []
    for e in range(first_exp, last_exp + 1):
        for m in MANTISSAS:
            out.append(Decimal(m).scaleb(e))
    return out


def sig5(x):
    return Decimal(f"{x:.4e}")


EBINN = [Decimal(s) for s in (
    "1e-12 1e-11 2.53e-11 1e-10 2e-10 5e-10 1e-9 2e-9 5e-9 1e-8 2e-8 5e-8 1e-7 2e-7 5e-7 1e-6 "
    "2e-6 5e-6 1e-5 2e-5 3e-5 5e-5 7e-5 1e-4 1.5e-4 2e-4 3e-4 5e-4 7e-4 9e-4 0.001 0.0012 0.002 "
    "0.003 0.004 0.005 0.006 0.007 0.008 0.009 0.01 0.012 0.014 0.015 0.016 0.018 0.02 0.03 0.05 "
    "0.075 0.1 0.15 0.2 0.3 0.5 0.7 1 1.5 2 3 5 7 10 15 20 30 50 70 100 150 200 300 500 700 1000 "
    "1500 2000 3000 5000 7000 10000").split()]
E74P = [Decimal("0.005"), Decimal("0.0065"), Decimal("0.008")] + decades(-2, 3) + [Decimal(10000)]
EBINI = decades(-3, 3) + [Decimal(10000)]
EAMBP = decades(-2, 3) + [Decimal(10000)]
E74G = [sig5(10 ** (-6 + (i - 1) / 10)) for i in range(1, 82)]
E74E = [sig5(0.005 * 20000 ** ((i - 1) / 40)) for i in range(1, 42)]
EAMBE = [sig5(0.002 * 50000 ** ((i - 1) / 80)) for i in range(1, 82)]
EAMBM = [Decimal(s) for s in "0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 50 100 200 500 1000".split()]

GRIDS = [
    ("ebinn", EBINN, "neutron-like particles"),
    ("e74p", E74P, "proton-like particles, effective dose of the 74 sets"),
    ("eplp", E74P, "proton-like particles, effective dose of the MP sets (same values)"),
    ("ebini", EBINI, "pion-like particles"),
    ("ebinm", EBINI, "muons (same values as ebini)"),
    ("eambp", EAMBP, "proton-like particles, ambient dose"),
    ("e74g", E74G, "photons, 10^(-6 + (i-1)/10) to five digits"),
    ("e74e", E74E, "electrons, effective dose: 0.005 to 100 GeV, ratio 20000^(1/40)"),
    ("eambe", EAMBE, "electrons, ambient dose: 0.002 to 100 GeV, ratio 50000^(1/80)"),
    ("eambm", EAMBM, "muons, ambient dose of the GRS set"),
]
GRID = {name: values for name, values, _ in GRIDS}


def read_icrp74(name):
    """Rows (energy in GeV as Decimal, [AP, PA, LLAT, RLAT, ROT, ISO] as Decimal)."""
    with lzma.open(os.path.join(SOURCES, name + ".txt.xz"), "rt") as f:
        rows = []
        for line in f:
            parts = line.split()
            if len(parts) != 7:
                continue
            try:
                values = [Decimal(p) for p in parts]
            except Exception:
                continue
            rows.append((values[0] * Decimal("0.001"), values[1:]))
    return rows


NEUTRONS = read_icrp74("neutrons")
PHOTONS = read_icrp74("photons")
assert len(NEUTRONS) == 47 and len(PHOTONS) == 23
AP, ROT = 0, 4


def column(rows, which):
    if which == "max":
        return [max(v) for _, v in rows]
    return [v[which] for _, v in rows]


def loglog(e, e1, v1, e2, v2):
    """Log-log interpolation between (e1, v1) and (e2, v2), all positive."""
    le, l1, l2 = math.log(e), math.log(e1), math.log(e2)
    return math.exp(math.log(v1) + (le - l1) / (l2 - l1) * (math.log(v2) - math.log(v1)))


def six(x):
    return Decimal(f"{x:.5e}").normalize()


class Table:
    """One coefficient table: its name, grid, values and the provisional points (1-based)."""

    def __init__(self, name, grid, meaning):
        self.name, self.grid, self.meaning = name, grid, meaning
        self.n = len(GRID[grid])
        self.values = [None] * self.n
        self.kind = [None] * self.n  # "stated", "icrp74", "provisional"

    def set(self, i, v, kind):
        self.values[i - 1] = Decimal(v)
        self.kind[i - 1] = kind

    def fill(self):
        """Log-log interpolation in energy between the known points."""
        known = [i for i in range(self.n) if self.values[i] is not None]
        assert known[0] == 0 and known[-1] == self.n - 1, self.name
        e = GRID[self.grid]
        for a, b in zip(known, known[1:]):
            if b == a + 1:
                continue
            va, vb = self.values[a], self.values[b]
            assert va > 0 and vb > 0, f"{self.name}: interpolation next to a zero"
            for i in range(a + 1, b):
                self.values[i] = six(loglog(float(e[i]), float(e[a]), float(va), float(e[b]),
                                            float(vb)))
                self.kind[i] = "provisional"

    def provisional_ranges(self):
        out, start = [], None
        for i, k in enumerate(self.kind + [None]):
            if k == "provisional" and start is None:
                start = i + 1
            elif k != "provisional" and start is not None:
                out.append((start, i))
                start = None
        return out


TABLES = []


def table(name, grid, meaning, anchors, icrp=None):
    """anchors: {point: value}; icrp: (rows, column, first point, last point) or None."""
    t = Table(name, grid, meaning)
    if icrp is not None:
        rows, which, first, last = icrp
        energies = [float(e) for e, _ in rows]
        values = [float(v) for v in column(rows, which)]
        exact = {e: v for (e, _), v in zip(rows, column(rows, which))}
        for i in range(first, last + 1):
            e = GRID[grid][i - 1]
            if name.endswith("n"):
                # The neutron grid has the file's energies one by one.
                t.set(i, column(rows, which)[i - first], "icrp74")
            elif e in exact:
                t.set(i, exact[e], "icrp74")
            else:
                k = max(j for j in range(len(energies)) if energies[j] < float(e))
                t.set(i, six(loglog(float(e), energies[k], values[k], energies[k + 1],
                                    values[k + 1])), "icrp74")
    for i, v in anchors.items():
        t.set(i, v, "stated")
    t.fill()
    TABLES.append(t)
    return t


def first_last(n, first, last, **more):
    d = {1: first, n: last}
    d.update(more)
    return d


# --- neutron-like (ebinn, 81 points) -------------------------------------------------------
N = 81
ap74n = table("ap74n", "ebinn", "EAP74 neutrons", {1: "5.2", 3: "7.6", 31: "282", 47: "480",
                                                   N: "11500"}, (NEUTRONS, AP, 1, 47))
rt74n = table("rt74n", "ebinn", "ERT74 neutrons", {1: "2.99", N: "23900"}, (NEUTRONS, ROT, 1, 47))
wt74n = table("wt74n", "ebinn", "EWT74 neutrons", {1: "5.2", N: "33100"}, (NEUTRONS, "max", 1, 47))


def mp_neutrons(name, meaning, base, last):
    anchors = {i: str(base.values[i - 1]) for i in range(1, 51)}
    anchors[N] = last
    t = table(name, "ebinn", meaning, anchors)
    # Points 1-50 are those of the 74 set, provisional where the 74 table is.
    for i in range(1, 51):
        t.kind[i - 1] = base.kind[i - 1]
    return t


appln = mp_neutrons("appln", "EAPMP neutrons", ap74n, "4600")
rtpln = mp_neutrons("rtpln", "ERTMP neutrons", rt74n, "9550")
wtpln = mp_neutrons("wtpln", "EWTMP neutrons", wt74n, "13240")
table("ambn", "ebinn", "AMB74 neutrons", {1: "6.6", 31: "416", N: "1160"})

# --- proton-like ----------------------------------------------------------------------------
table("ap74p", "e74p", "EAP74 protons", first_last(64, "57.5", "13500"))
table("rt74p", "e74p", "ERT74 protons", first_last(64, "48.2", "25025"))
table("wt74p", "e74p", "EWT74 protons", first_last(64, "59.2", "34200"))
table("applp", "eplp", "EAPMP protons", first_last(64, "23", "5400"))
table("rtplp", "eplp", "ERTMP protons", first_last(64, "19.3", "10010"))
table("wtplp", "eplp", "EWTMP protons", first_last(64, "23.7", "13680"))
ambp_anchors = {i: "0" for i in range(1, 7)}
ambp_anchors.update({7: "4289.5", 61: "1111.1"})
table("ambp", "eambp", "AMB74 protons", ambp_anchors)

# --- pions and muons (71 points) ------------------------------------------------------------
for name, meaning, first, last in [
        ("ap74i", "EAP74 positive pions", "71.3", "3425"),
        ("rt74i", "ERT74 positive pions", "37", "5685"),
        ("wt74i", "EWT74 positive pions", "71.3", "7470"),
        ("appli", "EAPMP positive pions", "71.3", "4024"),
        ("rtpli", "ERTMP positive pions", "37", "6686"),
        ("wtpli", "EWTMP positive pions", "71.3", "8787"),
        ("ambi", "AMB74 positive pions", "224", "896"),
        ("ap74j", "EAP74 negative pions", "349", "3425"),
        ("rt74j", "ERT74 negative pions", "194.8", "5685"),
        ("wt74j", "EWT74 negative pions", "349", "7470"),
        ("applj", "EAPMP negative pions", "471.6", "4024"),
        ("rtplj", "ERTMP negative pions", "263.2", "6686"),
        ("wtplj", "EWTMP negative pions", "471.6", "8787"),
        ("ambj", "AMB74 negative pions", "1130", "896")]:
    table(name, "ebini", meaning, first_last(71, first, last))
for name, meaning, first, last in [
        ("applm", "EAPMP muons", "177", "357.7"),
        ("rtplm", "ERTMP muons", "94", "354.9"),
        ("wtplm", "EWTMP muons", "177", "354"),
        ("ambm", "AMB74 muons", "394", "326.5")]:
    table(name, "ebinm", meaning, first_last(71, first, last))

# --- photons (e74g, 81 points) --------------------------------------------------------------
table("ap74g", "e74g", "EAP74 photons", first_last(81, "545.59", "146"), (PHOTONS, AP, 11, 41))
table("rt74g", "e74g", "ERT74 photons", first_last(81, "545.59", "254.5"), (PHOTONS, ROT, 11, 41))
table("wt74g", "e74g", "EWT74 photons", first_last(81, "545.59", "426"), (PHOTONS, "max", 11, 41))
table("ambg", "e74g", "AMB74 photons", first_last(81, "2.9512e-9", "12.19"))

# --- electrons ------------------------------------------------------------------------------
table("ap74e", "e74e", "EAP74 electrons", first_last(41, "117", "507"))
table("rt74e", "e74e", "ERT74 electrons", first_last(41, "46", "718.75"))
table("wt74e", "e74e", "EWT74 electrons", first_last(41, "117", "1080"))
table("ambe", "eambe", "AMB74 electrons", first_last(81, "1e-12", "328.1"))

# --- GRS ambient set: bins of a tenth of a decade from 1e-11 GeV ------------------------------
BIN_GRID = [Decimal(10) ** Decimal(-11 + (k - 1) / 10) for k in range(1, 151)]
GRID["h10bins"] = [sig5(float(e)) for e in BIN_GRID]


def bins(name, meaning, anchors):
    t = Table(name, "h10bins", meaning)
    for i, v in anchors.items():
        t.set(i, v, "stated")
    t.fill()
    TABLES.append(t)


bins("h10n", "AMBGS neutron-like", {1: "7.62", 150: "27000"})
pr = {k: "0" for k in range(1, 96)}
pr.update({96: "3130", 150: "27500"})
bins("h10pr", "AMBGS proton-like", pr)
pi = {k: "0" for k in range(1, 96)}
pi.update({96: "1640", 150: "27500"})
bins("h10pi", "AMBGS pion-like", pi)
mu = "2600 2600 2600 2600 350 330 350 360 380 390 410 430 450 480 560 680".split()
table("h10mu", "eambm", "AMBGS muons", {i + 1: v for i, v in enumerate(mu)})

# --- checks ---------------------------------------------------------------------------------
for name, values, _ in GRIDS:
    assert all(a < b for a, b in zip(values, values[1:])), name
assert len(EBINN) == 81 and len(E74P) == 64 and len(EBINI) == 71 and len(EAMBP) == 61
assert E74E[1] == Decimal("0.0064047") and EAMBE[1] == Decimal("0.0022896")
assert E74G[1] == Decimal("1.2589e-6") and E74G[-1] == 100 and E74E[-1] == 100
assert EBINN[46] == Decimal("0.02") and EAMBP[6] == Decimal("0.04")
for (e, _), g in zip(NEUTRONS, EBINN):
    # The file's thermal point is the grid's 2.53e-11 GeV.
    assert abs(float(e) / float(g) - 1) < 0.02, (e, g)
byname = {t.name: t for t in TABLES}
for t in TABLES:
    assert all(v is not None for v in t.values), t.name
assert byname["wt74n"].values[1:47] == [max(v) for _, v in NEUTRONS][1:]
assert byname["appln"].values[:50] == byname["ap74n"].values[:50]


# --- output ---------------------------------------------------------------------------------
def literal(d):
    s = f"{d:e}" if d != 0 else "0.0"
    mant, _, exp = s.partition("e")
    mant = mant.rstrip("0").rstrip(".") if "." in mant else mant
    if d == 0:
        return "0.0"
    e = int(exp)
    if -4 <= e <= 5:
        s = format(d.normalize(), "f")
        return s if "." in s else s + ".0"
    return f"{mant}e{e}"


def provisional_note():
    lines = []
    for t in TABLES:
        r = t.provisional_ranges()
        if not r:
            continue
        text = ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in r)
        lines.append(f"//   {t.name:6s} ({t.meaning}): points {text}")
    return lines


HEADER = [
    "// Generated by data/generators/gen_dose_coefficients.py - do not edit by hand.",
    "//",
    "// Fluence-to-dose conversion coefficients (pSv cm2) of the eight conversion sets and their",
    "// energy grids (GeV).  Sources: ICRP Publication 74, Ann. ICRP 26(3-4) (1996), effective dose",
    "// of neutrons (grid points 1-47 of the AP, rotational and largest-geometry tables, and",
    "// points 1-50 of the MP neutron tables, which equal them) and of photons (1e-5 to 0.01 GeV),",
    "// from data/sources/icrp74; the first, last and further anchor values that define the sets",
    "// (kept exactly).",
    "//",
    "// PROVISIONAL: the following points are log-log interpolations in energy between the values",
    "// above, to be replaced by the full tables of the sets:",
] + provisional_note()

with open(os.path.join(OUT, "dose_coefficients_data.hpp"), "w") as f:
    w = lambda s="": f.write(s + "\n")
    for line in HEADER:
        w(line)
    w("#pragma once")
    w()
    w("#include <array>")
    w()
    w("namespace voran::dosedata {")
    w()
    w("// Energy grids (GeV).")
    for name, values, meaning in GRIDS:
        w(f"// {meaning[0].upper() + meaning[1:]}.")
        w(f"extern const std::array<double, {len(values)}> {name};")
    w()
    w("// Coefficient tables (pSv cm2), one value per grid point; the GRS tables h10n, h10pr and")
    w("// h10pi hold one value per tenth of a decade from 1e-11 GeV (bin k from")
    w("// 10^(-11 + (k-1)/10) GeV).")
    for t in TABLES:
        grid = t.grid if t.grid != "h10bins" else "bins"
        w(f"// {t.meaning} ({grid}).")
        w(f"extern const std::array<double, {t.n}> {t.name};")
    w()
    w("} // namespace voran::dosedata")

with open(os.path.join(OUT, "dose_coefficients_data.cpp"), "w") as f:
    w = lambda s="": f.write(s + "\n")
    for line in HEADER:
        w(line)
    w('#include "scoring/dose_coefficients_data.hpp"')
    w()
    w("namespace voran::dosedata {")

    def emit(name, values):
        w()
        w(f"const std::array<double, {len(values)}> {name}{{")
        items = [literal(v) + "," for v in values]
        line = "   "
        for it in items:
            if len(line) + 1 + len(it) > 100:
                w(line)
                line = "   "
            line += " " + it
        w(line)
        w("};")

    for name, values, _ in GRIDS:
        emit(name, values)
    for t in TABLES:
        emit(t.name, t.values)
    w()
    w("} // namespace voran::dosedata")

if shutil.which("clang-format"):
    subprocess.run(["clang-format", "-i"] + [os.path.join(OUT, "dose_coefficients_data." + e)
                                             for e in ("hpp", "cpp")], check=False)
print("\n".join(provisional_note()))
