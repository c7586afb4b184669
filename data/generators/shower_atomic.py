"""Atomic subshell data shared by the shower data generators: the ground-state occupation table of
the program, the ENDF/B-VIII.1 atomic-relaxation data (MF28/MT533, EADL) and the one edge table
that both "fluodt.dat" and "gxsect.bin" use.

Standard library only.
"""
import lzma
import math
import tarfile

# Subshell names in the program's order (index s = 1..31).
SUBSHELLS = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3", "N4", "N5",
             "N6", "N7", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "P1", "P2", "P3", "P4", "P5",
             "Q1", "Q2", "Q3"]
# Principal quantum number of each subshell of that order.
PRINCIPAL = [1, 2, 2, 2, 3, 3, 3, 3, 3] + [4] * 7 + [5] * 7 + [6] * 5 + [7] * 3
# Subshell designator of the ENDF atomic-relaxation files for each subshell of that order
# (K 1, L 2-4, M 5-9, N 10-16, O 17-25, P 26-36, Q 37-...).
ENDF_SUBI = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
             26, 27, 28, 29, 30, 37, 38, 39]

RYDBERG_MEV = 1.3605697953179905e-05


def _occupations():
    """The ground-state occupation table zelshl: {Z: [occupation of subshell s-1]}."""
    he = {"K": 2}
    ne = dict(he, L1=2, L2=2, L3=4)
    ar = dict(ne, M1=2, M2=2, M3=4)
    kr = dict(ar, M4=4, M5=6, N1=2, N2=2, N3=4)
    xe = dict(kr, N4=4, N5=6, O1=2, O2=2, O3=4)
    rn = dict(xe, N6=6, N7=8, O4=4, O5=6, P1=2, P2=2, P3=4)
    cores = {"He": he, "Ne": ne, "Ar": ar, "Kr": kr, "Xe": xe, "Rn": rn}
    rows = """1 K 1
2 [He]
3 [He] L1 1
4 [He] L1 2
5 [He] L1 2 L2 0.5 L3 0.5
6 [He] L1 2 L2 1 L3 1
7 [He] L1 2 L2 1 L3 2
8 [He] L1 2 L2 2 L3 2
9 [He] L1 2 L2 2 L3 3
10 [Ne]
11 [Ne] M1 1
12 [Ne] M1 2
13 [Ne] M1 2 M2 0.5 M3 0.5
14 [Ne] M1 2 M2 1 M3 1
15 [Ne] M1 2 M2 1 M3 2
16 [Ne] M1 2 M2 2 M3 2
17 [Ne] M1 2 M2 2 M3 3
18 [Ar]
19 [Ar] N1 1
20 [Ar] N1 2
21 [Ar] M4 0.5 M5 0.5 N1 2
22 [Ar] M4 1 M5 1 N1 2
23 [Ar] M4 1 M5 2 N1 2
24 [Ar] M4 2 M5 3 N1 1
25 [Ar] M4 2 M5 3 N1 2
26 [Ar] M4 2 M5 4 N1 2
27 [Ar] M4 3 M5 4 N1 2
28 [Ar] M4 3 M5 5 N1 2
29 [Ar] M4 4 M5 6 N1 1
30 [Ar] M4 4 M5 6 N1 2
31 [Ar] M4 4 M5 6 N1 2 N2 0.5 N3 0.5
32 [Ar] M4 4 M5 6 N1 2 N2 1 N3 1
33 [Ar] M4 4 M5 6 N1 2 N2 1 N3 2
34 [Ar] M4 4 M5 6 N1 2 N2 2 N3 2
35 [Ar] M4 4 M5 6 N1 2 N2 2 N3 3
36 [Kr]
37 [Kr] O1 1
38 [Kr] O1 2
39 [Kr] N4 0.5 N5 0.5 O1 2
40 [Kr] N4 1 N5 1 O1 2
41 [Kr] N4 2 N5 2 O1 1
42 [Kr] N4 2 N5 3 O1 1
43 [Kr] N4 2 N5 3 O1 2
44 [Kr] N4 3 N5 4 O1 1
45 [Kr] N4 3 N5 5 O1 1
46 [Kr] N4 4 N5 6
47 [Kr] N4 4 N5 6 O1 1
48 [Kr] N4 4 N5 6 O1 2
49 [Kr] N4 4 N5 6 O1 2 O2 0.5 O3 0.5
50 [Kr] N4 4 N5 6 O1 2 O2 1 O3 1
51 [Kr] N4 4 N5 6 O1 2 O2 1 O3 2
52 [Kr] N4 4 N5 6 O1 2 O2 2 O3 2
53 [Kr] N4 4 N5 6 O1 2 O2 2 O3 3
54 [Xe]
55 [Xe] P1 1
56 [Xe] P1 2
57 [Xe] O4 0.5 O5 0.5 P1 2
58 [Xe] N6 1 N7 1 P1 2
59 [Xe] N6 1.5 N7 1.5 P1 2
60 [Xe] N6 2 N7 2 P1 2
61 [Xe] N6 2 N7 3 P1 2
62 [Xe] N6 3 N7 3 P1 2
63 [Xe] N6 3 N7 4 P1 2
64 [Xe] N6 3 N7 4 O4 0.5 O5 0.5 P1 2
65 [Xe] N6 4 N7 5 P1 2
66 [Xe] N6 5 N7 5 P1 2
67 [Xe] N6 5 N7 6 P1 2
68 [Xe] N6 6 N7 6 P1 2
69 [Xe] N6 6 N7 7 P1 2
70 [Xe] N6 6 N7 8 P1 2
71 [Xe] N6 6 N7 8 O4 0.5 O5 0.5 P1 2
72 [Xe] N6 6 N7 8 O4 1 O5 1 P1 2
73 [Xe] N6 6 N7 8 O4 1 O5 2 P1 2
74 [Xe] N6 6 N7 8 O4 2 O5 2 P1 2
75 [Xe] N6 6 N7 8 O4 2 O5 3 P1 2
76 [Xe] N6 6 N7 8 O4 3 O5 3 P1 2
77 [Xe] N6 6 N7 8 O4 4 O5 5
78 [Xe] N6 6 N7 8 O4 4 O5 5 P1 1
79 [Xe] N6 6 N7 8 O4 4 O5 6 P1 1
80 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2
81 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2 P2 0.5 P3 0.5
82 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2 P2 1 P3 1
83 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2 P2 1 P3 2
84 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2 P2 2 P3 2
85 [Xe] N6 6 N7 8 O4 4 O5 6 P1 2 P2 2 P3 3
86 [Rn]
87 [Rn] Q1 1
88 [Rn] Q1 2
89 [Rn] P4 0.5 P5 0.5 Q1 2
90 [Rn] P4 1 P5 1 Q1 2
91 [Rn] O6 1 O7 1 P4 0.5 P5 0.5 Q1 2
92 [Rn] O6 1.5 O7 1.5 P4 0.5 P5 0.5 Q1 2
93 [Rn] O6 2 O7 2 P4 0.5 P5 0.5 Q1 2
94 [Rn] O6 3 O7 3 Q1 2
95 [Rn] O6 3 O7 4 Q1 2
96 [Rn] O6 3 O7 4 P4 0.5 P5 0.5 Q1 2
97 [Rn] O6 4 O7 4 P4 0.5 P5 0.5 Q1 2
98 [Rn] O6 5 O7 5 Q1 2
99 [Rn] O6 5 O7 6 Q1 2
100 [Rn] O6 6 O7 6 Q1 2"""
    table = {}
    for row in rows.splitlines():
        words = row.split()
        z = int(words[0])
        occ = {}
        k = 1
        if words[1].startswith("["):
            occ.update(cores[words[1][1:-1]])
            k = 2
        while k < len(words):
            occ[words[k]] = float(words[k + 1])
            k += 2
        table[z] = [occ.get(name, 0.0) for name in SUBSHELLS] + [0.0]
        assert abs(sum(table[z]) - z) < 1e-12, z
    return table


ZELSHL = _occupations()


def occupied(z):
    """Indices s (1-based, program order) of the occupied subshells of element z."""
    return [s + 1 for s in range(32) if ZELSHL[z][s] > 5e-16]


def _endf_float(text):
    text = text.strip().replace("D", "E")
    if not text:
        return 0.0
    for i in range(1, len(text)):
        if text[i] in "+-" and text[i - 1] not in "Ee":
            text = text[:i] + "E" + text[i:]
            break
    return float(text)


def read_relaxation(tar_path):
    """{Z: {subi: (binding energy eV, occupancy, [(subj, subk, energy eV, probability)])}}."""
    out = {}
    with tarfile.open(tar_path, "r:xz") as tar:
        for member in tar.getmembers():
            name = member.name.rsplit("/", 1)[-1]
            if not (name.startswith("atom-") and name.endswith(".endf")):
                continue
            z = int(name[5:8])
            lines = [l for l in tar.extractfile(member).read().decode().splitlines()
                     if l[70:75] == "28533"]
            nss = int(lines[0][44:55])
            i = 1
            subs = {}
            for _ in range(nss):
                cont = lines[i]
                subi = int(_endf_float(cont[0:11]))
                npl = int(cont[44:55])
                ntr = int(cont[55:66])
                i += 1
                vals = []
                while len(vals) < npl:
                    vals += [_endf_float(lines[i][k * 11:(k + 1) * 11]) for k in range(6)]
                    i += 1
                trans = [tuple(vals[6 + 6 * t:10 + 6 * t]) for t in range(ntr)]
                subs[subi] = (vals[0], vals[1], trans)
            out[z] = subs
    return out


def round6(x):
    """x rounded to six significant digits, as the photon file's text fields hold it."""
    return float("%.5e" % x)


def edge_table(relax):
    """{Z: [(s, edge in eV rounded to six digits)]} for every occupied subshell of Z."""
    table = {}
    for z in range(1, 101):
        subs = relax[z]
        row = []
        for s in occupied(z):
            subi = ENDF_SUBI[s - 1]
            if subi not in subs:
                raise SystemExit("no ENDF binding energy for Z=%d subshell %s" % (z, SUBSHELLS[s - 1]))
            row.append((s, round6(subs[subi][0])))
        table[z] = row
    return table


def edge_charge(edge_ev, ehydro=RYDBERG_MEV):
    """Effective edge charge whose square times the Rydberg energy gives the edge (MeV); checked
    to give back the edge to a relative 2e-15, the tolerance of the photon-file reader."""
    mev = edge_ev * 1e-6
    charge = math.sqrt(mev / ehydro)
    if abs(charge * charge * ehydro - mev) > 2e-15 * mev:
        raise SystemExit("edge %.6g eV not reproduced by its charge" % edge_ev)
    return charge
