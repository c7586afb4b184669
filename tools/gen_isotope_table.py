#!/usr/bin/env python3
"""Generates src/nuclear/isotope_data.hpp and .cpp: the build-time isotope table of VORAN.

Source
------
NUBASE2020, F.G. Kondev, M. Wang, W.J. Huang, S. Naimi and G. Audi, Chin. Phys. C 45 (2021)
030001, file nubase_4.mas20.txt (copy distributed with the pynucastro package, BSD-3-Clause).
Read from it: the ground-state atomic mass excesses (columns 19-31, keV; values marked "#"
come from systematics and are kept), the half-lives (columns 70-80) and the isotopic
abundances ("IS=" in the decay-mode field, in percent).

Content of the generated table, for Z = 0 (the free neutron only) and Z = 1..100
-------------------------------------------------------------------------------
* Ground-state atomic mass excess of every nuclide that NUBASE lists, in MeV (the keV value
  with the decimal point moved, so no rounding is added).  Per element the mass numbers form
  one contiguous range; the generator checks this.
* Ground-state half-life of every such nuclide in seconds: 1e38 for "stbl", 0 where the
  source quotes a width or nothing instead of a time (particle-unstable states).
* Natural isotopes: every nuclide with an isotopic abundance, in order of Z and then A, and per
  element the first and last entry.  The naturally occurring isomer 180m-Ta stands for mass
  number 180.  The abundances are stored as fractions normalised so that they add up to 1 per
  element: the NUBASE values are rounded and add up to 99.99985 % (O), 100.001 % (Mg) and
  99.9938 % (S); every other element adds up to 100 % exactly.
* Standard atomic weight (g/mol = u): the abundance-weighted mean of A + excess/u over the
  natural isotopes, with the program's atomic mass unit u = 931.49432 MeV.  An element without
  natural isotopes takes the atomic mass of its longest-lived isotope.
* Metal flag and conduction electrons per atom.  Metals are all elements except H, He, B, C,
  N, O, F, Ne, Si, P, S, Cl, Ar, Ge, As, Se, Br, Kr, Sb, Te, I, Xe, At and Rn (non-metals and
  semiconducting metalloids, which have no conduction band electrons).  A metal's conduction
  electrons are the electrons of the outer s and p subshells of the atom's ground-state
  configuration (the free-electron valence: 1 for the alkali metals and for Cu, Ag, Au, 2 for
  the alkaline earths, most transition metals and the rare earths, 3 for Al, Ga, In, Tl, 4 for
  Sn, Pb, 5 for Bi, 6 for Po), at least 1 (Pd, whose ground state has no 5s electron).

Usage: gen_isotope_table.py [NUBASE file] [output directory]
The defaults are shared/data/nubase/nubase_4.mas20.txt beside the repository and src/nuclear.
"""

import os
import re
import subprocess
import sys
from decimal import Decimal

ZMAX = 100
MXISNT = 304  # room of the natural-isotope list of the nuclear data record
AMU_MEV = Decimal("931.49432")

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
DEFAULT_NUBASE = os.path.join(os.path.dirname(REPO), "shared", "data", "nubase", "nubase_4.mas20.txt")
DEFAULT_OUT = os.path.join(REPO, "src", "nuclear")

NON_METALS = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86}

# Ground-state configurations whose outer s shell holds one electron (or none) instead of two.
S_SHELL_EXCEPTIONS = {24: 1, 29: 1, 41: 1, 42: 1, 44: 1, 45: 1, 46: 0, 47: 1, 78: 1, 79: 1}

SECONDS = {
    "ys": 1e-24, "zs": 1e-21, "as": 1e-18, "fs": 1e-15, "ps": 1e-12, "ns": 1e-9, "us": 1e-6,
    "ms": 1e-3, "s": 1.0, "m": 60.0, "h": 3600.0, "d": 86400.0, "y": 31556926.0,
    "ky": 31556926.0e3, "My": 31556926.0e6, "Gy": 31556926.0e9, "Ty": 31556926.0e12,
    "Py": 31556926.0e15, "Ey": 31556926.0e18, "Zy": 31556926.0e21, "Yy": 31556926.0e24,
}


def conduction_electrons(z):
    """Electrons of the outer s and p subshells of element z (a metal), at least 1."""
    # Noble-gas cores and the block structure of the periods.
    if z <= 2:
        return z
    for core, first_p in ((2, 5), (10, 13), (18, 31), (36, 49), (54, 81), (86, 113)):
        nxt = {2: 10, 10: 18, 18: 36, 36: 54, 54: 86, 86: 118}[core]
        if core < z <= nxt:
            if z <= core + 2:
                n = z - core  # s block
            elif z >= first_p:
                n = 2 + (z - first_p + 1)  # p block: s2 plus the p electrons
            else:
                n = S_SHELL_EXCEPTIONS.get(z, 2)  # d and f blocks
            return max(n, 1)
    raise ValueError(z)


def half_life_seconds(field, unit):
    field = field.strip()
    if field == "stbl":
        return float("inf")
    value = re.sub(r"[#<>~ ]", "", field)
    if not value or not re.match(r"^[0-9.]+(e[-+]?[0-9]+)?$", value):
        return 0.0
    return float(value) * SECONDS.get(unit.strip(), 0.0)


def read_nubase(path):
    ground = {}  # (z, a) -> (excess keV as Decimal text, systematic flag, half-life s)
    natural = []  # (z, a, abundance percent as Decimal)
    with open(path) as f:
        for line in f:
            if line.startswith("#") or len(line) < 32:
                continue
            a = int(line[0:3])
            z = int(line[4:7])
            state = line[7]
            if z > ZMAX:
                continue
            br = line[119:] if len(line) > 119 else ""
            m = re.search(r"IS=([0-9.]+)", br)
            if m:
                natural.append((z, a, Decimal(m.group(1))))
            if state != "0":
                continue
            excess = line[18:31].strip()
            systematic = "#" in excess
            excess = excess.replace("#", "")
            if not excess:
                raise SystemExit(f"no mass excess for A={a} Z={z}")
            t12 = half_life_seconds(line[69:78], line[78:80])
            if (z, a) in ground:
                raise SystemExit(f"two ground states for A={a} Z={z}")
            ground[(z, a)] = (Decimal(excess), systematic, t12)
    return ground, natural


def mev(kev):
    """keV -> MeV by moving the decimal point; returns the exact decimal text."""
    d = (kev / Decimal(1000)).normalize()
    s = format(d, "f")
    if "." not in s:
        s += ".0"
    return s


def main():
    nubase = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_NUBASE
    outdir = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT
    ground, natural = read_nubase(nubase)

    # Nuclides per element, contiguous in A.
    rows = []  # element rows z = 0..ZMAX
    excess = []
    for z in range(0, ZMAX + 1):
        alist = sorted(a for (zz, a) in ground if zz == z)
        if z == 0:
            alist = [1]  # the free neutron; heavier neutron clusters are not nuclides
        if not alist:
            raise SystemExit(f"no nuclides for Z={z}")
        if alist != list(range(alist[0], alist[-1] + 1)):
            raise SystemExit(f"mass numbers of Z={z} are not contiguous")
        rows.append({"z": z, "first": len(excess), "amin": alist[0], "amax": alist[-1]})
        for a in alist:
            excess.append((z, a) + ground[(z, a)])

    # Natural isotopes, normalised per element.
    natural.sort(key=lambda t: (t[0], t[1]))
    if len(natural) > MXISNT:
        raise SystemExit(f"{len(natural)} natural isotopes exceed the room of {MXISNT}")
    nat = []
    for z in range(1, ZMAX + 1):
        iso = [(a, p) for (zz, a, p) in natural if zz == z]
        total = sum(p for _, p in iso)
        first = len(nat) + 1  # 1-based entries, as the nuclear data record counts them
        for a, p in iso:
            if (z, a) not in ground:
                raise SystemExit(f"natural isotope A={a} Z={z} without mass excess")
            nat.append((z, a, p, p / total))
        row = rows[z]
        row["nat_first"] = first
        row["nat_last"] = len(nat)
        if iso:
            w = sum((Decimal(a) + ground[(z, a)][0] / Decimal(1000) / AMU_MEV) * p / total for a, p in iso)
        else:
            # Longest-lived isotope.
            a_long = max((a for (zz, a) in ground if zz == z), key=lambda a: ground[(z, a)][2])
            w = Decimal(a_long) + ground[(z, a_long)][0] / Decimal(1000) / AMU_MEV
            row["longest"] = a_long
        row["amssst"] = w
        row["metal"] = z not in NON_METALS
        row["nconduct"] = conduction_electrons(z) if row["metal"] else 0

    os.makedirs(outdir, exist_ok=True)
    write_header(os.path.join(outdir, "isotope_data.hpp"), len(excess), len(nat))
    write_source(os.path.join(outdir, "isotope_data.cpp"), rows, excess, nat)
    for name in ("isotope_data.hpp", "isotope_data.cpp"):
        subprocess.run(["clang-format", "-i", os.path.join(outdir, name)], check=False)


HEADER_NOTE = """// Generated by tools/gen_isotope_table.py - do not edit by hand.
//
// Source: NUBASE2020, F.G. Kondev, M. Wang, W.J. Huang, S. Naimi and G. Audi,
// Chin. Phys. C 45 (2021) 030001 (nubase_4.mas20.txt): ground-state atomic mass excesses,
// half-lives and isotopic abundances.  Metal flags and conduction electrons per atom follow
// the rule stated in the generator.
"""


def write_header(path, nnucl, nnat):
    with open(path, "w") as f:
        f.write(HEADER_NOTE)
        f.write(f"""#pragma once

namespace voran::isotope_data {{

inline constexpr int kZmax = {ZMAX};       // elements Z = 1..kZmax (row 0: the free neutron)
inline constexpr int kNuclides = {nnucl};   // ground states with a mass excess
inline constexpr int kNatural = {nnat};     // natural isotopes of all elements

// Per element: its nuclides are mass_excess[first + A - amin] for A = amin..amax; its natural
// isotopes are natural[nat_first - 1 .. nat_last - 1] (1-based entries; none when nat_first
// exceeds nat_last).
struct ElementRow {{
  int first;
  int amin;
  int amax;
  int nat_first;
  int nat_last;
  double amssst;  // standard atomic weight, g/mol
  bool metal;     // the element is a metal
  int nconduct;   // conduction electrons per atom (0 for a non-metal)
}};

struct NaturalRow {{
  int z;
  int a;
  double abundance; // fraction of the element's atoms; 1 in sum per element
  double percent;   // the abundance as the source gives it, in percent
}};

extern const ElementRow element[kZmax + 1];  // Z = 0..kZmax
extern const double mass_excess[kNuclides];  // ground-state atomic mass excess, MeV
// Ground-state half-life in seconds, index as mass_excess: 1e38 for a stable nuclide, 0 where
// the source gives none in time units (particle-unstable states quoted as widths, unknown).
extern const double half_life[kNuclides];
extern const NaturalRow natural[kNatural];

}} // namespace voran::isotope_data
""")


def write_source(path, rows, excess, nat):
    with open(path, "w") as f:
        f.write(HEADER_NOTE)
        f.write('#include "nuclear/isotope_data.hpp"\n\nnamespace voran::isotope_data {\n\n')
        f.write("// first, amin, amax, nat_first, nat_last, amssst, metal, nconduct\n")
        f.write("constinit const ElementRow element[kZmax + 1] = {\n")
        for r in rows:
            if r["z"] == 0:
                f.write(f"    {{{r['first']}, {r['amin']}, {r['amax']}, 1, 0, 0.0, false, 0}}, // Z = 0\n")
                continue
            w = format(r["amssst"].quantize(Decimal("1.000000000000")), "f")
            note = f", longest-lived A = {r['longest']}" if "longest" in r else ""
            f.write(
                f"    {{{r['first']}, {r['amin']}, {r['amax']}, {r['nat_first']}, {r['nat_last']}, {w}, "
                f"{'true' if r['metal'] else 'false'}, {r['nconduct']}}}, // Z = {r['z']}{note}\n"
            )
        f.write("};\n\n")
        f.write("// Ground-state atomic mass excess (MeV), by Z and then A; '#' marks values from systematics.\n")
        f.write("constinit const double mass_excess[kNuclides] = {\n")
        for z, a, kev, systematic, _ in excess:
            f.write(f"    {mev(kev)}, // {a:3d} {z:3d}{' #' if systematic else ''}\n")
        f.write("};\n\n")
        f.write("// Ground-state half-life (s), same order; 1e38 stable, 0 not given in time units.\n")
        f.write("constinit const double half_life[kNuclides] = {\n")
        for z, a, _, _, t12 in excess:
            t = 1e38 if t12 == float("inf") else t12
            f.write(f"    {t!r}, // {a:3d} {z:3d}\n")
        f.write("};\n\n")
        f.write("// Z, A, normalised abundance, abundance in percent as given\n")
        f.write("constinit const NaturalRow natural[kNatural] = {\n")
        for z, a, p, frac in nat:
            fr = format(frac.quantize(Decimal("1e-17")).normalize(), "f")
            if "." not in fr:
                fr += ".0"
            f.write(f"    {{{z}, {a}, {fr}, {format(p, 'f')}}},\n")
        f.write("};\n\n} // namespace voran::isotope_data\n")


if __name__ == "__main__":
    main()
