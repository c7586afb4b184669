#!/usr/bin/env python3
"""Generates src/records/dtpart_properties.hpp: widths, lifetimes, charges and baryon numbers of
the 210 particle indices of the dual-parton-model generator's particle
table (names, masses and PDG codes stay in src/records/dtpart.cpp, which this script reads; the
decay-channel ranges come with the decay table, data/generators/gen_hndech.py).

Sources
-------
* The generator's fixed values (kept exactly): lifetime 1e18 s of P, AP, E-, E+, NUE, ANUE,
  GAM, NUEM, ANUEM; P and AP width 0; NEU lifetime 918 s; PI+ 2.6e-8 s; PI0 8e-17 s; K+ 1.2e-8 s;
  LAM 2.6e-10 s; ETA550 width 8.5e-7 GeV; RHO+77 0.152 GeV; N*++12 0.115 GeV; the charges,
  baryon numbers and widths of the entries without a PDG code.
* Particle Data Group, Review of Particle Physics 2026, mass/width file for Monte Carlo programs
  (data/sources/pdg/mass_width_2026.txt.xz, redistributed by the scikit-hep "particle" package,
  BSD-3-Clause): the widths of every other entry with a PDG code.

Rules
-----
* An entry follows the particle its name and mass name; that is the particle of its PDG code
  except for six entries whose code names another state in the current numbering: L01820 is
  Lambda(1820) (3126), K*+142 .. AK*014 are K*(1410) (100323, 100313), PSI is psi(2S)
  (100443), PI+130 .. PI-130 are pi(1300) (100211, 100111).
* A fixed value of a particle also holds for its antiparticle (CPT): PI-, K-, ALAM, ANEU,
  RHO-77, AN--12.
* A state of PDG width below 1e-7 GeV (the weak decays and the neutral pion) gets the lifetime
  hbar/Gamma and width 0; a broader one its width and lifetime 0.
* Charge and baryon number of an entry with a PDG code follow from the quark digits of the
  code (checked against the charge of the PDG file where it lists the code).
* Stable particles without a PDG width (the neutrinos) get the lifetime 1e18 s of the stable
  particles.
* No source gives a width for D*0 / AD*0 (an upper limit only), F*+ / F*- (none), K0 / AK0
  (mixtures of K0S and K0L) and K(1460) (K*+146 .. AK0146: not in the file): width and
  lifetime 0.

Usage: gen_dtpart_properties.py [PDG data directory] [output file]
"""
import lzma
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PDG_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data/sources/pdg")
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "src/records/dtpart_properties.hpp")
HBAR = 6.582119569e-25  # GeV s


def open_source(path):
    if not os.path.exists(path) and os.path.exists(path + ".xz"):
        return lzma.open(path + ".xz", "rt")
    return open(path)


def read_mass_width(path):
    """PDG code -> width (GeV) or None."""
    out = {}
    with open_source(path) as f:
        for line in f:
            if line.startswith("*") or len(line) < 34:
                continue
            ids = [int(line[i:i + 8]) for i in (0, 8, 16, 24) if line[i:i + 8].strip()]
            ws = line[70:88].strip()
            for n in ids:
                out[n] = float(ws) if ws else None
    return out


def read_charges(path):
    """PDG code -> three times the charge."""
    out = {}
    with open_source(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("ID"):
                continue
            p = line.split(",")
            out[int(p[0])] = int(p[12])
    return out


def read_table():
    src = open(os.path.join(ROOT, "src/records/dtpart.cpp")).read()
    rows = re.findall(r'\{"([^"]*)", ([0-9.e-]+)f, (-?\d+)\},\s*// (\d+)', src)
    assert len(rows) == 210, len(rows)
    return [(name, int(pdg)) for name, _, pdg, _ in rows]


Q3 = {1: -1, 2: 2, 3: -1, 4: 2, 5: -1, 6: 2}  # three times the quark charges, PDG numbering


def charge3_from_code(code):
    """Three times the charge of a hadron or lepton code, from its digits."""
    a = abs(code)
    if a < 100:  # leptons and gauge bosons
        lep = {11: -3, 13: -3, 15: -3, 12: 0, 14: 0, 16: 0, 22: 0}
        c = lep[a]
    else:
        n1, n2, n3 = (a // 1000) % 10, (a // 100) % 10, (a // 10) % 10
        if n1 == 0:  # meson: quark n2 and antiquark n3, signs swapped for a down-type n2
            if a in (130, 310):
                return 0
            c = Q3[n2] - Q3[n3]
            if n2 % 2 == 1:
                c = -c
        else:
            c = Q3[n1] + Q3[n2] + Q3[n3]
    return c if code > 0 else -c


def baryon_from_code(code):
    a = abs(code)
    if a >= 1000 and (a // 1000) % 10 != 0:
        return 1 if code > 0 else -1
    return 0


# Fixed values (lifetime in s, width in GeV), applied to the particle and its antiparticle.
FIXED = {
    1: (1e18, 0.0), 2: (1e18, 0.0), 3: (1e18, 0.0), 4: (1e18, 0.0), 5: (1e18, 0.0),
    6: (1e18, 0.0), 7: (1e18, 0.0), 135: (1e18, 0.0), 136: (1e18, 0.0),
    8: (918.0, 0.0), 9: (918.0, 0.0), 13: (2.6e-08, 0.0), 14: (2.6e-08, 0.0),
    23: (8e-17, 0.0), 15: (1.2e-08, 0.0), 16: (1.2e-08, 0.0), 17: (2.6e-10, 0.0),
    18: (2.6e-10, 0.0), 31: (0.0, 8.5e-07), 32: (0.0, 0.152), 34: (0.0, 0.152),
    53: (0.0, 0.115), 67: (0.0, 0.115),
}

# Entries without a PDG code: (charge, baryon number, width).
CODELESS = {61: (1, 1, 0.2), 62: (0, 1, 0.2), 77: (1, 2, 0.2)}
for j, q in zip(range(78, 81), (1, 0, -1)):
    CODELESS[j] = (q, 0, 0.1)
for j, q in zip(range(81, 85), (2, 1, 0, -1)):
    CODELESS[j] = (q, 1, 0.1)
for j, q, b in zip(range(85, 89), (2, 1, 0, -1), (2, 2, 0, 0)):
    CODELESS[j] = (q, b, 0.2)
for j, q in zip(range(89, 93), (2, 0, 1, -1)):
    CODELESS[j] = (q, 1, 0.15)
CODELESS[93] = (1, 1, 0.085)
CODELESS[94] = (-1, 1, 0.18)
for j, q in zip(range(143, 149), (1, 0, 0, 2, 1, 1)):
    CODELESS[j] = (q, 1, 0.0)
for j, q in zip(range(155, 161), (-1, 0, 0, -2, -1, -1)):
    CODELESS[j] = (q, -1, 0.0)
for j, q in zip(range(161, 171), (2, 1, 0, 1, 0, 0, 2, 1, 1, 2)):
    CODELESS[j] = (q, 1, 0.0)
    CODELESS[j + 10] = (-q, -1, 0.0)
for j, q in zip(range(181, 184), (0, 1, -1)):
    CODELESS[j] = (q, 0, 0.3)
CODELESS[184] = (-1, -1, 0.2)
CODELESS[185] = (0, -1, 0.2)
CODELESS[189] = (0, 0, 0.27)
CODELESS[194] = (0, 1, 0.15)
CODELESS[195] = (0, -1, 0.15)
for j, q, b in zip(range(196, 202), (1, 0, -1, -1, 0, 1), (1, 1, 1, -1, -1, -1)):
    CODELESS[j] = (q, b, 0.1)
for j, q, b in zip(range(202, 206), (0, -1, 0, 1), (1, 1, -1, -1)):
    CODELESS[j] = (q, b, 0.06)
CODELESS[206] = (-1, 1, 0.055)
CODELESS[207] = (1, -1, 0.055)
CODELESS[210] = (0, 0, 0.0)

# Entries that follow another state than their code names (see Rules).
FOLLOW = {51: 3126, 44: 100323, 45: 100313, 46: -100323, 47: -100313, 129: 100443,
          186: 100211, 187: 100111, 188: -100211}
NO_WIDTH = {24, 25, 123, 126, 127, 128, 190, 191, 192, 193}


def main():
    widths = read_mass_width(os.path.join(PDG_DIR, "mass_width_2026.txt"))
    charges = read_charges(os.path.join(PDG_DIR, "particle2026.csv"))
    table = read_table()
    ga, tau, ich, ibar = [], [], [], []
    for j, (name, code) in enumerate(table, start=1):
        g = t = 0.0
        if code == 0:
            q = b = 0
        elif code == 99999:
            q, b, g = CODELESS[j]
        else:
            q3 = charge3_from_code(code)
            if code in charges:
                assert charges[code] == q3, (j, name, code, charges[code], q3)
            assert q3 % 3 == 0, (j, name, code)
            q, b = q3 // 3, baryon_from_code(code)
            if j in FIXED:
                t, g = FIXED[j]
            elif j not in NO_WIDTH:
                follow = abs(FOLLOW.get(j, code))
                w = widths.get(follow)
                if w is None:
                    t = 1e18  # neutrinos
                elif w < 1e-7:
                    t = HBAR / w if w > 0 else 1e18
                else:
                    g = w
        ga.append(g)
        tau.append(t)
        ich.append(q)
        ibar.append(b)

    def block(name, kind, vals, fmt):
        lines = []
        for i in range(0, len(vals), 8):
            lines.append("    " + ", ".join(fmt(v) for v in vals[i:i + 8]) + ",")
        return (f"inline constexpr {kind} {name}[210] = {{\n" + "\n".join(lines) + "\n};\n")

    fmt_d = lambda v: repr(float(v))
    fmt_i = lambda v: str(v)
    out = [
        "// Generated by data/generators/gen_dtpart_properties.py from the Particle Data Group's Review of",
        "// Particle Physics 2026 mass/width file for Monte Carlo programs",
        "// (data/sources/pdg/mass_width_2026.txt.xz, redistributed by the scikit-hep \"particle\"",
        "// package, BSD-3-Clause) and the generator's fixed values; do not edit.",
        "// Widths (GeV), lifetimes (s), charges and baryon numbers of the generator's particle",
        "// indices 1..210 (element j - 1 is index j).",
        "#pragma once",
        "",
        "namespace voran::dtpart_data {",
        "",
        block("kWidth", "double", ga, fmt_d),
        block("kLifetime", "double", tau, fmt_d),
        block("kCharge", "int", ich, fmt_i),
        block("kBaryon", "int", ibar, fmt_i),
        "} // namespace voran::dtpart_data",
    ]
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
