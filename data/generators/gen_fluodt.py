#!/usr/bin/env python3
"""Writes "fluodt.dat", the fluorescence and subshell-edge data of the electromagnetic shower,
from the ENDF/B-VIII.1 atomic-relaxation sublibrary (EADL) kept in data/sources/endfb81/
(standard library only; deterministic: the same inputs give the same bytes).

usage: gen_fluodt.py [--relax FILE] OUTPUT

The file is 19 unformatted sequential records, each framed by 4-byte little-endian length
markers, in the layout that the reader (src/emshower/fluorescence.cpp, fluoin) expects.

What each record holds
----------------------
* R4 ziedge: for each occupied subshell of the program's occupation table, in the order of
  that table, the effective charge sqrt(E_edge / Rydberg) of its edge; E_edge is the ENDF
  binding energy in eV rounded to six significant digits (the edge table shared with
  gxsect.bin, data/generators/shower_atomic.py).  R5 ziedft: the same charges.
* R6 eiedge: the edge (highest subshell binding energy) of each principal shell K..O of each
  element, MeV.  The record holds 455 values, fewer than the 492 principal shells K..Q of
  Z = 1..100, so the P and Q shells are left out (433 values); the rest are 0.
* R8 brrlxl, R9 brrkxl: cumulative branching fractions of the radiative lines, normalised over
  the lines listed (K: K-L2, K-L3, K-M2, K-M3, K-M4, K-M5, K-N2, K-N3; L1: L1-M2, L1-M3, L1-N2,
  L1-N3; L2: L2-M1, L2-M4, L2-N1, L2-N4; L3: L3-M1, L3-M4, L3-M5, L3-N5), from the ENDF
  radiative transition probabilities; 0 where the element has none of them.
* R10, R11 flyldk, flyldl: K and L1..L3 fluorescence yields, the sum of the ENDF radiative
  transition probabilities of the lines listed above (the other radiative transitions of the
  subshell, at most a few per cent of its yield, count as non-radiative).
* R12, R13 ktoxtr, ltoxtr: the subshell (program order) of the electron that fills the vacancy
  in each line; R18, R19 the line names.
* R14 nflndx: cumulative counts of occupied subshells (1 and 3) and of principal shells K..O (2).
* R16 ishell: principal quantum number of subshell 0..29 (0 for 0); R17 nshell: last subshell
  of each principal shell 0..7.
* R1-R3 zphoto, azphot, bzphot, R7 hallcr (an earlier photoelectric parametrisation the program
  does not use) and R15 nflnft (not defined for this data set): 0.

Source
------
ENDF/B-VIII.1 atomic relaxation sublibrary (EADL, D.E. Cullen, NDS-IAEA-224), MF28/MT533,
data/sources/endfb81/atomic_relax.tar.xz.
"""
import argparse
import os
import struct
import sys
import finite_pack  # noqa: E402  (every real of a record finite)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shower_atomic as sa  # noqa: E402

K_LINES = [3, 4, 6, 7, 8, 9, 11, 12]
L_LINES = [[6, 7, 11, 12], [5, 8, 10, 13], [5, 8, 9, 14]]


def line_name(a, b):
    return ("%s-%s" % (a, b)).ljust(8).encode()


def radiative(subs, subi):
    """{subj: probability} of the radiative transitions into a vacancy of subshell subi."""
    if subi not in subs:
        return {}
    out = {}
    for subj, subk, _energy, prob in subs[subi][2]:
        if subk == 0:
            out[int(subj)] = out.get(int(subj), 0.0) + prob
    return out


def yield_of(rad, lines):
    """Fluorescence yield carried by the lines listed (the other radiative transitions, a few
    per cent at most, are left to the non-radiative side: their energy stays local)."""
    return sum(rad.get(j, 0.0) for j in lines)


def cumulative(rad, lines):
    probs = [rad.get(j, 0.0) for j in lines]
    total = sum(probs)
    if total <= 0:
        return [0.0] * len(lines)
    acc, out = 0.0, []
    for p in probs:
        acc += p
        out.append(acc / total)
    out[-1] = 1.0
    return out


def build(relax):
    edges = sa.edge_table(relax)
    ziedge, eiedge = [], []
    nflndx = [[0, 0, 0]]
    brrlxl, brrkxl, flyldk, flyldl = [], [], [], []
    for z in range(1, 101):
        subs = relax[z]
        shells = {}
        for s, e in edges[z]:
            ziedge.append(sa.edge_charge(e))
            n = sa.PRINCIPAL[s - 1]
            if n <= 5:
                shells[n] = max(shells.get(n, 0.0), e * 1e-6)
        eiedge += [shells[n] for n in sorted(shells)]
        last = nflndx[-1]
        nflndx.append([last[0] + len(edges[z]), last[1] + len(shells), last[2] + len(edges[z])])
        rk = radiative(subs, 1)
        flyldk.append(yield_of(rk, K_LINES))
        brrkxl += cumulative(rk, K_LINES)
        for i in range(3):
            rl = radiative(subs, 2 + i)
            flyldl.append(yield_of(rl, L_LINES[i]))
            brrlxl += cumulative(rl, L_LINES[i])
    assert len(ziedge) == 1612 and len(eiedge) <= 455
    eiedge += [0.0] * (455 - len(eiedge))
    recs = []
    d = lambda v: finite_pack.pack("<%dd" % len(v), *v)
    i4 = lambda v: finite_pack.pack("<%di" % len(v), *v)
    recs.append(d([0.0] * 920))
    recs.append(d([0.0] * 455))
    recs.append(d([0.0] * 455))
    recs.append(d(ziedge))
    recs.append(d(ziedge))
    recs.append(d(eiedge))
    recs.append(d([0.0] * 100))
    recs.append(d(brrlxl))
    recs.append(d(brrkxl))
    recs.append(d(flyldk))
    recs.append(d(flyldl))
    recs.append(i4(K_LINES))
    recs.append(i4([j for row in L_LINES for j in row]))
    recs.append(i4([c for row in nflndx for c in row]))
    recs.append(i4([0] * 101))
    recs.append(i4([0] + sa.PRINCIPAL[:29]))
    recs.append(i4([0, 1, 4, 9, 16, 23, 28, 31]))
    recs.append(b"".join(line_name("K", sa.SUBSHELLS[j - 1]) for j in K_LINES))
    recs.append(b"".join(line_name("L%d" % (i + 1), sa.SUBSHELLS[j - 1])
                         for i in range(3) for j in L_LINES[i]))
    return recs


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--relax", default=os.path.join(here, "..", "..", "data", "sources", "endfb81",
                                                    "atomic_relax.tar.xz"))
    ap.add_argument("output")
    args = ap.parse_args()
    recs = build(sa.read_relaxation(args.relax))
    with open(args.output + ".tmp", "wb") as f:
        for r in recs:
            f.write(struct.pack("<i", len(r)) + r + struct.pack("<i", len(r)))
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
