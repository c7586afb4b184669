#!/usr/bin/env python3
"""Writes the angular distributions and energy-spectrum parameters that the pre-equilibrium stage
of the Boltzmann-master-equation model reads: for 6 particle words and 18 reference systems the
files "Fad/F_<word>_<sys>.dat", "DDS/<sys>_<word>_P0.dat" and "DDS/<sys>_<word>_P2.dat" (324
files), beside the list of the files written (the file named on the command line).

No public tabulation of these distributions exists, so they follow from a rule: the thermal
emission of the fused system with the forward-peaked angular term of the Kalbach systematics.

Rule
----
Per reference system (light partner as projectile, heavy partner as target at rest) and per
entrance energy e_a = 12 + 2k MeV per nucleon (line k = 0..44):
  - the fused system's excitation E*: T = e_a * A_light * 0.001 GeV, total energy
    E = T + M_light + M_heavy, momentum p = sqrt((2 M_light + T) T), E* = sqrt((E+p)(E-p)) - M0,
    nuclear masses M = A * 0.9312389069362119 + 0.001 * (mass excess in MeV) GeV, M0 that of the
    composite nucleus (the excitation of the complete-fusion path of the event driver);
  - temperature T_n = sqrt(E*/a) MeV with the level-density parameter a = A/8 MeV^-1;
  - in the emitter frame d2N/de dOmega ~ e exp(-e/T_n) (a_K/sinh a_K) exp(a_K cos theta), the
    forward term of the Kalbach systematics, Phys. Rev. C 37 (1988) 2350, as the ENDF-6 formats
    manual gives it (File 6, LAW 1): a_K = C1 X1 + C2 X1^3 + C3 M_a m_b X3^4 with C1 = 0.04,
    C2 = 1.8e-6, C3 = 6.7e-7, X1 = e_b min(e_a', E_t1)/e_a', X3 = e_b min(e_a', E_t3)/e_a',
    E_t1 = 130 MeV, E_t3 = 41 MeV, M_a = 1 (the entrance channel counted per nucleon),
    m_b = 1/2 for neutrons, 1 for p, d, t, 3He, 2 for alphas;
    e_a' = e_a + S_N (S_N: the mean of the neutron and proton separation energies of the
    composite), e_b = e + S_b (S_b: the separation energy of the emitted particle b from the
    composite); separation energies from the mass excesses below.
Angular file, per line: the integral over e, cumulated over solid angle from 0 degrees to each of
the angles 2, 4, ..., 178 degrees and normalised at 180 degrees (ascending, last value below 1).
P0 and P2 files, per angle: the spectrum e^P0 exp(-P2 e) with the mean m and variance v in e of
the rule at that angle (P2 = m/v, P0 = m^2/v - 1; the pure thermal e exp(-e/T) gives P0 = 1,
P2 = 1/T); a negative P0 is replaced by P0 = 1, P2 = 1/T_n.
The integrals over e are done by 48-point Gauss-Laguerre quadrature in e/T_n (the integrands are
polynomials in e times exp(-e/T_n) times a smooth factor), the angular integral analytically.

Source of the masses: AME2020/NUBASE2020 ground-state mass excesses,
data/sources/nubase2020/nubase_4.mas20.txt.xz (F.G. Kondev et al., Chin. Phys. C 45 (2021)
030001).

Layout (what the model reads): 45 lines (12 to 100 MeV per nucleon in steps of 2), each of 89
numbers in free form; after line 45 the files name their source and rule (never read).
The generator is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_nuclear_data import DEFAULT_NUBASE, read_nubase  # noqa: E402

AMU = 0.9312389069362119
# Reference systems: name, (A, Z) light, (A, Z) heavy, in the order of the model's table.
SYSTEMS = [
    ("OO", (16, 8), (16, 8)), ("CC", (12, 6), (12, 6)), ("NO", (14, 7), (16, 8)),
    ("FO", (16, 8), (19, 9)), ("NeO", (16, 8), (20, 10)), ("CO", (12, 6), (16, 8)),
    ("MgO", (16, 8), (24, 12)), ("B8C", (8, 5), (12, 6)), ("Li8C", (8, 3), (12, 6)),
    ("BO", (10, 5), (16, 8)), ("AlO", (16, 8), (27, 13)), ("Li8O", (8, 3), (16, 8)),
    ("B8O", (8, 5), (16, 8)), ("AlC", (12, 6), (27, 13)), ("LiO", (6, 3), (16, 8)),
    ("CCa", (12, 6), (40, 20)), ("OFe", (16, 8), (56, 26)), ("OAu", (16, 8), (197, 79)),
]
# Particle words with (A, Z) and the Kalbach m_b.
PARTICLES = [("neu", (1, 0), 0.5), ("pro", (1, 1), 1.0), ("deu", (2, 1), 1.0),
             ("alf", (4, 2), 2.0), ("he3", (3, 2), 1.0), ("tri", (3, 1), 1.0)]
C1, C2, C3, ET1, ET3, MA = 0.04, 1.8e-6, 6.7e-7, 130.0, 41.0, 1.0
NLINES, NANG = 45, 89


def gauss_laguerre(n):
    """Nodes and weights of the n-point Gauss-Laguerre rule (weight exp(-x) on [0, inf))."""
    nodes, weights = [], []
    for i in range(1, n + 1):
        # initial guesses (Numerical Recipes' gaulag)
        if i == 1:
            z = 3.0 / (1.0 + 2.4 * n)
        elif i == 2:
            z = nodes[0] + 15.0 / (1.0 + 2.5 * n)
        else:
            ai = i - 2
            z = nodes[-1] + ((1.0 + 2.55 * ai) / (1.9 * ai)) * (nodes[-1] - nodes[-2])
        for _ in range(200):
            p1, p2 = 1.0, 0.0
            for j in range(1, n + 1):
                p3 = p2
                p2 = p1
                p1 = ((2 * j - 1 - z) * p2 - (j - 1) * p3) / j
            pp = n * (p1 - p2) / z
            z1 = z
            z = z1 - p1 / pp
            if abs(z - z1) <= 1e-14 * max(1.0, abs(z)):
                break
        nodes.append(z)
        weights.append(-1.0 / (pp * n * p2))
    return nodes, weights


def mass_excesses():
    table = {}
    for s in read_nubase(DEFAULT_NUBASE):
        if s["digit"] == "0" and s["excess"] is not None:
            table[(s["a"], s["z"])] = s["excess"]
    return table


def kalbach_a(eb, ea, mb):
    x1 = eb * min(ea, ET1) / ea
    x3 = eb * min(ea, ET3) / ea
    return C1 * x1 + C2 * x1 ** 3 + C3 * MA * mb * x3 ** 4


def system_lines(light, heavy, exc, nodes, weights):
    """Per particle word: the 45 lines of the angular, P0 and P2 files."""
    al, zl = light
    ah, zh = heavy
    ac, zc = al + ah, zl + zh
    m_l = al * AMU + 0.001 * exc[light]
    m_h = ah * AMU + 0.001 * exc[heavy]
    m0 = ac * AMU + 0.001 * exc[(ac, zc)]
    sn = exc[(1, 0)] + exc[(ac - 1, zc)] - exc[(ac, zc)]
    sp = exc[(1, 1)] + exc[(ac - 1, zc - 1)] - exc[(ac, zc)]
    cosines = [math.cos(math.radians(2.0 * j)) for j in range(1, NANG + 1)]
    out = {}
    for word, (ab, zb), mb in PARTICLES:
        sb = exc[(ab, zb)] + exc[(ac - ab, zc - zb)] - exc[(ac, zc)]
        fad, p0s, p2s = [], [], []
        for k in range(NLINES):
            epn = 12.0 + 2.0 * k
            t = epn * al * 0.001
            etot = t + m_l + m_h
            p = math.sqrt((2.0 * m_l + t) * t)
            estar = (math.sqrt((etot + p) * (etot - p)) - m0) * 1000.0  # MeV
            temp = math.sqrt(estar / (ac / 8.0))
            ea = epn + 0.5 * (sn + sp)
            # per node: energy e, weight w(e) (the thermal factor e exp(-e/T) with its dx), a_K
            es = [temp * x for x in nodes]
            ws = [w * temp * e for w, e in zip(weights, es)]
            aks = [kalbach_a(e + sb, ea, mb) for e in es]
            # angular integral of exp(a cos th) sin th from 0 to th: (e^a - e^(a cos th))/a;
            # with the factor a/sinh a: (e^a - e^(a cos th))/sinh a, written without overflow as
            # 2 (1 - e^(a (cos th - 1)))/(1 - e^(-2a)); likewise (a/sinh a) e^(a cos th)
            total = 2.0 * sum(ws)
            line = []
            for c in cosines:
                s = 0.0
                for w, a in zip(ws, aks):
                    s += w * 2.0 * (1.0 - math.exp(a * (c - 1.0))) / (1.0 - math.exp(-2.0 * a))
                line.append(s / total)
            fad.append(line)
            l0, l2 = [], []
            for c in cosines:
                s0 = s1 = s2 = 0.0
                for w, a, e in zip(ws, aks, es):
                    f = w * 2.0 * a * math.exp(a * (c - 1.0)) / (1.0 - math.exp(-2.0 * a))
                    s0 += f
                    s1 += f * e
                    s2 += f * e * e
                mean = s1 / s0
                var = s2 / s0 - mean * mean
                pp2 = mean / var
                pp0 = mean * mean / var - 1.0
                if pp0 < 0.0:
                    pp0, pp2 = 1.0, 1.0 / temp
                l0.append(pp0)
                l2.append(pp2)
            p0s.append(l0)
            p2s.append(l2)
        out[word] = (fad, p0s, p2s)
    return out


TRAILER = ("Written by data/generators/gen_bme_files.py: rule of thermal emission of the fused system with "
           "the Kalbach forward term (Phys. Rev. C 37 (1988) 2350; ENDF-6 File 6 LAW 1); masses "
           "AME2020/NUBASE2020 (data/sources/nubase2020/nubase_4.mas20.txt.xz).")


def write_table(path, lines, what):
    with open(path, "w", encoding="ascii") as f:
        for line in lines:
            f.write(" ".join("%.8e" % v for v in line) + "\n")
        f.write(TRAILER + "\n")
        f.write(what + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_bme_files.py LIST_FILE")
    lst = sys.argv[1]
    root = os.path.dirname(os.path.abspath(lst))
    os.makedirs(os.path.join(root, "Fad"), exist_ok=True)
    os.makedirs(os.path.join(root, "DDS"), exist_ok=True)
    exc = mass_excesses()
    nodes, weights = gauss_laguerre(48)
    written = []
    for name, light, heavy in SYSTEMS:
        tables = system_lines(light, heavy, exc, nodes, weights)
        for word, (fad, p0s, p2s) in tables.items():
            what = "system %s (A,Z light %d,%d heavy %d,%d), particle %s" % (
                name, light[0], light[1], heavy[0], heavy[1], word)
            for rel, lines, kind in (("Fad/F_%s_%s.dat" % (word, name), fad, "angular"),
                                     ("DDS/%s_%s_P0.dat" % (name, word), p0s, "P0"),
                                     ("DDS/%s_%s_P2.dat" % (name, word), p2s, "P2")):
                write_table(os.path.join(root, rel), lines, what + ", " + kind)
                written.append(rel)
    with open(lst, "w", encoding="ascii") as f:
        for rel in written:
            f.write(rel + "\n")


if __name__ == "__main__":
    main()
