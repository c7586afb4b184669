#!/usr/bin/env python3
"""Extracts, once, the atomic Compton profiles and ground-state electron configurations of
xraylib 4.0.0 (Debian package python3-xraylib) into data/sources/xraylib/compton_profiles.txt.xz,
the source that data/generators/gen_cmpdop.py fits.  Run with the system interpreter that has xraylib:

    /usr/bin/python3 data/generators/extract_xraylib_profiles.py

Content, for Z = 1..102: the line "Z <z>", the line "CONFIG" with the electron numbers of the 31
subshells K, L1..L3, M1..M5, N1..N7, O1..O7, P1..P5, Q1..Q3 (xraylib ElectronConfig; "-" where
xraylib has none), then for every subshell with a profile the line "SHELL <name>" followed by the
one-electron partial profile J(q) (xraylib ComptonProfile_Partial, per electron, atomic units) at
the 31 momenta of the tabulation of F. Biggs, L.B. Mendelsohn and J.B. Mann, Atomic Data and
Nuclear Data Tables 16 (1975) 201, listed in the line "Q".
"""
import lzma
import os

import xraylib

SUBSHELLS = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3", "N4", "N5",
             "N6", "N7", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "P1", "P2", "P3", "P4", "P5",
             "Q1", "Q2", "Q3"]
QGRID = [0.0, 0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0,
         2.4, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 15.0, 20.0, 30.0, 40.0, 60.0, 100.0]


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sources", "xraylib",
                       "compton_profiles.txt.xz")
    lines = ["# xraylib " + xraylib.__version__ + ": ElectronConfig and ComptonProfile_Partial",
             "Q " + " ".join(repr(q) for q in QGRID)]
    for z in range(1, 103):
        lines.append(f"Z {z}")
        cfg = []
        for s in range(len(SUBSHELLS)):
            try:
                cfg.append(repr(xraylib.ElectronConfig(z, s)))
            except ValueError:
                cfg.append("-")
        lines.append("CONFIG " + " ".join(cfg))
        for s, name in enumerate(SUBSHELLS):
            try:
                vals = [xraylib.ComptonProfile_Partial(z, s, q) for q in QGRID]
            except ValueError:
                continue
            lines.append(f"SHELL {name}")
            lines.append(" ".join(repr(v) for v in vals))
    with lzma.open(out, "wt", preset=9) as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
