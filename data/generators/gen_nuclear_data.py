#!/usr/bin/env python3
"""Writes "nuclear.bin", the nuclear data file of VORAN, from the public sources kept in
data/sources/ (standard library only; deterministic: the same inputs give the same bytes).

usage: gen_nuclear_data.py [--nubase FILE] [--decay FILE] [--frdm FILE] [--photonuclear FILE]
                           [--mott FILE] [--report FILE] OUTPUT

The file is a sequence of unformatted sequential records, each framed by 4-byte little-endian
length markers, in the record order and with the element types and sizes that the reader
(src/nuclear/nuclear_data.cpp) expects: R1-R3 header texts, R4-R10 natural and quasi-stable
isotopes, R11-R14 pairing and shell terms, R15-R23 the nuclide grid (A = 1..330, charge slot
Z - inwaps(A) + 1 = 1..34), R24-R26 Dostrovsky tables and reference constants, R27-R39 geometry,
fit, Compton and Mott tables, R40-R49 the Fermi break-up state list, R50-R89 the seven storage
pool sections with their pointer arrays, R90-R106 spins, parities, isomers and decay data,
R107 the excitation energies of the isomers.

Sources
-------
NUBASE2020 (F.G. Kondev, M. Wang, W.J. Huang, S. Naimi and G. Audi, Chin. Phys. C 45 (2021)
030001), data/sources/nubase2020/nubase_4.mas20.txt.xz.
Shell and pairing terms (data/generators/shell_pairing.py): A.G.W. Cameron, Can. J. Phys. 35 (1957) 1021,
Table 1, data/sources/shell_pairing/cameron_1957_shell_plus_pairing.csv.xz; A. Gilbert and
A.G.W. Cameron, Can. J. Phys. 43 (1965) 1446, data/sources/shell_pairing/gilbert_cameron_1965.csv.xz.
Theoretical masses and microscopic energies: the finite-range droplet model, P. Moller, J.R. Nix,
W.D. Myers and W.J. Swiatecki, Atomic Data and Nuclear Data Tables 59 (1995) 185, as the RIPL-3
masses segment file (R. Capote et al., Nucl. Data Sheets 110 (2009) 3107),
data/sources/ripl3/mass-frdm95.dat.xz.
Photoabsorption of nuclei (data/generators/photonuclear_data.py): the ENDF/B-VIII.1 photonuclear
sublibrary (NNDC 2024; IAEA 2019 evaluations, Nucl. Data Sheets 163 (2020) 109),
data/sources/endfb81/photonuclear-subset.tar.xz.

What each record holds
----------------------
* R4-R6, R10 natural isotopes: the elements of every NUBASE entry with an isotopic abundance
  ("IS="; the naturally occurring isomer 180m-Ta stands for mass number 180), with the natural
  compositions of the neutron library's natural media (neutron_library/isotopic_compositions.py):
  NUBASE's abundances, but for the twelve elements of interval atomic weights (H, Li, B, C, N, O,
  Mg, Si, S, Cl, Br, Tl), whose NUBASE abundances are the intervals' middles (lithium 4.85 % 6Li),
  IUPAC's representative isotopic compositions (data/sources/iupac/, Rosman and Taylor, Pure
  Appl. Chem. 70 (1998) 217; lithium 7.59 %).  Abundances are fractions normalised to 1 per
  element.
* R7-R9 quasi-stable isotopes: every ground state without natural abundance whose half-life is
  at least QUASI_STABLE_YEARS (1e4 years), by Z and A, Z <= 100.
* R19 waps: ground-state atomic mass excesses (MeV) that NUBASE gives as measured; values that
  NUBASE marks with "#" (from systematics) are left out, so the masses of those nuclides come
  from the mass formula joined to the measured neighbours.  12-C is 0 by definition.
  The six light particles n, 1-H, 2-H, 3-H, 3-He and 4-He are the exception: they hold the
  excesses that the program's own particle masses give (LIGHT_PARTICLES below: the neutron and
  proton masses and the light-ion masses of the transport's particle table, on the program's
  mass scale of 931.49432 MeV per mass unit, with the electron mass and the total electron
  binding energies of hydrogen and helium that the nuclear-model set-up uses).  The nuclear
  models then give these particles exactly the masses the transport gives them, and the set-up
  finds its light-particle mass checks satisfied; the values lie 4 to 19 eV from NUBASE2020's,
  whose masses are on a later energy scale.
* R16 inwaps: lowest charge of any NUBASE ground state of the mass number (above the heaviest
  mass number: that of the heaviest one); R17 inwexp: lowest and highest charge with a measured
  excess ((1, 0) when none); R18 inwadm: lowest and highest charge with a theoretical mass
  excess in R20 ((1, 0) when none).
  R15: the largest mass number and charge with a measured excess.
* R20 tfexms: the calculated atomic mass excess Mth (MeV) of the finite-range droplet model
  (FRDM 1995), R22 shllmn: its microscopic energy Emic (MeV, shell plus pairing: Mth less the
  macroscopic droplet energy), for every nuclide of the RIPL-3 file that has them (Z >= 8) and
  that lies in the grid of its mass number (read_frdm below validates every row: charge, mass
  number and element symbol, the fixed columns of every field, both values given together,
  their ranges, and the measured excess of the same row within FRDM_MAX_MISS of Mth).  Of the
  8979 nuclides with values, 4560 are written; 4114 are more neutron-rich than the lowest
  charge of their grid row (the row starts at the lowest NUBASE charge) and 305 have A > 330.
  A value the file gives as 0.000 (17 Emic, one Mth) is written as TABULATED_ZERO: the reader
  takes a magnitude below 1e-30 as "not tabulated".  With both R20 and R19 given, the
  ground-state shell-plus-pairing correction of a nuclide is Emic + (measured - Mth) = the
  measured excess less the macroscopic energy.
* R21, R23 shllms, dfenms: empty (0 everywhere, read as not tabulated).
* R11-R12 cmppae, cmnpae pairing energies by Z (1-130) and N (1-200): Gilbert and Cameron's P
  for Z 11-98 and N 11-150 (0 for odd numbers), 0 elsewhere (no source).
* R13-R14 cmpspp, cmnspp: Cameron's shell-plus-pairing terms S+P for Z 1-130 and N 1-200, as
  transcribed (N = 4 is +11.90 in the transcription; its sign is doubtful but kept).
* R24-R25 Dostrovsky's neutron inverse-cross-section parameters alpha = 0.76 + 2.2 A^(-1/3) and
  beta = (2.22 A^(-2/3) - 0.05) / alpha, A = 1..400.  R26: 0.1, 0.9 and three flags 0.
* R27 geometry, R30-R33 Compton data (numshl = 0): 0 (no source at hand; filled when their
  subsystems get their data).
* R36-R39 Mott-to-Rutherford ratio tables (data/generators/mott_data.py): the analytic fit of T. Lijian,
  H. Qing and L. Zhengming, Radiat. Phys. Chem. 45 (1995) 235, coefficients of M.J. Boschini et
  al., arXiv:1111.4042, data/sources/mott/lijian_boschini_mott_ratio.csv.xz.
* R28-R29 xsepar, the per-element nucleon-nucleus inelastic fits, fitted here by least squares
  to the program's own closed formulas at the element's mean mass number A (abundance-weighted;
  for an element without natural isotopes A = 2.5 Z, with the offsets scaled so that the
  reader's radius correction ((A / standard mass)^(1/3), the mass taken as 2.0141 when missing)
  gives back the value at A; for Z = 1 the reference is 2.0141, as the reader's):
  neutrons: aanxse (X - zznxse)/X (1 + bbnxse X/(1 + (ccnxse X)^2) + ddnxse X^2/(1 + (eenxse X)^4))
  to sinash = sipash x xcoucr(neutron from proton) for 0.01 to 0.15 GeV (X = 10 E in 100 MeV),
  zznxse = 0 (no neutron threshold), ccnxse and eenxse by grid search, the rest linear;
  protons: aapxse (X - zzpxse)/X (1 + bbpxse X + .. + ffpxse X^5) to sipash from the threshold
  to 0.15 GeV, zzpxse = 10 x the proton Coulomb barrier Z e^2 / (1.63 fm (A^(1/3) + 0.736)) (GeV)
  of the program's cbrdst; sipash is fitted where its low-energy denominator is above 1/2.
  Members no routine reads (emnxse, xmnxse, empxse, xmpxse) are 0.
* R34-R35 metal flags and conduction electrons per atom: metals are all elements except
  NON_METALS; a metal's conduction electrons are those of the outer s and p subshells of the
  atom's ground-state configuration, at least 1.
* R40-R49 Fermi break-up states: n, p, d, t, 3-He, 4-He, then every other ground state with a
  measured mass excess and N <= 12, Z <= 10, A <= 16, by A then Z, each followed by the excited
  levels 2 .. Nmax of its RIPL-3 scheme (Nmax: the levels up to which RIPL-3 calls the scheme
  complete; 691 states in all, at most 700).  A ground state: NUBASE spin and parity,
  excitation 0, width hbar ln2 / T1/2 for a particle-unstable state (0 otherwise), level link 1
  when the nucleus has a RIPL-3 scheme (0 otherwise); stability code 0 when NUBASE lists no
  particle emission for it, else the state index of the emitted particle (n 1, p 2, 4-He 6;
  two neutrons 11, two protons 22) when the remnant is one of the listed states, else -999.
  An excited level: RIPL-3 excitation energy, 2J and parity (-1 and 0 when unknown), width
  hbar ln2 / T1/2 of its RIPL-3 half-life (0 when none), level link its RIPL-3 level number;
  stability code 0 below the lowest two-body particle threshold of the nucleus (emission of
  n, p, d, t, 3-He or 4-He to the remnant's ground state, NUBASE masses), else the state index
  (1-6) of the particle of that threshold when the remnant's ground state is listed, else -999;
  the index is negative for a level broader than LONG_LIVED_WIDTH (0.1 MeV; a level without a
  RIPL-3 half-life counts as narrow).  Every weight is 1.  The level-use flag ifbstf is 1:
  stable levels and the long-lived ones with a known decay (positive codes) serve as break-up
  fragments; the broad ones stay in the list for spins, parities and level links.
* R50-R55 and the level blocks after R55: the RIPL-3 discrete level schemes (2020 release,
  R. Capote et al., Nucl. Data Sheets 110 (2009) 3107; data/sources/ripl3/levels_2020.tar.xz,
  read through data/generators/ripl_levels.py) of every grid nuclide that has one, at most its first 100
  levels (layout: level_section below).
* R56-R79 radioactive-decay sections (below).
* R80-R85 giant-dipole curves and R86-R89 the photoabsorption tables of electromagnetic
  dissociation, from the ENDF/B-VIII.1 photonuclear evaluations (data/generators/photonuclear_data.py
  gives the layout): a curve for every natural or long-lived isotope slot with an evaluation
  (the others keep the program's Lorentzians and systematics), a Bezier table for every grid
  nuclide with one (emission thresholds from the NUBASE2020 masses).
* R90-R91, R95-R96 spins 2J (-1 unknown) and parities +1/-1 (0 unknown): the first spin value
  of NUBASE's J-pi field, systematics ("#") included.
* R92-R94 isomers: the NUBASE excited states (state digits 1-7, isobaric analogue states left
  out) with a half-life, the NISMMX longest-lived, ordered by A, then Z, then excitation; their
  atomic mass excesses (systematics included).  The n-th isomer of (A, Z) is the n-th kept.
* R98, R101 half-lives in seconds: 1e30 for a stable nuclide, 0 where NUBASE gives none
  (particle-unstable without a time).
* R99-R100, R102-R103 decay modes: up to four modes by decreasing intensity, the first three
  branchings as fractions.  Beta-delayed intensities are taken out of their beta mode, so that
  the branches exclude each other.  NUBASE's B+ is positron emission and electron capture
  together: the e+ and EC shares it lists with it are parts of that one mode.  The
  intensities of a state must add up to 100 % within the table's precision, else the generator
  stops naming the state (182Pt, whose intensities the table writes as fractions, is read so).
  The modes of every state then add up to 1 (parse_modes): a mode written as 100 % beside
  quantified ones is 100 % less them (60mCo "IT~100;B-=0.25": IT 99.75 %); the rest of the
  decays goes to the first mode quoted without a value ("?", "=?" or only a "<" limit);
  otherwise the quantified modes are scaled to 100 %.  A mode left without a share is not
  written: it feeds nothing (189mOs "IT~100;B- ?": IT alone).  The report names every state
  whose intensities did not add up as written, and the decay graph of the written table
  (check_decay_graph): no circle, and no chain beyond the program's 30 decays along a path,
  7000 paths or 110 members.
  Code 0: stable; -1: no decay mode known.
  The final state of each mode comes from the ENDF/B-VIII.1 decay sublibrary
  (data/sources/endfb81/decay.tar.xz, MF8/MT457: each mode's RTYP, final state RFS and
  branching; IsomerFeeding below): the share of a beta-, beta+/EC, alpha, IT or neutron mode that
  ends in the daughter's first kept isomer is written with codes 29-33.  A final level that the
  table does not keep (or a kept isomer other than the first) is followed through its strongest
  decay to a state of the table, and the share is written with the code of that change of Z and
  A (38Ca: B+ to 38mK, which decays by B+, is written as 2B+ to 38Ar).  The half-lives and
  intensities stay NUBASE's; the report (nuclear_report.txt beside the output, or --report)
  names the states where the two sources differ beyond three standard deviations and every
  level that was followed.
* R104-R106 the 33 decay modes below (codes 1-28 to the daughter's ground state, 29-33 to its
  first isomer; 13, 19 and 28 have no daughter that is followed).
* R107 excitation energies of the isomers of R92-R94 (MeV): NUBASE's own column (systematics
  "#" included), not the difference of its two mass excesses, which departs from it where the
  excesses are rounded apart (71Ni: 0.2 keV against 499 keV).  The program places every isomer
  this far above the ground-state mass it uses itself, the measured excess or, for a ground state
  whose excess NUBASE has from systematics (left out of R19), the mass formula: the excesses of
  R94 stand for the isomers only until then.  Zero or negative where NUBASE has the order of
  ground state and isomer uncertain (154Pm: -230 keV, 89Nb: 0#).
"""

import argparse
import collections
from decimal import Decimal
import lzma
import math
import os
import re
import struct
import sys
import finite_pack  # noqa: E402  (every real of a record finite)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mott_data  # noqa: E402
import photonuclear_data  # noqa: E402
import ripl_levels  # noqa: E402
import shell_pairing  # noqa: E402
import importlib.util  # noqa: E402

# the natural compositions shared with the neutron library's generator
_found = importlib.util.spec_from_file_location(
    "isotopic_compositions", os.path.join(os.path.dirname(os.path.abspath(__file__)), "neutron_library",
                                          "isotopic_compositions.py"))
isotopic_compositions = importlib.util.module_from_spec(_found)
_found.loader.exec_module(isotopic_compositions)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_NUBASE = os.path.join(REPO, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz")
DEFAULT_DECAY = os.path.join(REPO, "data", "sources", "endfb81", "decay.tar.xz")
DEFAULT_FRDM = os.path.join(REPO, "data", "sources", "ripl3", "mass-frdm95.dat.xz")
DEFAULT_PHOTONUCLEAR = os.path.join(REPO, "data", "sources", "endfb81",
                                    "photonuclear-subset.tar.xz")

VERSION = (1, 1)
HEADER1 = " Nuclear data from NUBASE2020 (Kondev et al., Chin. Phys. C 45 (2021) 030001)"
HEADER2 = " VORAN nuclear data file, data/generators/gen_nuclear_data.py, version"
# Third line: sources of the lines, giant-dipole and (g,x) data, levels and theoretical masses,
# the Mott fit, and the sections left empty (geometry R27, Compton R30-R33).
HEADER3 = " Lines,GDR,gx ENDF/B-VIII.1 ({} skipped); RIPL-3; FRDM95; Mott; no geom,Compton"

NAMSMX, NZGVAX, NISMMX, NDCYMX = 330, 34, 593, 33
MXISNT, MXISQS, ZMAX = 304, 46, 100
MXPSST, MXAFBK, MXNFBK, MXZFBK = 700, 16, 12, 10
IFBSTF = 1  # level use of the break-up: stable levels and long-lived ones with a known decay
# Width (MeV) up to which a particle-unstable excited level counts as long-lived: a lifetime
# hbar / width of at least 6.6e-21 s, long against the few 1e-22 s a fragment needs to leave the
# break-up volume.  Broader levels get the negative code of the same decay (listed, not used as
# break-up fragments), which keeps the channels of the light systems within the 42500 places of
# the channel table (about 35400 with this width, more than 54000 with every level a fragment).
LONG_LIVED_WIDTH = 0.1
QUASI_STABLE_YEARS = 1e4
NEXMXB, MXLEVS, ZMAX_LEVELS = 50, 100, 118
YEAR = 31556926.0
HBAR_MEV_S = 6.582119569e-22
STABLE = 1e30

# The program's mass scale (GeV): atomic mass unit, electron mass, and the total electron
# binding energies of hydrogen (13.6 eV) and helium (1.433e-8 Z^2.39 at Z = 2) used by the
# nuclear-model set-up to turn atomic into nuclear masses.
AMUGEV, AMELCT = 0.93149432, 0.00051099906
ELBNDE = {0: 0.0, 1: 1.36e-8, 2: 1.433e-8 * 2.0 ** 2.39}
# (A, Z) -> the nuclear mass (GeV) the program gives the particle: the neutron and proton
# masses, then the deuteron, triton, 3-He and 4-He masses of the particle table.
LIGHT_PARTICLES = {
    (1, 0): 0.93956563, (1, 1): 0.93827231, (2, 1): 1.87561339, (3, 1): 2.80892177415259,
    (3, 2): 2.80839223660482, (4, 2): 3.72738025692891,
}


def light_particle_excess(a, z):
    """Atomic mass excess (MeV) of a light particle from its nuclear mass on the program's
    scale: atomic mass = nuclear mass + Z electrons - their binding."""
    return (LIGHT_PARTICLES[(a, z)] + z * AMELCT - ELBNDE[z] - a * AMUGEV) * 1000.0

NON_METALS = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86}
# Ground-state configurations whose outer s shell holds one electron (or none) instead of two.
S_SHELL_EXCEPTIONS = {24: 1, 29: 1, 41: 1, 42: 1, 44: 1, 45: 1, 46: 0, 47: 1, 78: 1, 79: 1}

SECONDS = {
    "ys": 1e-24, "zs": 1e-21, "as": 1e-18, "fs": 1e-15, "ps": 1e-12, "ns": 1e-9, "us": 1e-6,
    "ms": 1e-3, "s": 1.0, "m": 60.0, "h": 3600.0, "d": 86400.0, "y": YEAR,
    "ky": YEAR * 1e3, "My": YEAR * 1e6, "Gy": YEAR * 1e9, "Ty": YEAR * 1e12,
    "Py": YEAR * 1e15, "Ey": YEAR * 1e18, "Zy": YEAR * 1e21, "Yy": YEAR * 1e24,
}

# The decay modes: (name, change of Z, change of A).
MODES = [
    ("B-", 1, 0), ("B+", -1, 0), ("EC", -1, 0), ("A", -2, -4), ("IT", 0, 0),        # 1-5
    ("N", 0, -1), ("2N", 0, -2), ("3N", 0, -3), ("P", -1, -1), ("2P", -2, -2),      # 6-10
    ("3P", -3, -3), ("B-N", 1, -1), ("SF", 0, 0), ("B-2N", 1, -2), ("B-3N", 1, -3),  # 11-15
    ("B-4N", 1, -4), ("B-A", -1, -4), ("B-D", 0, -2), ("BDSF", 0, 0), ("B-T", 0, -3),  # 16-20
    ("B-P", 0, -1), ("B+P", -2, -1), ("B+2P", -3, -2), ("B+3P", -4, -3), ("B+A", -3, -4),  # 21-25
    ("2B-", 2, 0), ("2B+", -2, 0), ("OTHER", 0, 0),                                  # 26-28
    ("B-M", 1, 0), ("B+M", -1, 0), ("AM", -2, -4), ("ITM", 0, 0), ("NM", 0, -1),     # 29-33
]
assert len(MODES) == NDCYMX
CODE = {name: k + 1 for k, (name, _, _) in enumerate(MODES)}
# NUBASE mode keys -> codes; anything else (cluster emission, d, 3H, 3He, B+pA) is OTHER.
NUBASE_MODE = {
    "B-": "B-", "B+": "B+", "EC+B+": "B+", "EC": "EC", "A": "A", "IT": "IT", "n": "N", "2n": "2N",
    "3n": "3N", "p": "P", "2p": "2P", "3p": "3P", "B-n": "B-N", "SF": "SF", "B-2n": "B-2N",
    "B-3n": "B-3N", "B-4n": "B-4N", "B-A": "B-A", "B-d": "B-D", "B-SF": "BDSF", "B+SF": "BDSF",
    "B-t": "B-T", "B-p": "B-P", "B+p": "B+P", "B+2p": "B+2P", "B+3p": "B+3P", "B+A": "B+A",
    "2B-": "2B-", "2B+": "2B+",
}
DELAYED_MINUS = {"B-N", "B-2N", "B-3N", "B-4N", "B-A", "B-D", "B-T", "B-P"}
DELAYED_PLUS = {"B+P", "B+2P", "B+3P", "B+A", "B+pA"}
PARTICLE_EMISSION = {"N": 1, "2N": 11, "P": 2, "2P": 22, "A": 6}


def conduction_electrons(z):
    """Electrons of the outer s and p subshells of element z (a metal), at least 1."""
    if z <= 2:
        return z
    for core, first_p, nxt in ((2, 5, 10), (10, 13, 18), (18, 31, 36), (36, 49, 54), (54, 81, 86),
                               (86, 113, 118)):
        if core < z <= nxt:
            if z <= core + 2:
                n = z - core
            elif z >= first_p:
                n = 2 + (z - first_p + 1)
            else:
                n = S_SHELL_EXCEPTIONS.get(z, 2)
            return max(n, 1)
    raise ValueError(z)


def half_life(field, unit):
    """Seconds; STABLE for "stbl", 0 when NUBASE gives no time."""
    field = field.strip()
    if field == "stbl":
        return STABLE
    value = re.sub(r"[#<>~ ]", "", field)
    if not re.match(r"^[0-9.]+(e[-+]?[0-9]+)?$", value):
        return 0.0
    return float(value) * SECONDS.get(unit.strip(), 0.0)


def spin_parity(field):
    """(2J, parity) from a NUBASE J-pi field: the first spin value; -1 / 0 when unknown."""
    f = field.split("T=")[0]
    f = re.sub(r"[*#()\[\]]|frg", "", f).strip()
    twoj = -1
    m = re.match(r"^(\d+)(/2)?", f)
    if m:
        twoj = int(m.group(1)) * (1 if m.group(2) else 2)
    sign = re.search(r"[+-]", f)
    parity = 0 if not sign else (1 if sign.group(0) == "+" else -1)
    return twoj, parity


def value_precision(num, unc, op):
    """Uncertainty of one intensity (percent): its quoted uncertainty in units of the last digit,
    else half a unit of that digit (its rounding); an approximate ("~") or estimated ("#") value
    is taken as known to 10 %."""
    mantissa, _, exponent = num.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    unit = 10.0 ** (-decimals) * 10.0 ** (int(exponent) if exponent else 0)
    sigma = int(unc) * unit if unc.isdigit() else 0.5 * unit
    if op == "~" or unc == "#":
        sigma = max(sigma, 0.1 * float(num))
    return sigma


# States whose intensities the table writes as fractions of one instead of percent.
FRACTION_STATES = {"182Pt"}
# Shares of the table's B+ (positron emission plus electron capture): its positron part, and the
# capture part when the state lists B+ for the whole decay.
BPLUS_SHARES = ("e+", "EC")


def parse_modes(br, state="?", sigmas=None, notes=None):
    """[(code name, fraction or None)] in NUBASE order; None for a mode that gets no share of the
    decays.  With a dict sigmas, the uncertainty of each mode's intensity (a fraction,
    value_precision) is stored in it by mode name; with a list notes, a line is added for every
    state whose intensities as written do not add up to 100 % (what was done instead).

    The table's B+ is the whole beta-plus decay, positron emission and electron capture
    together; when a state lists B+ with its e+ share, or B+ for all of its decays, the e+ and
    EC entries that follow are parts of it (same daughter) and not modes of their own.  The
    intensities of the modes, beta-delayed branches left in their beta mode, must add up to
    100 % within the table's precision (three standard deviations of the quoted uncertainties
    and roundings); a sum below 100 % is accepted only when a mode is quoted without an
    intensity.  A state that breaks this stops the generator, named.

    The modes of every state then add up to 1 exactly (beta-delayed branches inside their beta
    mode): a mode written as 100 % ("=100" or "~100") beside other quantified modes is the
    rounded dominant one and gets 100 % less the others (60mCo, "IT~100;B-=0.25": IT 99.75 %);
    else, when the quantified modes add up to less than 100 %, the rest goes to the first mode
    quoted without an intensity ("?", "=?" or only a "<" limit; NUBASE lists the modes by
    decreasing intensity), the only mode when none is quantified; else the quantified modes are
    scaled to 100 % (the table's own rounding and uncertainties, 151Ho: 88(3) + 22(3) %).  Every
    other mode without an intensity keeps None: it feeds nothing."""
    entries = []
    for part in br.split(";"):
        part = part.strip()
        if not part:
            continue
        m = re.match(r"^([A-Za-z0-9+\-]+?)\s*([=~<>]|\?|$)\s*([0-9.]*(?:[eE][-+]?[0-9]+)?)"
                     r"\s*(#|[0-9]*)", part)
        if not m:
            raise SystemExit(f"unreadable decay mode '{part}'")
        key, op, num, unc = m.group(1), m.group(2), m.group(3), m.group(4)
        if key == "IS":
            continue
        entries.append((key, op, num, unc))
    keys = [k for k, _, _, _ in entries]
    scale = 1.0 if state in FRACTION_STATES else 100.0
    bplus = next(((op, num) for k, op, num, _ in entries if k == "B+"), None)
    whole_bplus = bplus is not None and (
        "e+" in keys or (bplus[0] in ("=", "~") and bplus[1] and float(bplus[1]) >= scale))
    out, total, variance, all_given = [], 0.0, 0.0, True
    written = []  # per mode of out: (op, value written), None without a quantity
    sigma = {}
    for key, op, num, unc in entries:
        if key == "e+" or (key in BPLUS_SHARES and whole_bplus):
            continue
        name = NUBASE_MODE.get(key, "B+pA" if key == "B+pA" else "OTHER")
        value = float(num) / scale if op in ("=", "~", ">") and num else None
        out.append((name, value))
        written.append((op, float(num) * 100.0 / scale) if value is not None else None)
        if value is not None and op in ("=", "~"):
            sigma[name] = value_precision(num, unc, op) / scale
        if name in DELAYED_MINUS or name in DELAYED_PLUS or name == "BDSF":
            continue
        if op in ("=", "~") and num:
            total += float(num) * 100.0 / scale
            variance += (value_precision(num, unc, op) * 100.0 / scale) ** 2
        else:
            all_given = False
    if out and any(v is not None for _, v in out):
        tolerance = 3.0 * math.sqrt(variance)
        if total > 100.0 + tolerance or (all_given and total < 100.0 - tolerance):
            raise SystemExit(f"decay modes of {state} add up to {total:.6g} %, not 100 % within "
                             f"{tolerance:.3g} %: '{br.strip()}'")
    out = complete_intensities(out, written, sigma, state, br, notes)
    if sigmas is not None:
        sigmas.update(sigma)
    return out


# Intensities adding up to 1 within the rounding of their sum in double precision.
SUM_ROUNDING = 1e-9


def is_delayed(name):
    return name in DELAYED_MINUS or name in DELAYED_PLUS or name == "BDSF"


def complete_intensities(out, written, sigma, state, br, notes):
    """The intensities of parse_modes made to add up to 1 (its rules); sigma gets the
    uncertainty of a share worked out from the others."""
    main = [i for i, (n, _) in enumerate(out) if not is_delayed(n)]
    if not main:
        return out
    given = [i for i in main if out[i][1] is not None and out[i][1] > 0.0]
    bare = [i for i in main if out[i][1] is None]
    quoted = sum(out[i][1] for i in given)
    vals = [v for _, v in out]

    def rest_sigma(others):
        return math.sqrt(sum(sigma.get(out[i][0], 0.0) ** 2 for i in others))

    def note(text):
        if notes is not None:
            notes.append(f"{state}: {text}: '{br.strip()}'")

    dominant = next((i for i in given if written[i][0] in ("=", "~") and written[i][1] == 100.0),
                    None)
    others = [i for i in given if i != dominant]
    if dominant is not None and others:
        rest = sum(out[i][1] for i in others)
        if not rest < 1.0:
            raise SystemExit(f"decay modes of {state}: the modes beside the one of 100 % add up "
                             f"to {100 * rest:.6g} %: '{br.strip()}'")
        vals[dominant] = 1.0 - rest
        sigma[out[dominant][0]] = rest_sigma(others)
    elif quoted < 1.0 - SUM_ROUNDING and bare:
        vals[bare[0]] = 1.0 - quoted
        sigma[out[bare[0]][0]] = rest_sigma(given)
        if given:
            note(f"{out[bare[0]][0]}, quoted without an intensity, gets the rest of the decays, "
                 f"{100 * (1.0 - quoted):.6g} %")
    elif given and quoted != 1.0:
        for i, (n, v) in enumerate(out):
            if v is not None:
                vals[i] = v / quoted
        if abs(quoted - 1.0) > SUM_ROUNDING:
            note(f"the intensities add up to {100 * quoted:.8g} %, scaled to 100 %")
    # A beta mode holds at least its beta-delayed branches: one quoted without an intensity, or
    # below them, gets their share from the strongest other mode (186Bi, "A~100;B+=?;B+SF~0.011").
    names = [n for n, _ in out]
    for beta, delayed in (("B-", DELAYED_MINUS), ("B+" if "B+" in names else "EC", DELAYED_PLUS)):
        fission_here = (beta == "B-") == ("B-" in names)
        inside = sum(vals[i] or 0.0 for i, n in enumerate(names)
                     if n in delayed or (n == "BDSF" and fission_here))
        if inside <= 0.0:
            continue
        k = next((i for i in main if names[i] == beta), None)
        if k is None:
            raise SystemExit(f"decay modes of {state}: beta-delayed branches without their beta "
                             f"mode: '{br.strip()}'")
        short = inside - (vals[k] or 0.0)
        if short <= 0.0:
            continue
        big = max((i for i in main if i != k and vals[i]), key=lambda i: vals[i], default=None)
        if big is None or vals[big] < short:
            raise SystemExit(f"decay modes of {state}: no mode to give {beta} its beta-delayed "
                             f"share: '{br.strip()}'")
        vals[big] -= short
        vals[k] = inside
        note(f"{beta} holds at least its beta-delayed branches, {100 * inside:.6g} %, taken "
             f"from {names[big]}")
    if not any(v is not None and v > 0.0 for i, v in enumerate(vals) if i in main):
        raise SystemExit(f"decay modes of {state}: no mode with a share of the decays: "
                         f"'{br.strip()}'")
    return [(n, v if v is not None and v > 0.0 else None) for (n, _), v in zip(out, vals)]


def decay_table(modes, t12, split=None, notes=None, state="?"):
    """Four codes and three branchings of one state.  split: {mode: [(code name, share)]}, the
    shares of a mode that end in other final states (IsomerFeeding.split); a code met twice
    gets the sum of its branchings.  A mode without an intensity (None) or with a branching of 0
    is not written: it feeds nothing.  The program takes the fourth branching as 1 less the
    first three, so that a state of more than four modes has the share of the others added to
    its fourth (a line in notes)."""
    if t12 >= STABLE:
        return [0, 0, 0, 0], [0.0, 0.0, 0.0]
    modes = [(n, v) for n, v in modes if v is not None and v > 0.0]
    if not modes:
        return [-1, 0, 0, 0], [0.0, 0.0, 0.0]
    # Beta-delayed branches are part of their beta branch in NUBASE's intensities.
    names = [n for n, _ in modes]
    minus = sum(v for n, v in modes if n in DELAYED_MINUS or (n == "BDSF" and "B-" in names))
    plus = sum(v for n, v in modes if n in DELAYED_PLUS or (n == "BDSF" and "B-" not in names))
    base_plus = "B+" if "B+" in names else "EC"
    adjusted = []
    for n, v in modes:
        if n == "B-":
            v = max(v - minus, 0.0)
        elif n == base_plus:
            v = max(v - plus, 0.0)
        for name, share in (split or {}).get(n, [(n, 1.0)]):
            code = CODE["OTHER"] if name == "B+pA" else CODE[name]
            same = [i for i, (c, _) in enumerate(adjusted) if c == code]
            if same:
                adjusted[same[0]] = (code, adjusted[same[0]][1] + v * share)
            else:
                adjusted.append((code, v * share))
    adjusted = [(c, v) for c, v in adjusted if v > 0.0]
    if not adjusted:
        return [-1, 0, 0, 0], [0.0, 0.0, 0.0]
    order = sorted(range(len(adjusted)), key=lambda i: (-adjusted[i][1], i))
    if len(order) > 4 and notes is not None:
        left = sum(adjusted[i][1] for i in order[4:])
        notes.append(f"{state}: {len(order)} modes; the share of the ones after the fourth, "
                     f"{100 * left:.4g} %, goes with the fourth "
                     f"({MODES[adjusted[order[3]][0] - 1][0]})")
    order = order[:4]
    codes = [adjusted[i][0] for i in order] + [0] * (4 - len(order))
    br = [adjusted[i][1] for i in order[:3]] + [0.0] * (3 - min(len(order), 3))
    return codes, br


def read_nubase(path):
    opener = lzma.open if path.endswith(".xz") else open
    states = []
    with opener(path, "rt", encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or len(line) < 32:
                continue
            line = line.rstrip("\n")
            a, z, digit, letter = int(line[0:3]), int(line[4:7]), line[7], line[16]
            exc = line[18:31].strip()
            excess = None if not exc else float(Decimal(exc.replace("#", "")) / 1000)
            # An isomer's own excitation energy above the ground state (keV, systematics
            # included), which NUBASE gives apart from the two mass excesses.
            eexc = line[42:54].strip()
            excitation = float(Decimal(eexc.replace("#", "")) / 1000) \
                if re.match(r"^-?[0-9.]+#?$", eexc) else None
            t12 = half_life(line[69:78], line[78:80]) if len(line) > 70 else 0.0
            twoj, parity = spin_parity(line[88:102] if len(line) > 88 else "")
            br = line[119:] if len(line) > 119 else ""
            abundance = re.search(r"IS=([0-9.]+)", br)
            name = line[11:17].strip()
            dt = line[81:88].strip() if len(line) > 81 else ""
            dt12 = float(dt) * SECONDS.get(line[78:80].strip(), 0.0) \
                if re.match(r"^[0-9.]+(e[-+]?[0-9]+)?$", dt) and "#" not in line[69:78] else None
            sigmas, notes = {}, []
            states.append({
                "a": a, "z": z, "digit": digit, "letter": letter, "excess": excess,
                "excitation": excitation, "order_uncertain": line[67:69].strip() != "",
                "measured": excess is not None and "#" not in exc, "t12": t12, "twoj": twoj,
                "parity": parity, "name": name, "dt12": dt12, "sigmas": sigmas,
                "modes": [] if letter in "ij" else parse_modes(br, name.replace(" ", ""), sigmas,
                                                                notes),
                "notes": notes,
                "abundance": Decimal(abundance.group(1)) if abundance else None,
            })
    return states


# ---- Theoretical masses (records R18, R20, R22) -----------------------------------------------
# The RIPL-3 file of the finite-range droplet model: after "#" header lines, one nuclide a row in
# fixed columns (1-based): Z 1-4, A 5-8, element symbol 10-11 (for Z >= 110 the two last digits
# of Z), flag 12-13 (0, 1 or 2), measured mass excess Mexp 14-23, calculated mass excess Mth
# 24-33, microscopic energy Emic 34-43 (MeV, three decimals; blank when not given), then the
# deformations beta2, beta3, beta4, beta6 in 44-51, 52-59, 60-67, 68-75.
FRDM_TITLE = "#  Z   A El fl    Mexp      Mth      Emic    beta2   beta3   beta4   beta6"
FRDM_FIELDS = ((13, 23), (23, 33), (33, 43), (43, 51), (51, 59), (59, 67), (67, 75))
FRDM_WIDTH = 75
ELEMENTS = (
    "n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se "
    "Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy "
    "Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf "
    "Es Fm Md No Lr Rf Db Sg Bh Hs Mt").split()
FRDM_MAX_Z, FRDM_MAX_A = 140, 400
# Bounds of the values (MeV): the model's microscopic energies lie within -13 and +6, its mass
# excesses within -92 and +538 for the nuclides it covers, and it reproduces measured masses to
# better than 5 MeV everywhere (0.7 MeV rms); a value beyond these is a misread column.
FRDM_MAX_EMIC = 20.0
FRDM_MTH_RANGE = (-100.0, 600.0)
FRDM_MAX_MISS = 10.0
# A tabulated 0.000 as written: the reader counts a magnitude below 1e-30 as not tabulated, and
# 1e-29 MeV is the source's zero well within its rounding.
TABULATED_ZERO = 1e-29
NUMBER = re.compile(r"^-?[0-9]+\.[0-9]{3}$")


def read_frdm(path):
    """{(A, Z): (Mth, Emic)} of the nuclides of the FRDM file that give both values (MeV).
    Stops naming the line at anything that does not fit the layout above."""
    opener = lzma.open if path.endswith(".xz") else open
    out = {}
    titled = False
    last = (-1, -1)
    with opener(path, "rt", encoding="ascii") as f:
        for number, raw in enumerate(f, start=1):
            line = raw.rstrip("\n")

            def fail(why):
                raise SystemExit(f"{path}, line {number}: {why}: {line!r}")

            if line.startswith("#"):
                titled = titled or line.rstrip() == FRDM_TITLE
                continue
            if not titled:
                fail("data before the column titles")
            if len(line) > FRDM_WIDTH:
                fail(f"longer than {FRDM_WIDTH} columns")
            line = line.ljust(FRDM_WIDTH)
            if not re.match(r"^ *[0-9]+$", line[0:4]) or not re.match(r"^ *[0-9]+$", line[4:8]) \
                    or line[8] != " ":
                fail("Z or A not in columns 1-4, 5-8")
            z, a = int(line[0:4]), int(line[4:8])
            if not (1 <= a <= FRDM_MAX_A and 0 <= z <= min(a, FRDM_MAX_Z)):
                fail(f"Z = {z}, A = {a} out of range")
            if (z, a) <= last:
                fail("rows not in increasing Z, then A")
            last = (z, a)
            symbol = ELEMENTS[z] if z < len(ELEMENTS) else f"{z % 100:02d}"
            if line[9:11].strip() != symbol:
                fail(f"element {line[9:11].strip()!r} is not that of Z = {z} ({symbol})")
            if line[11:13].strip() not in ("0", "1", "2"):
                fail("flag not 0, 1 or 2")
            values = []
            for lo, hi in FRDM_FIELDS:
                field = line[lo:hi].strip()
                if field and not NUMBER.match(field):
                    fail(f"columns {lo + 1}-{hi}: {field!r} is not a number with three decimals")
                values.append(float(field) if field else None)
            mexp, mth, emic = values[0], values[1], values[2]
            if (mth is None) != (emic is None):
                fail("Mth and Emic not given together")
            if mth is None:
                continue
            if abs(emic) > FRDM_MAX_EMIC or not FRDM_MTH_RANGE[0] <= mth <= FRDM_MTH_RANGE[1]:
                fail("Mth or Emic out of range")
            if mexp is not None and abs(mexp - mth) > FRDM_MAX_MISS:
                fail(f"Mexp and Mth differ by more than {FRDM_MAX_MISS} MeV")
            out[(a, z)] = (mth, emic)
    if not out:
        raise SystemExit(f"{path}: no nuclide with theoretical values")
    return out


class Records:
    """The payloads of the file, in order, with their labels."""

    def __init__(self):
        self.items = []

    def add(self, label, fmt, values):
        self.items.append((label, finite_pack.pack(
            "<" + fmt, *values, where="record %d (%s)" % (len(self.items) + 1, label))))

    def raw(self, label, payload):
        self.items.append((label, payload))

    def ints(self, label, values):
        self.add(label, f"{len(values)}i", values)

    def reals(self, label, values):
        self.add(label, f"{len(values)}d", values)

    @staticmethod
    def text_payload(s, extra=()):
        b = s.encode("ascii")
        assert len(b) <= 80, s
        return struct.pack("<i", len(b)) + b + finite_pack.pack(f"<{len(extra)}i", *extra)

    def text(self, label, s, extra=()):
        self.raw(label, Records.text_payload(s, extra))

    def write(self, path):
        with open(path, "wb") as f:
            for _, p in self.items:
                n = struct.pack("<I", len(p))
                f.write(n + p + n)


def grid(default=0):
    return [[default] * (NAMSMX + 1) for _ in range(NZGVAX + 1)]  # [slot][A]


def flat(g):
    """(330, 34) first index fastest."""
    return [g[s][a] for s in range(1, NZGVAX + 1) for a in range(1, NAMSMX + 1)]


# ---------------------------------------------------------------------------------------------
# Radioactive-decay lines and beta spectra (records R56-R79) from the ENDF/B-VIII.1 decay
# sublibrary, MF8/MT457 of every file.  Spectrum types (STYP): 0 gamma, 1 beta-, 2 EC/beta+,
# 4 alpha, 8 discrete electrons, 9 x-rays.
EV = 1e-9                       # GeV per eV
TWO_ME_EV = 2.0 * AMELCT / EV   # the positron endpoint lies 2 m_e below the transition energy
ANNIHILATION_EV = 510998.95     # the 511 keV line of positron annihilation (the positron is
                                # transported and annihilates by itself)


def endf_float(f):
    f = f.strip()
    if not f:
        return 0.0
    try:
        return float(f)
    except ValueError:
        i = max(f.rfind("+", 1), f.rfind("-", 1))
        return float(f[:i] + "e" + f[i:])


def endf_fields(line):
    return [line[i:i + 11] for i in range(0, 66, 11)]


class Mt457:
    """Sequential reader of the MF8/MT457 lines of one file."""

    def __init__(self, lines):
        self.lines, self.pos = lines, 0

    def cont(self):
        f = endf_fields(self.lines[self.pos])
        self.pos += 1
        return [endf_float(x) for x in f[:2]] + [int(endf_float(x)) for x in f[2:]]

    def values(self, n):
        out = []
        while len(out) < n:
            out += [endf_float(x) for x in endf_fields(self.lines[self.pos])]
            self.pos += 1
        return out[:n]

    def list(self):
        head = self.cont()
        return head, self.values(head[4])

    def tab1(self):
        head = self.cont()
        self.values(2 * head[4])
        self.values(2 * head[5])
        return head


DecayFile = collections.namedtuple("DecayFile", "z a liso elis t12 dt12 modes spectra")
DecayFile.__doc__ = """One file of the decay sublibrary: Z, A, LISO (0 ground state, n the n-th
isomer), ELIS (excitation energy, eV), half-life and its uncertainty (s; 0 for a stable
nuclide), the decay modes [(RTYP, RFS, BR, dBR)] (RTYP the mode, a decimal number for modes in
succession; RFS the final state of the daughter, 0 its ground state, n its n-th isomer) and the
spectra {STYP: [(FD, [(ER, values of the transition)])]}."""


def parse_mt457(lines, elis=0.0):
    """The DecayFile of one MF8/MT457 section (elis: ELIS of the file's MF1/MT451)."""
    r = Mt457(lines)
    za, _, _, liso, _, nsp = r.cont()
    (t12, dt12, _, _, _, _), _ = r.list()  # half-life and mean decay energies
    head, v = r.list()  # spin, parity, decay modes
    modes = [(v[6 * k], int(round(v[6 * k + 1])), v[6 * k + 4], v[6 * k + 5])
             for k in range(min(head[5], len(v) // 6))]
    spectra = {}
    for _ in range(nsp):
        head, v = r.list()
        styp, lcon, ner = int(head[1]), head[2], head[5]
        lines_ = []
        if lcon != 1:
            for _ in range(ner):
                h, vals = r.list()
                lines_.append((h[0], vals))
        if lcon != 0:
            if r.tab1()[3] != 0:
                r.list()  # covariance of the continuous spectrum
        spectra.setdefault(styp, []).append((v[0], lines_))
    za = int(round(za))
    return DecayFile(za // 1000, za % 1000, liso, elis, t12, dt12, modes, spectra)


def read_decay(path):
    """[DecayFile] of every file of the decay sublibrary, in archive order (None for a file
    whose section cannot be read)."""
    import tarfile
    out = []
    with tarfile.open(path, "r:xz") as tar:
        for m in tar:
            if not m.isfile() or not m.name.endswith(".endf"):
                continue
            text = tar.extractfile(m).read().decode("ascii", "replace")
            sel = [ln for ln in text.splitlines() if ln[70:72] == " 8" and ln[72:75] == "457"]
            if not sel:
                continue
            info = [ln for ln in text.splitlines() if ln[70:72] == " 1" and ln[72:75] == "451"]
            try:
                elis = endf_float(endf_fields(info[1])[0]) if len(info) > 1 else 0.0
                out.append(parse_mt457(sel, elis))
            except (ValueError, IndexError):
                out.append(None)  # a section off the ENDF-6 columns (8-Li): skipped
    return out


def allowed_beta_mean(endpoint):
    """Mean kinetic energy (GeV) of the allowed beta shape without Coulomb correction,
    f(x) = (1/e0 + x) sqrt((2/e0 + x) x) (1 - x)^2 at the fraction x of the endpoint (the
    shape the program samples), by Simpson's rule on 200 intervals."""
    e0 = endpoint / AMELCT
    n = 200
    s0 = s1 = 0.0
    for i in range(n + 1):
        x = i / n
        f = (1.0 / e0 + x) * math.sqrt((2.0 / e0 + x) * x) * (1.0 - x) ** 2
        w = 1 if i in (0, n) else (4 if i % 2 else 2)
        s0 += w * f
        s1 += w * f * x
    return endpoint * s1 / s0


def nuclide_lines(spectra):
    """Per kind, the flat list of real words of one nuclide: pairs (intensity per decay,
    energy in GeV) for lines, triples (branching, signed mean, endpoint in GeV) for spectra."""
    ce, alpha, gamma, beta = [], [], [], []
    for styp, out in ((8, ce), (4, alpha), (0, gamma), (9, gamma)):
        for fd, trans in spectra.get(styp, []):
            for er, v in trans:
                if styp in (0, 9) and abs(er - ANNIHILATION_EV) < 1.0:
                    continue
                out += [v[2] * fd, er * EV]
    betas = []
    for fd, trans in spectra.get(1, []):
        for er, v in trans:
            if er > 0.0:
                betas.append([v[2] * fd, -1.0, er * EV])
    for fd, trans in spectra.get(2, []):
        for er, v in trans:
            ris = v[4] if len(v) > 4 else 0.0
            if ris > 0.0 and er - TWO_ME_EV > 0.0:
                betas.append([ris * fd, 1.0, (er - TWO_ME_EV) * EV])
    total = sum(b for b, _, _ in betas)
    scale = 1.0 / total if total > 1.0 else 1.0  # rounding of the evaluated intensities
    for t in betas:
        t[0] *= scale
        t[1] *= allowed_beta_mean(t[2])
        beta += t
    return {"ce": ce, "alpha": alpha, "gamma": gamma, "beta": beta}


def decay_sections(decay, inwaps, kept):
    """The four sections: for each kind (words, counts (330, 34), 0-based offsets (330, 34),
    isomer counts, isomer offsets), and the number of nuclides skipped (outside the grid, or an
    isomer not in the isomer list)."""
    width = {"ce": 2, "alpha": 2, "gamma": 2, "beta": 3}
    sec = {k: ([], grid(0), grid(0), [0] * NISMMX, [0] * NISMMX) for k in width}
    iso_index = {(s["a"], s["z"], int(s["digit"])): i for i, s in enumerate(kept)}
    skipped = 0
    for entry in decay:
        if entry is None:
            skipped += 1
            continue
        z, a, liso, spectra = entry.z, entry.a, entry.liso, entry.spectra
        if liso == 0:
            k = z - inwaps[a] + 1 if 1 <= a <= NAMSMX else 0
            if not 1 <= k <= NZGVAX:
                skipped += 1
                continue
        elif (a, z, liso) not in iso_index:
            skipped += 1
            continue
        for kind, words in nuclide_lines(spectra).items():
            data, ng, kg, ni, ki = sec[kind]
            n = len(words) // width[kind]
            if liso == 0:
                ng[k][a], kg[k][a] = n, len(data)
            else:
                i = iso_index[(a, z, liso)]
                ni[i], ki[i] = n, len(data)
            data += words
    for kind in width:
        data, ng, kg, ni, ki = sec[kind]
        for a in range(1, NAMSMX + 1):  # absent entries point at the section's end
            for k in range(1, NZGVAX + 1):
                if ng[k][a] == 0:
                    kg[k][a] = len(data)
        for i in range(NISMMX):
            if ni[i] == 0:
                ki[i] = len(data)
    return sec, skipped


def isomer_excitations(kept):
    """NUBASE's excitation energy (MeV) of each kept isomer above its nuclide's ground state."""
    missing = [state_name(s) for s in kept if s["excitation"] is None]
    if missing:
        raise SystemExit(f"isomers without an excitation energy in NUBASE: {', '.join(missing)}")
    return [s["excitation"] for s in kept]


def kept_isomers(states):
    """The NISMMX longest-lived isomers, ordered by A, Z and state."""
    cand = [s for s in states if s["digit"] in "1234567" and s["letter"] not in "ij"
            and s["t12"] > 0.0 and s["excess"] is not None and s["a"] <= NAMSMX]
    cand.sort(key=lambda s: (-s["t12"], s["a"], s["z"], s["digit"]))
    return sorted(cand[:NISMMX], key=lambda s: (s["a"], s["z"], s["digit"]))



# ---- Decays that feed isomers -----------------------------------------------------------------
# NUBASE gives the modes of a state without the daughter's level; the decay sublibrary gives for
# each mode its final state RFS (0 the daughter's ground state, n its n-th isomer).  The share of
# a mode that ends in the daughter's first kept isomer is written with the isomer's code.
# ENDF modes that can end in an isomer of the table (their first digit) and the NUBASE modes of
# each; the NUBASE modes of a family, compared with the sum of the ENDF modes of that first
# digit (beta-delayed branches and multiple emissions inside their family on both sides).
ENDF_FAMILY = {1: ("B-",), 2: ("B+", "EC"), 3: ("IT",), 4: ("A",), 5: ("N", "2N", "3N"),
               6: ("SF",), 7: ("P", "2P", "3P")}
FAMILY_DZ_DA = {1: (1, 0), 2: (-1, 0), 3: (0, 0), 4: (-2, -4), 5: (0, -1)}
CHANGE = {name: (dz, da) for name, dz, da in MODES}
ISOMER_CODES = [name for name, _, _ in MODES[28:]]
NO_DAUGHTER = {"SF", "BDSF", "OTHER"}
TO_ISOMER = {"B-": "B-M", "B+": "B+M", "EC": "B+M", "A": "AM", "IT": "ITM", "N": "NM"}
# Agreement of the two sources: three standard deviations of the two uncertainties together; a
# relative 1e-3 on half-lives for the different year lengths of the two (365.2422 d, 365.25 d)
# and their rounding, an absolute 1e-3 on intensities for their rounding.
AGREE_SIGMAS, T12_ROUNDING, BR_ROUNDING = 3.0, 1e-3, 1e-3
# Excitation energies (keV) of a level of the two sources: the same level within 1 keV or 1 %.
LEVEL_KEV, LEVEL_REL = 1.0, 0.01


INTENSITIES_TITLE = """The states whose NUBASE intensities do not add up to 100 % as written, and those
with more than four modes: what the table holds instead (the modes of every state add up to 1)."""
CHAINS_TITLE = """The decay chains of the table: no decay runs in a circle; the largest chains against
the limits of the program's chains; the daughters whose decay the program estimates."""
REPORT_TITLE = """Report of data/generators/gen_nuclear_data.py: decay modes and their final states.
Half-lives and mode intensities are NUBASE2020's; the final states of each mode (daughter's ground
state or isomer) are those of the ENDF/B-VIII.1 decay sublibrary.  Listed: the states where the two
differ beyond three standard deviations of their uncertainties, and the decays to a level that the
table does not keep, with the state of the table they are counted in.

"""


def state_name(s):
    return s["name"].replace(" ", "")


class IsomerFeeding:
    """The final-state splits of the decay modes of the NUBASE states (ground states and kept
    isomers), from the decay sublibrary."""

    def __init__(self, states, decay, kept):
        self.report = []
        self.ground = {(s["a"], s["z"]): s for s in states if s["digit"] == "0"}
        self.levels = {}  # (a, z) -> the NUBASE excited states (no analogue states)
        for s in states:
            if s["digit"] in "1234567" and s["letter"] not in "ij" and s["excess"] is not None:
                self.levels.setdefault((s["a"], s["z"]), []).append(s)
        self.first = {}  # (a, z) -> digit of the first kept isomer
        for s in kept:
            self.first.setdefault((s["a"], s["z"]), s["digit"])
        self.kept = {(s["a"], s["z"], s["digit"]) for s in kept}
        self.endf = {(d.z, d.a, d.liso): d for d in decay if d is not None}

    def excitation(self, s):
        """keV above the ground state of the same nuclide."""
        g = self.ground.get((s["a"], s["z"]))
        if s["digit"] == "0" or g is None or g["excess"] is None:
            return 0.0
        return (s["excess"] - g["excess"]) * 1000.0

    def candidates(self, a, z):
        g = self.ground.get((a, z))
        return ([g] if g else []) + self.levels.get((a, z), [])

    @staticmethod
    def same_half_life(s, d, factor):
        """The half-lives of NUBASE state s and file d agree within a factor (both stable, or
        one of them not known, counts as agreeing)."""
        tn, te = s["t12"], d.t12
        if tn >= STABLE or te <= 0.0:
            return tn >= STABLE and te <= 0.0 or tn <= 0.0
        return tn > 0.0 and max(tn / te, te / tn) <= factor

    def match(self, d):
        """The NUBASE state of the file d: the level at its excitation energy (1 keV or 1 %)
        with a half-life within a factor 2, else the one state of the nuclide whose half-life
        lies within 10 % of the file's (levels whose energies are estimates, and ground state
        and isomer in the other order); None when neither finds one."""
        cand = self.candidates(d.a, d.z)
        kev = d.elis / 1000.0
        near = [(abs(self.excitation(c) - kev), c) for c in cand]
        near = [(x, c) for x, c in near if x <= max(LEVEL_KEV, LEVEL_REL * kev)
                and self.same_half_life(c, d, 2.0)]
        if near:
            return min(near, key=lambda t: t[0])[1]
        timed = [c for c in cand if 0.0 < c["t12"] and self.same_half_life(c, d, 1.1)]
        return timed[0] if len(timed) == 1 else None

    def endf_file(self, s):
        """The file of the decay sublibrary of the NUBASE state s, None when it has none."""
        for liso in range(0, 8):
            d = self.endf.get((s["z"], s["a"], liso))
            if d is not None and self.match(d) is s:
                return d
        return None

    def final_state(self, a, z, rfs):
        """The NUBASE state of (a, z) that RFS names (the ground state for RFS 0 unless the
        file's ground state is a NUBASE isomer), or None."""
        d = self.endf.get((z, a, rfs))
        found = None if d is None else self.match(d)
        return self.ground.get((a, z)) if rfs == 0 and found is None else found

    def resolve(self, s, why, depth=0):
        """The state of the table that a decay ending in NUBASE state s ends in: s itself when
        it is a ground state or the first kept isomer of its nuclide; any other level is
        followed through its strongest decay mode to the state that leads to (the ground state
        of the level's nuclide when the mode is not known); why collects what was followed."""
        if s["digit"] == "0" or self.first.get((s["a"], s["z"])) == s["digit"]:
            return s
        d = self.endf_file(s)
        modes = sorted((m for m in (d.modes if d else []) if m[0] in FAMILY_DZ_DA),
                       key=lambda m: -m[2])
        what = "a kept isomer but not the first" if (s["a"], s["z"], s["digit"]) in self.kept \
            else "not in the table"
        nxt = None
        if modes and depth < 8:
            dz, da = FAMILY_DZ_DA[int(modes[0][0])]
            nxt = self.final_state(s["a"] + da, s["z"] + dz, modes[0][1])
        if nxt is None or nxt is s:
            nxt = self.ground[(s["a"], s["z"])]
            why.append(f"{state_name(s)} ({what}) counted as {state_name(nxt)}")
            return nxt
        kind = "its internal transition" if modes[0][0] == 3.0 else \
            f"its decay by {ENDF_FAMILY[int(modes[0][0])][0]}"
        why.append(f"{state_name(s)} ({what}) counted as {state_name(nxt)}, {kind}")
        return self.resolve(nxt, why, depth + 1)

    def compare(self, s, d):
        """The disagreements of NUBASE and the file d for state s, as texts."""
        out = []
        if 0.0 < s["t12"] < STABLE and d.t12 > 0.0 and s["dt12"] is not None:
            sigma = math.hypot(s["dt12"], d.dt12)
            if abs(s["t12"] - d.t12) > AGREE_SIGMAS * sigma + T12_ROUNDING * s["t12"]:
                out.append(f"half-life {s['t12']:.6g} s, ENDF {d.t12:.6g} s")
        if s["t12"] >= STABLE or not s["modes"]:
            return out
        for fam, names in ENDF_FAMILY.items():
            nub = [(n, v) for n, v in s["modes"] if n in names]
            if any(v is None for _, v in nub):
                continue
            n_br = sum(v for _, v in nub)
            n_sig = math.sqrt(sum(s["sigmas"].get(n, 0.0) ** 2 for n, _ in nub))
            e = [m for m in d.modes if int(m[0]) == fam]
            e_br = sum(m[2] for m in e)
            e_sig = math.sqrt(sum(m[3] ** 2 for m in e))
            if abs(n_br - e_br) > AGREE_SIGMAS * math.hypot(n_sig, e_sig) + BR_ROUNDING:
                out.append(f"{'+'.join(names)} {100 * n_br:.6g} %, ENDF {100 * e_br:.6g} %")
        return out

    def split(self, s):
        """{NUBASE mode: [(code name, share of the mode)]} of state s, for the modes whose
        final states are not all the daughter's ground state; report lines for what was
        followed and for disagreements of the two sources."""
        d = self.endf_file(s)
        if d is None:
            return {}
        name = state_name(s)
        for text in self.compare(s, d):
            self.report.append(f"{name}: NUBASE and ENDF differ: {text}; NUBASE kept")
        shares, total = {}, {}
        for rtyp, rfs, br, _ in d.modes:
            if rtyp not in FAMILY_DZ_DA or br <= 0.0:
                continue
            fam = int(rtyp)
            dz, da = FAMILY_DZ_DA[fam]
            a, z = s["a"] + da, s["z"] + dz
            total[fam] = total.get(fam, 0.0) + br
            target = self.final_state(a, z, rfs)
            why = []
            if target is None:
                self.report.append(f"{name}: final state {rfs} of mode {rtyp:g} not in NUBASE; "
                                   f"counted as the ground state")
                target = self.ground.get((a, z))
            else:
                target = self.resolve(target, why)
            if target is None:
                continue
            change = (target["z"] - s["z"], target["a"] - s["a"])
            code = self.code(fam, change, target["digit"] != "0")
            if code is None:
                why.append(f"no decay mode leads to {state_name(target)}: counted as the "
                           f"ground state of the daughter")
                code = ENDF_FAMILY[fam][0]
            for w in why:
                self.report.append(f"{name}: {100 * br:.4g} % to {w}")
            shares.setdefault(fam, {})
            shares[fam][code] = shares[fam].get(code, 0.0) + br
        out = {}
        for fam, codes in shares.items():
            base = ENDF_FAMILY[fam][0]
            if set(codes) == {base}:
                continue
            for n in ENDF_FAMILY[fam]:
                if n in TO_ISOMER:
                    own = {n if c == base else c: v for c, v in codes.items()}
                    out[n] = sorted(((c, v / total[fam]) for c, v in own.items()),
                                    key=lambda t: -t[1])
        return out

    @staticmethod
    def code(fam, change, isomer):
        """The code name of the decay mode of family fam whose change of (Z, A) is change,
        ending in the daughter's first isomer or its ground state; None when there is none."""
        base = ENDF_FAMILY[fam][0]
        if isomer:
            name = TO_ISOMER[base]
            if CHANGE[name] == change:
                return name
            return next((n for n in ISOMER_CODES if CHANGE[n] == change), None)
        if CHANGE[base] == change:
            return base
        return next((n for n, dz, da in MODES[:28] if (dz, da) == change
                     and n not in NO_DAUGHTER), None)


def level_section(ripl, inwaps):
    """The level section: for every grid nuclide with a RIPL-3 scheme, its first MXLEVS levels as
    a block of a real part and an integer part of n + S(n) words each (S(n) the words of all
    per-level sub-blocks: level k has min(k, 51) words, the level word and one word per
    transition slot).  Real part: level energies (GeV), the emission probabilities Pe of the
    transitions (photons plus conversion electrons, the fraction of the level's decays), then
    per level the width value, -T1/2 (s) when RIPL gives a half-life, else 0.  Integer part: per
    level its number of transitions, the final levels of the transitions (1 the ground state),
    then per level the spin-parity code (p + 1) 10000 + 100 j2 + j1, j1 = j2 = 2J (99: spin
    unknown), p the parity (0 unknown).  The counts: nexlev the levels stored, nmxclv RIPL's Nc
    (levels with unique spins and parities) and nmxslv RIPL's Nmax (complete scheme), both at
    most the levels stored.  kdxnuc: the block's 0-based word offset, -1 when none."""
    counts = {k: grid(0) for k in ("nexlev", "nmxclv", "nmxslv")}
    counts["kdxnuc"] = grid(-1)

    def nsum(n):
        return n * (n + 1) // 2 if n <= NEXMXB else 1275 + 51 * (n - NEXMXB)

    def off(k):
        return nsum(min(k - 1, NEXMXB)) + 51 * max(k - 51, 0)

    blocks = []
    words = 0
    for a in range(1, NAMSMX + 1):
        for k in range(1, NZGVAX + 1):
            z = inwaps[a] + k - 1
            nuc = ripl.get((a, z))
            if nuc is None or not nuc["levels"] or inwaps[a] < 1:
                continue
            levels = nuc["levels"][:MXLEVS]
            n = len(levels)
            s = off(n + 1)
            reals = [0.0] * (s + n)
            ints = [0] * (s + n)
            for i, lv in enumerate(levels, start=1):
                o = off(i)
                reals[o] = lv["energy"] / 1000.0
                # Transitions to stored lower levels; past 50 slots the strongest are kept.
                gam = [g for g in lv["gammas"] if 1 <= g[0] < i]
                if len(gam) > min(i, 51) - 1:
                    gam = sorted(gam, key=lambda g: -g[3])[:min(i, 51) - 1]
                ints[o] = len(gam)
                for j, g in enumerate(gam, start=1):
                    reals[o + j] = g[3]
                    ints[o + j] = g[0]
                reals[s + i - 1] = -lv["t12"] if lv["t12"] > 0.0 else 0.0
                twoj = round(2 * lv["spin"]) if lv["spin"] >= 0.0 else 99
                if twoj > 98:
                    twoj = 99
                ints[s + i - 1] = (lv["parity"] + 1) * 10000 + twoj * 100 + twoj
            counts["nexlev"][k][a] = n
            counts["nmxclv"][k][a] = min(nuc["nc"], n)
            counts["nmxslv"][k][a] = min(nuc["nmax"], n)
            counts["kdxnuc"][k][a] = words
            words += 2 * (s + n)
            blocks.append((reals, ints))
    return words, counts, blocks

LIGHT_STATES = [(1, 0), (1, 1), (2, 1), (3, 1), (3, 2), (4, 2)]  # n, p, d, t, 3-He, 4-He


def breakup_states(ground, ripl):
    """The Fermi break-up state list: n, p, d, t, 3-He and 4-He, then every other ground state
    with a measured mass excess inside N <= MXNFBK, Z <= MXZFBK, A <= MXAFBK, by A then Z; each
    ground state is followed by the excited levels 2 .. Nmax of its RIPL-3 scheme.  Columns: n,
    z, sp (2J), pr (parity), st (stability code), e (excitation, MeV), w (weight), g (width, MeV),
    lv (RIPL level number, 0 for a ground state without a RIPL scheme)."""
    others = sorted((a, z) for (a, z), s in ground.items()
                    if s["measured"] and a <= MXAFBK and z <= MXZFBK and a - z <= MXNFBK
                    and (a, z) not in LIGHT_STATES and a >= 1)
    nuclei = LIGHT_STATES + others
    listed = set(nuclei)

    def excess(a, z):
        s = ground.get((a, z))
        return None if s is None else s["excess"]

    def lowest_threshold(a, z):
        """(threshold MeV, particle index 1-6, remnant) of the lowest two-body particle emission
        from the ground state of (a, z), NUBASE masses; None when no emission leaves a nucleus
        with a mass."""
        best = None
        for k, (pa, pz) in enumerate(LIGHT_STATES, start=1):
            ra, rz = a - pa, z - pz
            if ra < 1 or rz < 0 or rz > ra or excess(ra, rz) is None:
                continue
            q = excess(ra, rz) + excess(pa, pz) - excess(a, z)
            if best is None or q < best[0]:
                best = (q, k, (ra, rz))
        return best

    out = []
    for a, z in nuclei:
        s = ground[(a, z)]
        code = 0
        emitted = [n for n, _ in s["modes"] if n in PARTICLE_EMISSION]
        if emitted:
            n = emitted[0]
            dz, da = next((dz, da) for nm, dz, da in MODES if nm == n)
            code = PARTICLE_EMISSION[n] if (a + da, z + dz) in listed else -999
        width = HBAR_MEV_S * math.log(2.0) / s["t12"] if code != 0 and 0 < s["t12"] < STABLE else 0.0
        nuc = ripl.get((a, z))
        out.append({"n": a - z, "z": z, "sp": s["twoj"], "pr": s["parity"], "st": code, "e": 0.0,
                    "w": 1.0, "g": width, "lv": 1 if nuc and nuc["levels"] else 0})
        if not nuc:
            continue
        thr = lowest_threshold(a, z)
        for lvno, lv in enumerate(nuc["levels"][1:nuc["nmax"]], start=2):
            e = lv["energy"]
            if not e > out[-1]["e"]:
                raise SystemExit(f"RIPL-3 levels of A={a} Z={z} not in increasing energy")
            width = HBAR_MEV_S * math.log(2.0) / lv["t12"] if lv["t12"] > 0.0 else 0.0
            if thr is None or e < thr[0]:
                code = 0
            elif thr[2] not in listed:
                code = -999
            else:
                code = thr[1] if width <= LONG_LIVED_WIDTH else -thr[1]
            out.append({
                "n": a - z, "z": z, "sp": round(2 * lv["spin"]) if lv["spin"] >= 0.0 else -1,
                "pr": lv["parity"], "st": code, "e": e, "w": 1.0, "g": width, "lv": lvno})
    if len(out) > MXPSST:
        raise SystemExit(f"{len(out)} Fermi break-up states exceed {MXPSST}")
    return out


# Limits of the program's decay chains: the decays along one path (depth of the path table),
# the paths of one chain and the members of one chain.
CHAIN_DEPTH, CHAIN_PATHS, CHAIN_MEMBERS = 30, 7000, 110
# Codes whose branch has no daughter nucleus that is followed.
NO_DAUGHTER_CODES = {CODE[n] for n in NO_DAUGHTER}
T12_STABLE_READ = 0.8e30  # half-lives above this the program takes as stable


def check_decay_graph(table):
    """The decay chains the program builds from the written table, followed as it follows them:
    every state of table ((A, Z, isomer number) -> (half-life, codes, branchings)) expands its
    branches to their daughters (a code above 28 to the daughter's first isomer, codes 13, 19 and
    28 to none), equal daughters once, a daughter with a half-life of 1e30 s or more ending its
    path.  Stops naming the state when the branchings of a state do not add up to 1 (the fourth
    is 1 less the first three), when a written branch is not above 0, when a decay leads to an
    isomer the table lacks, when the decays run in a circle, or when a chain needs more than
    CHAIN_DEPTH decays along a path, CHAIN_PATHS paths or CHAIN_MEMBERS members.  Returns report
    lines: the largest chains, and the daughters left to the program's estimate (a nuclide the
    table holds without a decay mode, or none at all)."""
    def name(node):
        a, z, n = node
        element = ELEMENTS[z] if z < len(ELEMENTS) else f"(Z={z})"
        return f"{a}{element}{'mnpqrsx'[n - 1] if n else ''}"

    def branches(node):
        t12, codes, br = table[node]
        if t12 > T12_STABLE_READ or codes[0] <= 0:
            return []
        out = []
        for i, c in enumerate(codes):
            if c <= 0:
                continue
            b = br[i] if i < 3 else 1.0 - sum(br)
            if not b > 0.0:
                raise SystemExit(f"decay table of {name(node)}: branch {i + 1} ({MODES[c - 1][0]}) "
                                 f"of {b:.6g}")
            if c in NO_DAUGHTER_CODES:
                continue
            _, dz, da = MODES[c - 1]
            a, z = node[0] + da, node[1] + dz
            if a <= 0:
                continue
            d = (a, z, 1 if c > 28 else 0)
            if c > 28 and d not in table:
                raise SystemExit(f"decay table of {name(node)}: {MODES[c - 1][0]} to an isomer of "
                                 f"{name((a, z, 0))} that the table does not keep")
            if d not in out:
                out.append(d)
        total = sum(br) if codes[3] <= 0 else 1.0
        if abs(total - 1.0) > SUM_ROUNDING:
            raise SystemExit(f"decay table of {name(node)}: branchings add up to {total:.12g}")
        return out

    def expanded(node):
        """The daughter is followed further: it decays (a half-life below 1e30 s, or none)."""
        return node not in table or table[node][0] < STABLE

    estimated = collections.Counter()
    longest, paths, members = {}, {}, {}
    for start in sorted(table):
        if start in longest or not expanded(start):
            continue
        stack = [(start, iter(branches(start)))]
        on_path = {start}
        while stack:
            node, it = stack[-1]
            d = next(it, None)
            if d is None:
                stack.pop()
                on_path.discard(node)
                depth, count, reach = 0, 0, {node}
                for e in branches(node):
                    count += 1
                    depth = max(depth, 1)
                    if e in longest:
                        depth = max(depth, 1 + longest[e])
                        count += paths[e]
                        reach |= members[e]
                    elif expanded(e):
                        reach.add(e)
                longest[node], paths[node], members[node] = depth, count, frozenset(reach)
                continue
            if d not in table or table[d][1][0] <= 0:
                if expanded(d):
                    estimated[d] += 1
                continue
            if not expanded(d) or d in longest:
                continue
            if d in on_path:
                circle = [n for n, _ in stack] + [d]
                circle = circle[circle.index(d):]
                raise SystemExit("decay table: the decays run in a circle: " +
                                 " -> ".join(name(n) for n in circle))
            on_path.add(d)
            stack.append((d, iter(branches(d))))
    for node in longest:
        for what, value, limit in (("decays along one path", longest[node], CHAIN_DEPTH),
                                   ("paths", paths[node], CHAIN_PATHS),
                                   ("members", len(members[node]), CHAIN_MEMBERS)):
            if value > limit:
                raise SystemExit(f"decay chain of {name(node)}: {value} {what}, more than the "
                                 f"{limit} the program's chain holds")
    deepest = max(longest.values())
    out = [f"{len(longest)} chains; the deepest of {deepest} decays "
           f"({', '.join(name(n) for n in sorted(longest) if longest[n] == deepest)}), "
           f"the most paths {max(paths.values())}, the most members "
           f"{max(len(m) for m in members.values())} (limits {CHAIN_DEPTH}, {CHAIN_PATHS}, "
           f"{CHAIN_MEMBERS})"]
    for d in sorted(estimated):
        out.append(f"{name(d)}: reached by {estimated[d]} decay{'s' if estimated[d] > 1 else ''} "
                   f"of the table, its own decay left to the program's estimate")
    return out


def build(states, decay, frdm, photonuclear, mott=mott_data.SOURCE):
    r = Records()
    ground = {(s["a"], s["z"]): s for s in states if s["digit"] == "0"}

    # Header.
    for t in (HEADER1, HEADER2):
        assert len(t) <= 80, t
    r.text("R1", HEADER1)
    r.text("R2", HEADER2, VERSION)
    r.text("R3", HEADER3.format(0))  # the count of skipped nuclides is filled in below

    # Natural isotopes: the natural compositions of the neutron library's natural media (NUBASE's
    # abundances, IUPAC's representative isotopic compositions for the elements of interval
    # atomic weights), normalised per element.
    nubase_ab = {}
    for s in states:
        if s["abundance"] is not None and 1 <= s["z"] <= ZMAX:
            nubase_ab.setdefault(s["z"], {})[s["a"]] = float(s["abundance"])
    natural = sorted((z, a, Decimal(repr(p))) for z, isos in
                     isotopic_compositions.natural(nubase_ab).items() for a, p in isos.items())
    if len(natural) > MXISNT:
        raise SystemExit(f"{len(natural)} natural isotopes exceed {MXISNT}")
    isondx, isomnm, isoznm, abuiso = [], [], [], []
    for z in range(1, ZMAX + 1):
        iso = [(a, p) for (zz, a, p) in natural if zz == z]
        total = sum(p for _, p in iso)
        first = len(isomnm) + 1
        for a, p in iso:
            isomnm.append(a)
            isoznm.append(z)
            abuiso.append(float(p / total))
        isondx += [first, len(isomnm)]
    pad = MXISNT - len(isomnm)
    r.ints("R4", isondx)
    r.ints("R5", isomnm + [0] * pad)
    r.ints("R6", isoznm + [0] * pad)

    # Quasi-stable isotopes.
    natural_set = {(z, a) for (z, a, _) in natural}
    quasi = sorted((z, a) for (a, z), s in ground.items()
                   if 1 <= z <= ZMAX and (z, a) not in natural_set and s["t12"] < STABLE
                   and s["t12"] >= QUASI_STABLE_YEARS * YEAR)
    if len(quasi) > MXISQS:
        raise SystemExit(f"{len(quasi)} quasi-stable isotopes exceed {MXISQS}")
    isqndx, isqmnm, isqznm = [], [], []
    for z in range(1, ZMAX + 1):
        first = len(isqmnm) + 1
        for zz, a in quasi:
            if zz == z:
                isqmnm.append(a)
                isqznm.append(z)
        isqndx += [first, len(isqmnm)]
    qpad = MXISQS - len(isqmnm)
    r.ints("R7", isqndx)
    r.ints("R8", isqmnm + [0] * qpad)
    r.ints("R9", isqznm + [0] * qpad)
    r.reals("R10", abuiso + [0.0] * pad)

    # Gilbert-Cameron pairing energies and Cameron's shell-plus-pairing terms.
    gcz, gcn = shell_pairing.read_sets(shell_pairing.GILBERT_CAMERON)
    r.reals("R11", [gcz[z][1] if z in gcz else 0.0 for z in range(1, 131)])
    r.reals("R12", [gcn[n][1] if n in gcn else 0.0 for n in range(1, 201)])
    spz, spn = shell_pairing.read_sp()
    r.reals("R13", [spz[z] for z in range(1, 131)])
    r.reals("R14", [spn[n] for n in range(1, 201)])

    # The nuclide grid.
    inwaps = [0] * (NAMSMX + 1)
    inwexp = [(1, 0)] * (NAMSMX + 1)
    last = 0
    for a in range(1, NAMSMX + 1):
        zs = [z for (aa, z) in ground if aa == a]
        if zs:
            last = min(zs)
            if max(zs) - last + 1 > NZGVAX:
                raise SystemExit(f"A={a}: charges {last}..{max(zs)} exceed {NZGVAX} slots")
        inwaps[a] = last
        zm = [z for (aa, z), s in ground.items() if aa == a and s["measured"]]
        if zm:
            inwexp[a] = (min(zm), max(zm))
    measured = [(a, z) for (a, z), s in ground.items() if s["measured"]]
    r.ints("R15", [max(a for a, _ in measured), max(z for _, z in measured)])
    r.ints("R16", inwaps[1:])
    r.ints("R17", [v for a in range(1, NAMSMX + 1) for v in inwexp[a]])

    def slot(a, z):
        return z - inwaps[a] + 1

    # Theoretical masses and microscopic energies of the nuclides that lie on the grid.
    tfexms, shllmn = grid(0.0), grid(0.0)
    inwadm = [(1, 0)] * (NAMSMX + 1)
    for (a, z), (mth, emic) in sorted(frdm.items()):
        if a > NAMSMX or not 1 <= slot(a, z) <= NZGVAX:
            continue
        tfexms[slot(a, z)][a] = mth if mth != 0.0 else TABULATED_ZERO
        shllmn[slot(a, z)][a] = emic if emic != 0.0 else TABULATED_ZERO
        lo, hi = inwadm[a]
        inwadm[a] = (z, z) if lo > hi else (min(lo, z), max(hi, z))
    r.ints("R18", [v for a in range(1, NAMSMX + 1) for v in inwadm[a]])

    waps = grid(0.0)
    for (a, z), s in ground.items():
        if a <= NAMSMX and s["measured"]:
            waps[slot(a, z)][a] = s["excess"]
    for (a, z) in LIGHT_PARTICLES:
        nubase = ground[(a, z)]["excess"]
        waps[slot(a, z)][a] = light_particle_excess(a, z)
        # The two mass scales agree to a few tens of eV for these particles.
        assert abs(waps[slot(a, z)][a] - nubase) < 3e-5, (a, z)
    r.reals("R19", flat(waps))
    r.reals("R20", flat(tfexms))
    r.reals("R21", [0.0] * (NAMSMX * NZGVAX))
    r.reals("R22", flat(shllmn))
    r.reals("R23", [0.0] * (NAMSMX * NZGVAX))

    # Dostrovsky tables and the reference constants.
    alp = [0.76 + 2.2 / a ** (1.0 / 3.0) for a in range(1, 401)]
    bet = [(2.22 / a ** (2.0 / 3.0) - 0.05) / alp[a - 1] for a in range(1, 401)]
    r.reals("R24", alp)
    r.reals("R25", bet)
    r.add("R26", "ddiii", (0.1, 0.9, 0, 0, 0))

    # Geometry and Compton data: none; the fits; the Mott tables.
    r.reals("R27", [0.0] * (9 * 259))
    r28, r29 = xsepar_records(natural)
    r.reals("R28", r28)
    r.reals("R29", r29)
    r.reals("R30", [0.0] * (9 * 28 * 102))
    r.reals("R31", [0.0] * (28 * 102))
    r.ints("R32", [0] * (28 * 102))
    r.ints("R33", [0] * 102)
    r.ints("R34", [0 if z in NON_METALS else 1 for z in range(1, ZMAX + 1)])
    r.ints("R35", [0 if z in NON_METALS else conduction_electrons(z) for z in range(1, ZMAX + 1)])
    bjkmtt, cmttmx, rnrmtt, bmnbjk = mott_data.tables(mott)
    r.reals("R36", bjkmtt)
    r.reals("R37", cmttmx)
    r.reals("R38", rnrmtt)
    r.reals("R39", bmnbjk)

    # Fermi break-up states: the ground states, each followed by its RIPL-3 excited levels.
    ripl = ripl_levels.read_levels(range(1, ZMAX_LEVELS + 1))
    fb = breakup_states(ground, ripl)
    npad = MXPSST - len(fb)
    r.ints("R40", [len(fb), MXPSST, MXAFBK, max(s["n"] for s in fb), max(s["z"] for s in fb),
                   IFBSTF])
    for label, key in (("R41", "n"), ("R42", "z"), ("R43", "sp"), ("R44", "pr"), ("R45", "st")):
        r.ints(label, [s[key] for s in fb] + [0] * npad)
    for label, key in (("R46", "e"), ("R47", "w"), ("R48", "g")):
        r.reals(label, [s[key] for s in fb] + [0.0] * npad)
    r.ints("R49", [s["lv"] for s in fb] + [0] * npad)

    # Level section: the RIPL-3 level schemes of the grid nuclides, then the other pool
    # sections.
    izero = [0] * NISMMX
    words, counts, blocks = level_section(ripl, inwaps)
    r.ints("R50", [words])
    r.ints("R51", [NEXMXB])
    for label, key in (("R52", "nexlev"), ("R53", "nmxclv"), ("R54", "nmxslv"), ("R55", "kdxnuc")):
        r.ints(label, flat(counts[key]))
    for k, (reals, ints) in enumerate(blocks):
        r.add(f"L{k + 1}r", f"{len(reals)}f", reals)
        r.add(f"L{k + 1}i", f"{len(ints)}i", ints)
    sections, skipped = decay_sections(decay, inwaps, kept_isomers(states))
    r.items[2] = ("R3", Records.text_payload(HEADER3.format(skipped)))
    for (size, counts, data), kind in zip((("R56", ("R57", "R58", "R59", "R60"), "R61"),
                                           ("R62", ("R63", "R64", "R65", "R66"), "R67"),
                                           ("R68", ("R69", "R70", "R71", "R72"), "R73"),
                                           ("R74", ("R75", "R76", "R77", "R78"), "R79")),
                                          ("ce", "alpha", "gamma", "beta")):
        words, ng, kg, ni, ki = sections[kind]
        r.ints(size, [len(words)])
        r.ints(counts[0], flat(ng))
        r.ints(counts[1], flat(kg))
        r.ints(counts[2], ni)
        r.ints(counts[3], ki)
        r.add(data, f"{len(words)}f", words)
    # Giant-dipole curves by isotope slot and the dissociation tables by grid nuclide.
    slots = {(z, a): i + 1 for i, (z, a) in enumerate(zip(isoznm, isomnm))}
    slots.update({(z, a): MXISNT + i + 1 for i, (z, a) in enumerate(zip(isqznm, isqmnm))})
    excess = {(a, z): s["excess"] for (a, z), s in ground.items() if s["excess"] is not None}

    def grid_slot(a, z):
        return slot(a, z) if a <= NAMSMX and 1 <= slot(a, z) <= NZGVAX else None

    (ngdrpn, igdrpn, egdrth, gdr_words), (ngx, kgx, gx_words), _ = photonuclear_data.sections(
        photonuclear, slots, grid_slot, excess, MXISNT + MXISQS)
    r.ints("R80", [len(gdr_words)])
    r.ints("R81", [1])
    r.ints("R82", ngdrpn)
    r.ints("R83", igdrpn)
    r.reals("R84", egdrth)
    r.add("R85", f"{len(gdr_words)}f", gdr_words)
    ngrid, kgrid = grid(0), grid(0)
    for (a, col), n in ngx.items():
        ngrid[col][a], kgrid[col][a] = n, kgx[(a, col)]
    r.ints("R86", [len(gx_words)])
    r.ints("R87", flat(ngrid))
    r.ints("R88", flat(kgrid))
    r.add("R89", f"{len(gx_words)}f", gx_words)

    # Spins and parities of the ground states; the decay modes with their final states.
    feeding = IsomerFeeding(states, decay, kept_isomers(states))
    notes = []
    table = {}  # (A, Z, isomer number) -> (half-life, codes, branchings) as written
    jsp, jpt = grid(-1), grid(0)
    t12, brd, idc = grid(0.0), [grid(0.0) for _ in range(3)], [grid(0) for _ in range(4)]
    for (a, z), s in ground.items():
        if a > NAMSMX:
            continue
        k = slot(a, z)
        jsp[k][a], jpt[k][a] = s["twoj"], s["parity"]
        t12[k][a] = s["t12"]
        notes.append(((a, z, 0), s["notes"]))
        codes, br = decay_table(s["modes"], s["t12"], feeding.split(s), s["notes"], state_name(s))
        table[(a, z, 0)] = (s["t12"], codes, br)
        for i in range(4):
            idc[i][k][a] = codes[i]
        for i in range(3):
            brd[i][k][a] = br[i]
    # Grid cells without a nuclide: no decay known.
    for a in range(1, NAMSMX + 1):
        for k in range(1, NZGVAX + 1):
            if (a, inwaps[a] + k - 1) not in ground:
                idc[0][k][a] = -1
    r.ints("R90", flat(jsp))
    r.ints("R91", flat(jpt))

    # Isomers: the longest-lived excited states.
    kept = kept_isomers(states)
    inwism = [0] * (NAMSMX + 1)
    for s in kept:
        inwism[s["a"]] += 1
    for a in range(1, NAMSMX + 1):
        inwism[a] += inwism[a - 1]
    ipad = NISMMX - len(kept)
    r.ints("R92", inwism)
    r.ints("R93", [s["z"] for s in kept] + [0] * ipad)
    r.reals("R94", [s["excess"] for s in kept] + [0.0] * ipad)
    r.ints("R95", [s["twoj"] for s in kept] + [-1] * ipad)
    r.ints("R96", [s["parity"] for s in kept] + [0] * ipad)

    r.reals("R97", [a / 8.0 for a in range(1, 251)])
    r.reals("R98", flat(t12))
    r.reals("R99", [brd[i][k][a] for k in range(1, NZGVAX + 1) for a in range(1, NAMSMX + 1)
                    for i in range(3)])
    r.ints("R100", [idc[i][k][a] for k in range(1, NZGVAX + 1) for a in range(1, NAMSMX + 1)
                    for i in range(4)])
    r.reals("R101", [s["t12"] for s in kept] + [0.0] * ipad)
    ibr, icd = [], []
    number = collections.Counter()
    for s in kept:
        codes, br = decay_table(s["modes"], s["t12"], feeding.split(s), s["notes"], state_name(s))
        number[(s["a"], s["z"])] += 1
        key = (s["a"], s["z"], number[(s["a"], s["z"])])
        notes.append((key, s["notes"]))
        table[key] = (s["t12"], codes, br)
        ibr += br
        icd += codes
    r.reals("R102", ibr + [0.0] * (3 * ipad))
    r.ints("R103", icd + [0] * (4 * ipad))
    r.ints("R104", [dz for _, dz, _ in MODES])
    r.ints("R105", [da for _, _, da in MODES])
    r.raw("R106", b"".join(name.ljust(5).encode("ascii") for name, _, _ in MODES))
    r.reals("R107", isomer_excitations(kept) + [0.0] * ipad)
    chains = check_decay_graph(table)
    notes = [line for _, lines in sorted(notes) for line in lines]
    r.report = feeding.report + ["", INTENSITIES_TITLE] + notes + ["", CHAINS_TITLE] + chains
    return r


# ---- Nucleon-nucleus inelastic fits (xsepar) ------------------------------------------------------
AM_NEUTRON = 0.93956542052  # GeV, PDG 2026
TCOUBR = [0, 0.36, 0.51, 0.6, 0.66, 0.68, 0.69, 0.69]


def sipash(eke, a, z):
    e = 1000 * eke
    la = math.log(a)
    f = 1 + 0.0144 * math.sin(3.63 - 2.82 * la)
    s = 0.0426 * a ** 0.701 * f * (1 - 0.65 * math.exp(-(e - 10) / 160) * math.sin(12 / e ** 0.285)) / \
        (1 + (0.018 * a * a - 1.15 * a - 7.5e-6 * a ** 3) / (e * e))
    if e > 600:
        th = 0.83 * math.log(e / 600) ** 1.5
        s *= 1 + 0.22 * math.exp(-e / 2000) * (0.7 * math.exp(-a / 30) + 0.6) * math.sin(th) * (e - 600) / (e - 200)
    if z == 1:
        s *= 0.75
    elif z == 2:
        s *= 0.8
    elif z == 3:
        s *= 1 - 0.2 / (abs(a - 7) + 1)
    elif z == 4:
        s *= 1.07 - 0.27 / math.exp(e / 300)
    return 1000 * s


def sinash(eke, a, z):
    sp = sipash(eke, a, z)
    if z <= 10:
        f = 0.36
    elif z >= 70:
        f = 0.69
    else:
        h = 0.1 * z
        i = int(h)
        f = TCOUBR[i] + (TCOUBR[i + 1] - TCOUBR[i]) * (h - i)
    c = a ** (1 / 3)
    sg = 31.41592653589793 * (1.7 * c) ** 2
    b = f * 0.00088235 * z / c
    m = AM_NEUTRON
    x = (eke - b) * (eke - b + 2 * m) / (eke * (eke + 2 * m))
    arg = 1 + 4 * (sp / sg) * (x - 1)
    if arg < 0:
        return 0.0
    factor = 2 / (1 + math.sqrt(arg))
    return sp * max(factor, 0.0)


def least_squares(basis_rows, target):
    n = len(basis_rows[0])
    g = [[sum(r[i] * r[j] for r in basis_rows) for j in range(n)] for i in range(n)]
    v = [sum(r[i] * t for r, t in zip(basis_rows, target)) for i in range(n)]
    for i in range(n):  # Gaussian elimination with partial pivoting
        k = max(range(i, n), key=lambda q: abs(g[q][i]))
        g[i], g[k], v[i], v[k] = g[k], g[i], v[k], v[i]
        for q in range(i + 1, n):
            f = g[q][i] / g[i][i]
            for j in range(i, n):
                g[q][j] -= f * g[i][j]
            v[q] -= f * v[i]
    x = [0.0] * n
    for i in reversed(range(n)):
        x[i] = (v[i] - sum(g[i][j] * x[j] for j in range(i + 1, n))) / g[i][i]
    res = sum((sum(c * b for c, b in zip(x, r)) - t) ** 2 for r, t in zip(basis_rows, target))
    return x, res


def xsepar_records(natural):
    nfit = {k: [0.0] * 100 for k in ("aa", "bb", "cc", "dd", "ee", "zz")}
    pfit = {k: [0.0] * 100 for k in ("aa", "bb", "cc", "dd", "ee", "ff", "zz")}
    for z in range(1, 101):
        iso = [(a, float(p)) for (zz, a, p) in natural if zz == z]
        if z == 1:
            aref, scale_a = 2.0141017880388152, 2.0141017880388152
        elif iso:
            tot = sum(p for _, p in iso)
            aref = sum(a * p for a, p in iso) / tot
            scale_a = aref
        else:
            aref, scale_a = 2.5 * z, 2.0141017880388152
        radcor = (aref / scale_a) ** (1 / 3)
        # Neutrons, 0.01 .. 0.15 GeV.
        es = [0.01 * (15.0 ** (i / 39)) for i in range(40)]
        tn = [sinash(e, aref, z) for e in es]
        best = None
        for c in (0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0):
            for e4 in (0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0):
                rows = []
                for e in es:
                    x = 10 * e
                    rows.append([1.0, x / (1 + (c * x) ** 2), x * x / (1 + (e4 * x) ** 4)])
                sol, res = least_squares(rows, tn)
                if sol[0] > 0 and (best is None or res < best[0]):
                    best = (res, sol, c, e4)
        _, sol, c, e4 = best
        k = radcor ** 2
        nfit["aa"][z - 1] = sol[0] / k
        nfit["bb"][z - 1] = sol[1] / sol[0]
        nfit["cc"][z - 1] = c
        nfit["dd"][z - 1] = sol[2] / sol[0]
        nfit["ee"][z - 1] = e4
        # Protons, from the Coulomb threshold to 0.15 GeV.
        barrier = z * 0.0008834142166358293 / (aref ** (1 / 3) + 0.7361963190184049)
        zp = 10 * barrier
        coef = 0.018 * aref * aref - 1.15 * aref - 7.5e-6 * aref ** 3
        e_den = math.sqrt(-2 * coef) / 1000 if coef < 0 else 0.0
        e0 = max(1.05 * barrier, e_den, 0.001)
        es = [e0 * ((0.15 / e0) ** (i / 59)) for i in range(60)]
        rows, tp = [], []
        for e in es:
            x = 10 * e
            f = (x - zp) / x
            rows.append([f * x ** j for j in range(6)])
            tp.append(max(sipash(e, aref, z), 0.0))
        sol, _ = least_squares(rows, tp)
        pfit["aa"][z - 1] = sol[0] / k
        for j, key in enumerate(("bb", "cc", "dd", "ee", "ff"), start=1):
            pfit[key][z - 1] = sol[j] / sol[0]
        pfit["zz"][z - 1] = zp * radcor
    zero = [0.0] * 100
    r28 = nfit["aa"] + nfit["bb"] + nfit["cc"] + nfit["dd"] + nfit["ee"] + nfit["zz"] + zero + zero
    r29 = pfit["aa"] + pfit["bb"] + pfit["cc"] + pfit["dd"] + pfit["ee"] + pfit["ff"] + pfit["zz"] + zero + zero
    return r28, r29


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("output")
    p.add_argument("--nubase", default=DEFAULT_NUBASE)
    p.add_argument("--decay", default=DEFAULT_DECAY)
    p.add_argument("--frdm", default=DEFAULT_FRDM)
    p.add_argument("--photonuclear", default=DEFAULT_PHOTONUCLEAR)
    p.add_argument("--mott", default=mott_data.SOURCE)
    p.add_argument("--report", help="the generator's report (default: nuclear_report.txt "
                                    "beside OUTPUT)")
    args = p.parse_args()
    records = build(read_nubase(args.nubase), read_decay(args.decay), read_frdm(args.frdm),
                    photonuclear_data.read_evaluations(args.photonuclear), args.mott)
    tmp = args.output + ".tmp"
    records.write(tmp)
    os.replace(tmp, args.output)
    report = args.report or os.path.join(os.path.dirname(os.path.abspath(args.output)),
                                         "nuclear_report.txt")
    with open(report, "w", encoding="ascii") as f:
        f.write(REPORT_TITLE)
        f.writelines(line + "\n" for line in records.report)


if __name__ == "__main__":
    sys.exit(main())
