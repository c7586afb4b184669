#!/usr/bin/env python3
"""Writes fitpar.dat, the file of model parameter sets of the photon/hadron generator for the
particle pairs that its internal table does not hold.

PROVISIONAL: no published fit exists for these pairs; the sets are derived by this rule alone.
* n p and nbar p take the values of the internal p p and p pbar sets (isospin symmetry).
* Each meson (211, -211, 111, 321, -321, 130, 310) against the proton copies the p p set, and
  against the photon the photon-proton set, except its pomeron and reggeon couplings gp, gr:
  the proton's, scaled by the ratios of the couplings of the total-cross-section fit of
  A. Donnachie and P.V. Landshoff, Phys. Lett. B296 (1992) 227: pomeron 13.63/21.70 (pions),
  11.82/21.70 (kaons); reggeon 31.79/56.08 (pions, (27.56 + 36.02)/2), 17.255/56.08 (kaons,
  (8.15 + 26.36)/2).
* The beam particle is particle 1 of each set; the keys carry the names of the parton-density
  sets of the generator's default assignments.

usage: gen_fitpar.py <output file>
"""

import sys

PP = [1.1, 0.25, 6.387, 6.387, 1.161, 1.161, 0.45, 0.9, 10.263, 10.263, 1.171, 1.171, 0.156,
      0.5, 0.612, 0.3, 1, 0, 1, 0, 3.5, 2, 0.6, 0.6, 1.1, 1.1, 3]
PPBAR = PP[:8] + [15.174, 15.174, 1.54, 1.54] + PP[12:]
# The photon-proton set with the proton as particle 1 and the photon as particle 2.
PGAM = [1.097, 0.25, 6.827, 2.745, 1.136, 1.225, 0.5, 1, 11.74, 4.721, 0.428, 0.462, 0.17, 0.5,
        0.612, 0.3, 1, 0, 0.00431, 0.00008, 3.2, 1, 0.6, 0.7, 1.1, 1, 3]

KEYS = {2212: ("GRV94 LO", 5, 6), -2212: ("GRV94 LO", 5, 6), 2112: ("GRV94 LO", 5, 6),
        -2112: ("GRV94 LO", 5, 6), 22: ("GRV-G LO", 5, 3)}
PIONS = (211, -211, 111)
KAONS = (321, -321, 130, 310)
for m in PIONS + KAONS:
    KEYS[m] = ("GRV-P LO", 5, 2)
RATIO = {"pion": (13.63 / 21.70, 31.79 / 56.08), "kaon": (11.82 / 21.70, 17.255 / 56.08)}


def key(code):
    name, grp, iset = KEYS[code]
    return f"{code:8d}  {name:8s}{grp:6d}{iset:6d}{0:6d}"


def block(a, b, v):
    lines = ["NEXTDATA", key(a), key(b)]
    groups = [v[0:6], v[6:12], v[12:16], v[16:20], v[20:21], v[21:22], v[22:24], v[24:27]]
    for g in groups:
        lines.append(" ".join(f"{x:.10g}" for x in g))
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_fitpar.py <output file>")
    out = [
        "fitpar.dat -- written by data/generators/gen_fitpar.py; PROVISIONAL parameter sets",
        "source: the generator's internal p p, p pbar and photon-proton sets, isospin symmetry,",
        "and the coupling ratios of the total-cross-section fit of Phys. Lett. B296 (1992) 227",
    ]
    out += block(2112, 2212, PP)
    out += block(-2112, 2212, PPBAR)
    for m in PIONS + KAONS:
        rp, rr = RATIO["pion" if m in PIONS else "kaon"]
        v = list(PP)
        v[2] = PP[2] * rp
        v[8] = PP[8] * rr
        out += block(m, 2212, v)
        v = list(PGAM)
        v[2] = PGAM[2] * rp
        v[8] = PGAM[8] * rr
        out += block(m, 22, v)
    out.append("STOP    ")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
