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
* ICRP Publication 74, Tables A.21 and A.42: the ambient dose equivalent per fluence H*(10)/Phi of
  photons (0.01 to 10 MeV, 25 energies) and of neutrons (1e-9 to 20 MeV, 47 energies, and the
  high-energy rows from 30 to 201 MeV), read from data/sources/dose-coefficients/.  They give the
  AMB74 tables: neutrons at grid points 1-47 one by one (the file's energies), and from 0.02 GeV to
  the grid points at and below 0.2 GeV (points 48-53) from the high-energy rows, log-log
  interpolated where a grid energy is not a row; photons from 1e-5 to 0.01 GeV (points 11-41) by
  log-log interpolation of the file at the grid energies.  The high-energy row at 125 MeV is left
  out: its energy is 125 MeV in one transcription and 130 MeV in the other, and no grid point
  needs it (0.1 and 0.15 GeV are rows of their own).  Between photon grid points the run's
  interpolation stays within 3 % of the published values but at 15 keV, where the coefficient
  rises 14-fold from 10 keV and two grid intervals of a tenth of a decade give 0.656 for 0.83.
  This departs, above 20 MeV, from the coefficients the ambient set takes there by its own
  definition (a high-energy compilation that is not available here): the published ICRP 74 rows of
  the same quantity replace a log-log interpolation from 20 MeV (600) to 10 TeV (1160), which gave
  558 at 0.1 GeV against the published 285.
* The anchor values of every table: its first and last values, and the further values that are
  part of the sets' definition (7.6, 282 and 480 of the AP neutron table, 416 of the ambient
  neutron table, the zeros and 4289.5 of the ambient proton table, the stated bins of the GRS
  tables, the whole GRS muon table).  An anchor replaces the file's value at its point (the AP
  and largest-geometry neutron tables start at 5.2, where the file has 5.24); the ambient
  neutron anchors 6.6 and 416 equal the published values at their points.

Every other value is PROVISIONAL: log-log interpolation in energy between the nearest values
given above, until the full tables of the sets are available.  The generated header lists the
provisional tables and ranges, and the generated table `coverage` gives, per set and particle
family, the energy ranges whose values come from a published table, from the set's given values
alone, or from interpolation (the run names the provisional ranges at START).  Values are written
with six significant digits, anchors and file values as given.

Two further generated tables feed the START notice: `nothing`, the energy ranges where a set's
coefficient, as the run looks it up, is 0 or below 1e-6 pSv cm2 (below a table's first energy
where it gives 0, the zeros held as 5e-16 and the interpolation next to them, the tiny end values
of the ambient photons and electrons, the GRS bins of 0 and the energies outside the GRS bins);
and `departure`, the ranges where a table that follows a published one departs from the
publication's own log-log interpolation by more than 3 %.  The grids are fixed (ten photon
energies a decade), so the ambient photon table departs between 12.9 and 15.7 keV (-21 % at
15 keV); every other published range stays within 3 %.

Physical bounds on the provisional ranges
-----------------------------------------
For a charged particle that is not stopped in 10 mm of tissue, the ambient dose equivalent per
fluence cannot be below the absorbed dose per fluence that the particle itself deposits at 10 mm
depth: its collision stopping power in tissue there times 1.602e-10 Gy g / MeV (quality factor at
least 1), times the share of the fluence that survives nuclear interactions in 1 g/cm2 (at least
0.98 for hadrons, interaction length of water about 80 g/cm2).  The generator computes this bound
(`charged_bound`: restricted collision stopping power of water, energy transfers below 0.1 MeV,
whose knock-on electrons are in equilibrium at 10 mm; Bethe formula with I = 75 eV and the
Sternheimer density effect of water, the electron formula for electrons, applied to electrons
only where 10 mm is less than half their CSDA range, since a stopping electron beam is not yet
attenuated there; the smaller of the stopping powers at the incident energy and at 10 mm) at
every grid point and every interval middle of the ambient tables of charged particles, and the
generated header lists where the values fall below it.  With this version's tables:
* AMB74 electrons: the interpolation from 1e-12 at 2 MeV to 328.1 at 100 GeV is below the bound
  (about 255-262 pSv cm2) from 3.9 MeV to 87 GeV, by up to 13 orders of magnitude (1.4e-10 at
  10 MeV against 257).  No public table of the electron coefficients could be confirmed; the
  bound is all there is, and no values are made from it.
* AMB74 protons: between 0.03 GeV (the last zero: a 30 MeV proton stops within 10 mm) and 0.04
  GeV the log-log interpolation between two of the set's values, 0 and 4289.5, gives 1.5e-6 at
  34.6 MeV, where the bound is 2600: protons that reach 10 mm near the end of their range deposit
  thousands of pSv cm2 there.  Above 0.04 GeV the interpolated values lie above the bound (which
  holds no nuclear secondaries), so it does not show them wrong; they stay unconfirmed.
* AMB74 positive pions: below the bound from 15 MeV to 0.1 GeV, by up to a factor 3.8 (283
  against 1080 at 15 MeV); AMB74 muons below it from 12.5 to 57 MeV, by up to a factor 2.7.
  Negative pions stay above it (their captures add to the set's values).
For photons above 10 MeV the same reasoning bounds the dose from the charged secondaries made in
the first 10 mm: about 0.03 of them per photon at 0.1 GeV (pairs twice, Compton electrons once),
each depositing about 1.6 MeV cm2/g, some 8 pSv cm2, below the interpolated values (about 20);
the bound does not show them wrong.  Below 10 keV the bound goes the other way: a photon reaches
10 mm depth with the probability exp(-mu x 1 g/cm2), and the attenuation coefficient of water is
about 42 cm2/g at 5 keV and 10 cm2/g at 8 keV (XCOM), so that the coefficient at 5 keV is of the
order of the air kerma (some 30 pGy cm2) times e^-42, 1e-17, and the interpolation from 2.9512e-9
at 1 keV to 0.061 at 10 keV, 4e-4 at 5 keV, is far too high there (small against the values above
10 keV, so it hardly shows in a dose).  Neutrons above 0.2 GeV carry no simple bound.
The effective-dose sets carry none either (organ doses in a phantom), but the later ICRP
Publication 116 (Ann. ICRP 40(2-5), 2010: ICRP 103 weighting factors and other phantoms, so not
the same quantity, and not used for any value here) shows how far their interpolations may be
off; AP irradiation at 0.1 GeV: protons 2510 pSv cm2 against EAP74's 177 (a factor 14, and the
ICRP 60 weighting factor of protons, 5 against 2, would raise the set's own value further),
positive pions 1130 against 216, electrons 349 against 182, muons 381 against 216 (EAPMP),
photons 57.8 against 37.4, neutrons 402 against EAP74's 709.  The AMB74
photon values below 10 keV and above 10 MeV and the neutron values above 0.2 GeV stay
interpolations between the set's end values.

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
AMBIENT = os.path.join(REPO, "data", "sources", "dose-coefficients")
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


def read_ambient(name, leave_out=()):
    """Rows (energy in GeV, H*(10)/Phi in pSv cm2) of a two-column file, energies in MeV."""
    with lzma.open(os.path.join(AMBIENT, name + ".txt.xz"), "rt") as f:
        rows = []
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            e, v = (Decimal(p) for p in line.split())
            if e in leave_out:
                continue
            rows.append((e * Decimal("0.001"), v))
    return rows


NEUTRONS = read_icrp74("neutrons")
PHOTONS = read_icrp74("photons")
assert len(NEUTRONS) == 47 and len(PHOTONS) == 23
HSTAR_N = read_ambient("icrp74_hstar10_neutron")
# The row at 125 MeV is disputed between the transcriptions (125 or 130 MeV): left out.
HSTAR_N_HIGH = read_ambient("icrp74_hstar10_neutron_above_20MeV", leave_out=(Decimal(125),))
HSTAR_G = read_ambient("icrp74_hstar10_photon")
assert len(HSTAR_N) == 47 and len(HSTAR_N_HIGH) == 7 and len(HSTAR_G) == 25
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
        # The published rows (energy GeV, value) whose range the table follows, in parts.
        self.published = []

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
        t.published.append([(float(e), float(v)) for (e, _), v in zip(rows, column(rows, which))])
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


def from_points(t, rows, first, last, kind):
    """Sets points first..last of table t from rows (energy GeV, value): a row's own value at its
    energy, else log-log interpolation between the two rows that bracket the grid energy."""
    energies = [float(e) for e, _ in rows]
    exact = dict(rows)
    for i in range(first, last + 1):
        e = GRID[t.grid][i - 1]
        if e in exact:
            t.set(i, exact[e], kind)
            continue
        k = max(j for j in range(len(energies)) if energies[j] < float(e))
        assert k + 1 < len(rows), (t.name, e)
        t.set(i, six(loglog(float(e), energies[k], float(rows[k][1]), energies[k + 1],
                            float(rows[k + 1][1]))), kind)


def ambient_table(name, grid, meaning, anchors, parts):
    """An ambient table: parts are (rows, first point, last point) of published H*(10)/Phi; the
    anchors that define the set are checked against them and kept."""
    t = Table(name, grid, meaning)
    for rows, first, last in parts:
        from_points(t, rows, first, last, "hstar")
        t.published.append([(float(e), float(v)) for e, v in rows])
    for i, v in anchors.items():
        if t.values[i - 1] is not None:
            assert t.values[i - 1] == Decimal(v), (name, i, t.values[i - 1], v)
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
# The ambient neutron table: the published values to 20 MeV at the grid's own energies, then the
# high-energy rows up to the last grid point at or below their last energy (0.2 GeV, between
# the rows at 175 and 201 MeV).
ambient_table("ambn", "ebinn", "AMB74 neutrons", {1: "6.6", 31: "416", N: "1160"},
              [(HSTAR_N, 1, 47), (HSTAR_N[-1:] + HSTAR_N_HIGH, 48, 53)])
assert [e for e, _ in HSTAR_N] == EBINN[:47] and EBINN[52] == Decimal("0.2")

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
ambient_table("ambg", "e74g", "AMB74 photons", first_last(81, "2.9512e-9", "12.19"),
              [(HSTAR_G, 11, 41)])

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


# --- where the values come from -------------------------------------------------------------
SETS = ["EAP74", "ERT74", "EWT74", "EAPMP", "ERTMP", "EWTMP", "AMB74", "AMBGS"]
FAMILIES = {1: "neutron", 2: "proton", 3: "pion+", 4: "pion-", 5: "muon", 7: "photon",
            8: "electron"}
SET_OF = {"ap74": 1, "rt74": 2, "wt74": 3, "appl": 4, "rtpl": 5, "wtpl": 6, "amb": 7}
FAMILY_OF = {"n": 1, "p": 2, "i": 3, "j": 4, "m": 5, "g": 7, "e": 8}


def set_family(t):
    """(set, family) pairs that table t serves, numbered as the coded query form numbers them."""
    if t.name.startswith("h10"):
        return {"h10n": [(8, 1)], "h10pr": [(8, 2)], "h10pi": [(8, 3), (8, 4)],
                "h10mu": [(8, 5)]}[t.name]
    return [(SET_OF[t.name[:-1]], FAMILY_OF[t.name[-1]])]


def coverage(t):
    """Energy ranges (GeV) of table t with the origin of their values: "published" (between
    points of a published table, or a published point and a value of the set's definition),
    "given" (between values of the set's definition) or "interpolated" (provisional)."""
    if t.grid == "h10bins":
        # Bin 1 takes the energies from 10^-11.1 GeV (its index is truncated towards zero).
        edges = [10 ** (-11.1 if k == 0 else -11 + k / 10) for k in range(151)]
        kinds = ["given" if k == "stated" else "interpolated" for k in t.kind]
    else:
        edges = [float(e) for e in GRID[t.grid]]
        kinds = []
        for a, b in zip(t.kind, t.kind[1:]):
            if "provisional" in (a, b):
                kinds.append("interpolated")
            elif a in ("icrp74", "hstar") or b in ("icrp74", "hstar"):
                kinds.append("published")
            else:
                kinds.append("given")
    out = []
    for i, k in enumerate(kinds):
        if out and out[-1][2] == k:
            out[-1][1] = edges[i + 1]
        else:
            out.append([edges[i], edges[i + 1], k])
    return [tuple(r) for r in out]


COVERAGE = []  # (set, family, elo, ehi, kind)
for t in TABLES:
    for sf in set_family(t):
        for lo, hi, k in coverage(t):
            COVERAGE.append(sf + (lo, hi, k))
COVERAGE.sort(key=lambda r: (r[0], r[1], r[2]))


# --- a lower bound for charged particles in the ambient set -----------------------------------
ME = 0.51099895  # MeV
K_BETHE = 0.307075  # MeV cm2/mol
WATER_ZA, WATER_I = 0.55509, 75e-6  # Z/A (mol/g), mean excitation energy (MeV)
# Sternheimer density-effect parameters of liquid water: -C, X0, X1, a, m.
ST_C, ST_X0, ST_X1, ST_A, ST_M = 3.5017, 0.2400, 2.8004, 0.09116, 3.4773


def density_effect(bg):
    x = math.log10(bg)
    if x < ST_X0:
        return 0.0
    d = 2 * math.log(10) * x - ST_C
    if x < ST_X1:
        d += ST_A * (ST_X1 - x) ** ST_M
    return d


def stopping(t, m, cut=None):
    """Collision stopping power of water (MeV cm2/g) of a particle of mass m (MeV, m = ME for an
    electron: the electron formula) at kinetic energy t (MeV); with cut (MeV), the restricted
    stopping power, energy transfers below cut only."""
    g = 1 + t / m
    b2 = 1 - 1 / (g * g)
    bg = math.sqrt(g * g - 1)
    if m == ME:
        tau = t / ME
        d = min(cut, t / 2) / ME if cut else tau / 2
        f = (-1 - b2 + math.log((tau - d) * d) + tau / (tau - d)
             + (d * d / 2 + (2 * tau + 1) * math.log(1 - d / tau)) / (tau + 1) ** 2)
        return (K_BETHE / 2 * WATER_ZA / b2 *
                (math.log(2 * (tau + 2) / (WATER_I / ME) ** 2) + f - density_effect(bg)))
    wmax = 2 * ME * bg * bg / (1 + 2 * g * ME / m + (ME / m) ** 2)
    wup = min(cut, wmax) if cut else wmax
    return (K_BETHE * WATER_ZA / b2 *
            (0.5 * math.log(2 * ME * bg * bg * wup / WATER_I ** 2) - b2 / 2 * (1 + wup / wmax)
             - density_effect(bg) / 2))


def csda_range(t, m, t0=None):
    """Range (g/cm2) from t down to t0 (the lowest energy where the formula is taken, where the
    remaining range is small against 1 g/cm2), by the trapezoid rule in log t."""
    t0 = t0 or (1.0 if m != ME else 0.05)
    if t <= t0:
        return 0.0
    n = 400
    lo, hi = math.log(t0), math.log(t)
    acc = 0.0
    for i in range(n + 1):
        x = math.exp(lo + (hi - lo) * i / n)
        w = 0.5 if i in (0, n) else 1.0
        acc += w * x / stopping(x, m)
    return acc * (hi - lo) / n


def energy_at_depth(t, m, depth=1.0):
    """Kinetic energy (MeV) after depth g/cm2 of water; 0 when the particle stops before."""
    r = csda_range(t, m)
    if r <= depth:
        return 0.0
    lo, hi = 0.0, t
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if csda_range(mid, m) < r - depth:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


MEV_GY = 1.602176634e-10  # Gy g / MeV
DELTA_CUT = 0.1  # MeV
MASSES = {2: 938.272, 3: 139.570, 4: 139.570, 5: 105.658, 8: ME}  # MeV, family representatives
SURVIVAL = {2: 0.98, 3: 0.98, 4: 0.98, 5: 1.0, 8: 1.0}


def charged_bound(family, e_gev):
    """Lower bound (pSv cm2) of the ambient dose equivalent per fluence of a charged particle of
    kinetic energy e_gev: its own absorbed dose per fluence at 10 mm depth in tissue (water), or 0
    where the bound does not apply (the particle stops, or for an electron 10 mm is more than
    half its range)."""
    m, t = MASSES[family], float(e_gev) * 1000
    r = csda_range(t, m)
    if r <= 1.0 or (family == 8 and r < 2.0):
        return 0.0
    t10 = energy_at_depth(t, m)
    # Knock-on electrons below DELTA_CUT (range 0.14 mm) are in equilibrium at 10 mm depth and
    # deposit there; the faster ones may leave and are not counted.
    s = min(stopping(t, m, DELTA_CUT), stopping(t10, m, DELTA_CUT))
    return SURVIVAL[family] * s * MEV_GY * 1e12


# Checks of the stopping powers against the published values for water (ICRU 49 and 37):
# protons 7.29 MeV cm2/g at 100 MeV, electrons 1.968 (collision) at 10 MeV; CSDA ranges of
# protons 7.72 g/cm2 at 100 MeV, electrons 4.98 g/cm2 at 10 MeV (that one with radiative
# losses, so only the order is checked).
assert abs(stopping(100, 938.272) / 7.289 - 1) < 0.01
assert abs(stopping(10, ME) / 1.968 - 1) < 0.02
assert abs(csda_range(100, 938.272) / 7.718 - 1) < 0.02


BOUND_TABLES = (("ambp", 2), ("ambi", 3), ("ambj", 4), ("ambm", 5), ("ambe", 8))


def below_bound(name, family):
    """The energies of an ambient table of charged particles where its values fall below the
    bound: (kind, energy, value, bound, lower and upper grid point around the energy)."""
    t = byname[name]
    below = []
    grid = [float(e) for e in GRID[t.grid]]
    vals = [max(float(v), 5e-16) for v in t.values]
    # Every grid point and the middle (in log E) of every interval, where the run
    # interpolates log-log.
    for i in range(len(grid)):
        probes = [(grid[i], vals[i], t.kind[i], grid[i], grid[i])]
        if i + 1 < len(grid):
            em = math.sqrt(grid[i] * grid[i + 1])
            probes.append((em, math.sqrt(vals[i] * vals[i + 1]),
                           "stated" if t.kind[i] == t.kind[i + 1] == "stated"
                           else "provisional", grid[i], grid[i + 1]))
        for e, v, k, lo, hi in probes:
            b = charged_bound(family, e)
            below.append((k, e, v, b, lo, hi) if b > 0 and v < b else None)
    return below


def bound_runs(name, family):
    """Energy ranges (GeV) of consecutive probes below the bound, with the largest factor."""
    runs = []
    previous = None
    for r in below_bound(name, family):
        if r is None:
            previous = None
            continue
        factor = r[3] / r[2]
        if previous is None:
            runs.append([r[4], r[5], factor])
        else:
            runs[-1][1] = r[5]
            runs[-1][2] = max(runs[-1][2], factor)
        previous = r
    return [tuple(x) for x in runs]


BELOW = []  # (set, family, elo, ehi, factor)
for name, family in BOUND_TABLES:
    for lo, hi, factor in bound_runs(name, family):
        BELOW.append((7, family, lo, hi, factor))


# --- where a set scores nothing --------------------------------------------------------------
# A coefficient below NOTHING (pSv cm2) scores nothing that shows beside any dose: the zeros of
# the tables (held as 5e-16), the values below a table's first energy where it gives 0, the GRS
# bins of 0 and the energies outside the GRS bins, and the tiny end values of the ambient photon
# and electron tables with the interpolation next to them.
NOTHING = 1e-6
HELD_ZERO = -15.30103
INFINITE = float("inf")


def below_first(t):
    """The run gives the first value below the table's first energy (else 0)."""
    return t.name[-1] in "ng" or t.name in ("ambe", "h10mu")


def run_value(t, e):
    """The coefficient the run takes from table t at e GeV: log-log interpolation on the grid,
    zeros held as 5e-16, the first value or 0 below, the last value above."""
    g = [float(x) for x in GRID[t.grid]]
    if e < g[0]:
        return float(t.values[0]) if below_first(t) else 0.0
    if e >= g[-1]:
        return float(t.values[-1])
    k = max(i for i in range(len(g) - 1) if g[i] <= e)
    y = [math.log10(float(v)) if v > 0 else HELD_ZERO for v in t.values[k:k + 2]]
    f = (math.log10(e) - math.log10(g[k])) / (math.log10(g[k + 1]) - math.log10(g[k]))
    return 10 ** (y[0] + f * (y[1] - y[0]))


def nothing_runs(t):
    """Energy ranges (GeV) where table t gives less than NOTHING: (lo, hi, largest value there);
    lo 0 for the energies below the table, hi infinite for those above it."""
    runs = []

    def add(lo, hi, v):
        if runs and abs(runs[-1][1] / lo - 1) < 1e-12:
            runs[-1][1] = hi
            runs[-1][2] = max(runs[-1][2], v)
        else:
            runs.append([lo, hi, v])

    limit = math.log10(NOTHING)
    if t.grid == "h10bins":
        # Bin 1 takes 10^-11.1 to 10^-10.9 (its index is truncated towards zero); below it and
        # from 1e4 GeV the set gives 0.
        runs.append([0.0, 10 ** -11.1, 0.0])
        for k in range(1, 151):
            if float(t.values[k - 1]) < NOTHING:
                add(10 ** (-11.1 if k == 1 else -11 + (k - 1) / 10), 10 ** (-11 + k / 10),
                    float(t.values[k - 1]))
        add(1e4, INFINITE, 0.0)
        return [tuple(r) for r in runs]
    g = [float(x) for x in GRID[t.grid]]
    below = float(t.values[0]) if below_first(t) else 0.0
    if below < NOTHING:
        runs.append([0.0, g[0], below])
    y = [math.log10(float(v)) if v > 0 else HELD_ZERO for v in t.values]
    for i in range(len(g) - 1):
        x0, x1 = math.log10(g[i]), math.log10(g[i + 1])
        y0, y1 = y[i], y[i + 1]
        if y0 >= limit and y1 >= limit:
            continue
        if y0 < limit and y1 < limit:
            add(g[i], g[i + 1], 10 ** max(y0, y1))
            continue
        cross = 10 ** (x0 + (limit - y0) / (y1 - y0) * (x1 - x0))
        if y0 < limit:
            add(g[i], cross, NOTHING)
        else:
            add(cross, g[i + 1], NOTHING)
    assert float(t.values[-1]) >= NOTHING, t.name
    return [tuple(r) for r in runs]


NOTHING_RANGES = []  # (set, family, elo, ehi, largest value)
for t in TABLES:
    for sf in set_family(t):
        for lo, hi, v in nothing_runs(t):
            NOTHING_RANGES.append(sf + (lo, hi, v))
NOTHING_RANGES.sort(key=lambda r: (r[0], r[1], r[2]))


# --- the run's values against the published tables ------------------------------------------
# Where a table follows a published one on a grid that is not the publication's, the run's
# log-log interpolation between grid points departs from the publication's own: on the photon
# grid of ten points a decade, most between 10 and 20 keV, where the ambient dose equivalent
# rises 14-fold from 10 to 15 keV.  DEPARTURE is the share beyond which the departure is said.
DEPARTURE = 0.03


def published_value(rows, e):
    """Log-log interpolation of published rows (energy, value) at e, within their range."""
    k = max(i for i in range(len(rows) - 1) if rows[i][0] <= e)
    return loglog(e, rows[k][0], rows[k][1], rows[k + 1][0], rows[k + 1][1])


def departure_runs(t):
    """Energy ranges (GeV) inside the published part of table t where the run's values depart
    from the publication's interpolation by more than DEPARTURE: (lo, hi, the largest departure
    as run / published - 1, its energy).  The probes are the published energies and 200 energies
    in each of their intervals, so that a range's ends are found to a 200th of an interval."""
    runs = []
    for rows in t.published:
        probes = sorted({a * (b / a) ** (j / 200) for (a, _), (b, _) in zip(rows, rows[1:])
                         for j in range(201)})
        inside = False
        for e in probes:
            d = run_value(t, e) / published_value(rows, min(e, rows[-1][0])) - 1
            if abs(d) <= DEPARTURE:
                inside = False
                continue
            if not inside:
                runs.append([e, e, d, e])
            runs[-1][1] = e
            if abs(d) > abs(runs[-1][2]):
                runs[-1][2], runs[-1][3] = d, e
            inside = True
    return [tuple(r) for r in runs]


def largest_departure(t):
    """The largest departure of table t from its published rows, and its energy (GeV)."""
    worst = (0.0, 0.0)
    for rows in t.published:
        for (a, _), (b, _) in zip(rows, rows[1:]):
            for j in range(201):
                e = a * (b / a) ** (j / 200)
                d = run_value(t, e) / published_value(rows, min(e, rows[-1][0])) - 1
                if abs(d) > abs(worst[0]):
                    worst = (d, e)
    return worst


DEPARTURES = []  # (set, family, elo, ehi, largest departure, its energy)
for t in TABLES:
    for sf in set_family(t):
        for lo, hi, d, e in departure_runs(t):
            DEPARTURES.append(sf + (lo, hi, d, e))
DEPARTURES.sort(key=lambda r: (r[0], r[1], r[2]))


def departure_findings():
    """Lines that give, per table that follows a published one, its largest departure from it
    and the ranges beyond DEPARTURE."""
    lines = []
    for t in TABLES:
        if not t.published:
            continue
        d, e = largest_departure(t)
        text = f"//   {t.name:6s} ({t.meaning}): largest departure {100 * d:+.1f} % at {e:.4g} GeV"
        runs = departure_runs(t)
        if runs:
            text += "; beyond " + f"{100 * DEPARTURE:.0f} % " + ", ".join(
                f"from {lo:.4g} to {hi:.4g} GeV" for lo, hi, _, _ in runs)
        lines.append(text)
    return lines


def bound_findings():
    """Lines that list, per ambient table of charged particles, the points below the bound."""
    lines = []
    for name, family in BOUND_TABLES:
        t = byname[name]
        below = [r for r in below_bound(name, family) if r is not None]
        if not below:
            lines.append(f"//   {name:6s} ({t.meaning}): none below the bound")
            continue
        worst = min(below, key=lambda r: r[2] / r[3])
        words = {"stated": "between the set's given values", "provisional": "provisional"}
        kinds = sorted({words[r[0]] for r in below})
        count = f"{len(below)} energies" if len(below) > 1 else "one energy"
        lines.append(f"//   {name:6s} ({t.meaning}): {count} below the bound, "
                     f"{below[0][1]:.4g} to {below[-1][1]:.4g} GeV ({', '.join(kinds)})")
        lines.append(f"//          worst at {worst[1]:.4g} GeV: {worst[2]:.3g} against "
                     f"{worst[3]:.3g} pSv cm2")
    return lines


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
    "// from data/sources/icrp74; ambient dose equivalent H*(10) of neutrons (grid points 1-53 of",
    "// the AMB74 table, to 0.2 GeV) and of photons (1e-5 to 0.01 GeV), from",
    "// data/sources/dose-coefficients; the first, last and further anchor values that define the",
    "// sets (kept exactly).",
    "//",
    "// PROVISIONAL: the following points are log-log interpolations in energy between the values",
    "// above, to be replaced by the full tables of the sets:",
] + provisional_note() + [
    "//",
    "// Ambient tables of charged particles against the lower bound of their own absorbed dose at",
    "// 10 mm depth in tissue (stopping power times 1.602e-10 Gy g/MeV, where the particle is not",
    "// stopped; see data/generators/gen_dose_coefficients.py):",
] + bound_findings() + [
    "//",
    "// Tables that follow a published one on a grid of their own, against the publication's",
    "// log-log interpolation between its energies:",
] + departure_findings()

with open(os.path.join(OUT, "dose_coefficients_data.hpp"), "w") as f:
    w = lambda s="": f.write(s + "\n")
    for line in HEADER:
        w(line)
    w("#pragma once")
    w()
    w("#include <array>")
    w("#include <limits>")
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
    w()
    w("// Where the values of each set and particle family come from, as energy ranges (GeV) that")
    w("// cover the table's grid: kPublished between the points of a published table (or one of")
    w("// them and a value of the set's definition), kGiven between values of the set's own")
    w("// definition, kInterpolated where log-log interpolation between those stands in for values")
    w("// not available (provisional).  Sets and families are numbered as the coded query form")
    w("// numbers them.")
    w("enum class Origin : unsigned char { kPublished, kGiven, kInterpolated };")
    w("struct Coverage {")
    w("  int set;")
    w("  int family;")
    w("  double elo, ehi;")
    w("  Origin origin;")
    w("};")
    w(f"extern const std::array<Coverage, {len(COVERAGE)}> coverage;")
    w()
    w("// Energy ranges (GeV) where a set's values fall below the absorbed dose per fluence that the")
    w("// charged particle itself deposits at 10 mm depth in tissue (a lower bound of the ambient")
    w("// dose equivalent where the particle is not stopped), with the largest factor by which.")
    w("struct BelowBound {")
    w("  int set;")
    w("  int family;")
    w("  double elo, ehi;")
    w("  double factor;")
    w("};")
    w(f"extern const std::array<BelowBound, {len(BELOW)}> below_bound;")
    w()
    w("// Energy ranges (GeV) where a set scores nothing: its coefficient is 0 or below 1e-6 pSv cm2")
    w("// (the largest value there); elo 0 for the energies below the table, ehi infinite above it.")
    w("struct Nothing {")
    w("  int set;")
    w("  int family;")
    w("  double elo, ehi;")
    w("  double largest;")
    w("};")
    w(f"extern const std::array<Nothing, {len(NOTHING_RANGES)}> nothing;")
    w()
    w("// Energy ranges (GeV) where the values of a set that follows a published table depart from")
    w(f"// that table's own interpolation by more than {100 * DEPARTURE:.0f} %: the largest departure")
    w("// (values / published - 1) and its energy.")
    w("struct Departure {")
    w("  int set;")
    w("  int family;")
    w("  double elo, ehi;")
    w("  double largest, at;")
    w("};")
    w(f"extern const std::array<Departure, {len(DEPARTURES)}> departure;")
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
    origin = {"published": "kPublished", "given": "kGiven", "interpolated": "kInterpolated"}
    w(f"const std::array<Coverage, {len(COVERAGE)}> coverage{{{{")
    for st, fam, lo, hi, k in COVERAGE:
        w(f"    {{{st}, {fam}, {lo:.6g}, {hi:.6g}, Origin::{origin[k]}}},")
    w("}};")
    w()
    w(f"const std::array<BelowBound, {len(BELOW)}> below_bound{{{{")
    for st, fam, lo, hi, factor in BELOW:
        w(f"    {{{st}, {fam}, {lo:.6g}, {hi:.6g}, {factor:.3g}}},")
    w("}};")
    w()

    def bound(x):
        return "std::numeric_limits<double>::infinity()" if x == INFINITE else f"{x:.6g}"

    w(f"const std::array<Nothing, {len(NOTHING_RANGES)}> nothing{{{{")
    for st, fam, lo, hi, v in NOTHING_RANGES:
        w(f"    {{{st}, {fam}, {bound(lo)}, {bound(hi)}, {v:.3g}}},")
    w("}};")
    w()
    w(f"const std::array<Departure, {len(DEPARTURES)}> departure{{{{")
    for st, fam, lo, hi, d, e in DEPARTURES:
        w(f"    {{{st}, {fam}, {lo:.6g}, {hi:.6g}, {d:.3g}, {e:.6g}}},")
    w("}};")
    w()
    w("} // namespace voran::dosedata")

if shutil.which("clang-format"):
    subprocess.run(["clang-format", "-i"] + [os.path.join(OUT, "dose_coefficients_data." + e)
                                             for e in ("hpp", "cpp")], check=False)
print("\n".join(provisional_note()))
print("\n".join(bound_findings()))
print("\n".join(departure_findings()))


def markdown_table():
    """The coverage as the card reference's table: per set and family the energy ranges (GeV) of
    each origin, the departures from the published tables, and where the set scores nothing;
    families a set takes from another set, or has no data for, say so."""
    def ranges(st, fam, kind):
        rows = [r for r in COVERAGE if r[0] == st and r[1] == fam and r[4] == kind]
        text = ", ".join(f"{lo:.4g}-{hi:.4g}" for _, _, lo, hi, _ in rows) or "-"
        if kind == "published":
            text += "".join(f" (up to {100 * d:+.0f} % at {e:.3g} in {lo:.4g}-{hi:.4g})"
                            for s_, f_, lo, hi, d, e in DEPARTURES if (s_, f_) == (st, fam))
        return text

    def nothing(st, fam):
        out = []
        for _, _, lo, hi, v in [r for r in NOTHING_RANGES if r[0] == st and r[1] == fam]:
            where = (f"below {hi:.4g}" if lo == 0 else f"from {lo:.4g}" if hi == INFINITE else
                     f"{lo:.4g}-{hi:.4g}")
            out.append(where + (" (below 1e-6)" if v > 0 else ""))
        return ", ".join(out) or "-"
    out = ["| particles | sets | published table | the set's given values | "
           "interpolated between given values (provisional) | scores nothing: 0, or below 1e-6 |",
           "|---|---|---|---|---|---|"]
    for fam, fname in FAMILIES.items():
        cells = {}  # row text -> sets, in set order
        for st in range(1, 9):
            serving = st
            if fam == 5 and st <= 3:
                serving = st + 3
            if fam in (7, 8) and 4 <= st <= 6:
                serving = st - 3
            if fam in (7, 8) and st == 8:
                row = "none: these particles score 0 | | | "
            elif serving != st:
                row = ("the values of the MP set of the same geometry | | | " if fam == 5 else
                       "the values of the 74 set of the same geometry | | | ")
            else:
                row = (f"{ranges(st, fam, 'published')} | {ranges(st, fam, 'given')} | "
                       f"{ranges(st, fam, 'interpolated')} | {nothing(st, fam)}")
            cells.setdefault(row, []).append(SETS[st - 1])
        for row, sets in cells.items():
            out.append(f"| {fname} | {', '.join(sets)} | {row} |")
    return out


if "--table" in os.sys.argv:
    print("\n".join(markdown_table()))
