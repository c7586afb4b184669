#!/usr/bin/env python3
"""Writes src/hadronic/hadron_nucleus_tables.hpp: the pion-nucleus and antinucleon-nucleus
reaction and elastic cross-section tables (mb) on their reference nuclei and energy grids.

usage: gen_hadron_nucleus_tables.py [output file]

Sources and rules, block by block (no value is made up beyond these rules):
- Measured values kept verbatim: the carbon and lead rows listed in GIVEN_PION and GIVEN_ANTI
  below (carbon reaction and elastic for PION+ and PION-, lead reaction for PION+ and PION-; carbon
  and lead reaction and elastic for antiprotons and antineutrons, at the energies listed), and
  the antiproton-carbon reaction cross section of 461.7 mb at 0.11 GeV.
- Carbon and lead cells between given energies: linear in kinetic energy (antinucleons above
  100 GeV: linear in log10 of the energy, as the antinucleon routine interpolates).
- Pion cells above 10 GeV on carbon and lead: the program's general parametrisations, reaction =
  the inelastic hadron-nucleus table interpolation (nizl, tables copied below, linear in
  momentum, power law in mass number) and elastic = its high-momentum elastic formula (sigelh:
  elastic-to-inelastic ratio at the hadron-nucleon total of the program's pi+p and pi-p fit rows
  3 and 4, copied below, times the same inelastic value).  The 100, 500 and 1000 GeV cells lie
  above the 50 GeV/c join, where the routine returns the general parametrisation itself; they
  are filled by the same rule (the fit rows used beyond their upper ends 340 and 370 GeV/c).
- Pion elastic on lead (not measured here): sigelh's pion table for lead (power law between the
  nodes 112.4 and 207.2, linear in momentum, constant below 0.13 GeV/c) at the pion's momentum,
  0 below 0.02 GeV where sigelh gives no elastic scattering, and its high-momentum formula above
  10 GeV as above.
- Antinucleon elastic on lead (not measured here): the lead reaction value times the elastic-to-
  reaction ratio that sigelh's ratio table gives for lead at the hadron-nucleon total where its
  carbon row equals the measured carbon ratio (lead_elastic_anti), at the measured energies.
- Older pion model (total and inelastic on 16 nuclei, two energy grids): re-gridded from the
  current model's rows above (total = reaction + elastic, inelastic = reaction) of the same
  nuclei, linear in energy between the current grid points, with its own measured points kept
  verbatim (GIVEN_OLD: carbon PION+ at 0.02, 0.04, 0.05 GeV, lead PION- at 0.02 GeV).
- Other reference nuclei: the power law in mass number through the carbon (12.01) and lead
  (207.2) cells, sigma(A) = sigma_C (A / 12.01)^x, x = ln(sigma_Pb / sigma_C) / ln(207.2 / 12.01),
  the law the routines use between reference nuclei; where one of the two cells is 0 (PION+ on
  lead below its Coulomb barrier) linear in ln A between them, and not below 0.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "hadronic", "hadron_nucleus_tables.hpp")
MPI = 0.13957039  # charged pion mass (GeV), PDG 2026 (as in the particle tables)

# ---- Pions -------------------------------------------------------------------------------------
EPI = [0.0] + [0.01 * i for i in range(1, 21)] + [0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4, 0.45, 0.5,
      0.55, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 5, 10, 20, 50, 100, 500, 1000]
API = [4.0026, 9.0122, 12.01, 14.007, 15.999, 22.9898, 26.982, 32.06, 40.08, 55.85, 63.55, 79.904,
       95.94, 112.41, 118.71, 137.34, 157.25, 183.85, 207.2, 238.03]
ZPI = [2, 4, 6, 7, 8, 11, 13, 16, 20, 26, 29, 35, 42, 48, 50, 56, 64, 74, 82, 92]
GE_PI = [0.01, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 1, 2, 10]
GIVEN_PION = {
    ("C", "reac", 1): [37.2, 167.2, 369, 413.8, 360, 267.2, 231, 256, 220.2, 196],
    ("C", "reac", 2): [73.2, 207.1, 395.8, 430.3, 375.4, 273.7, 233, 256, 220.2, 196],
    ("C", "elas", 1): [18.3, 85, 224, 259.9, 244, 194, 88, 92, 89.8, 63.5],
    ("C", "elas", 2): [43.5, 111.4, 237.2, 275.5, 263.7, 210.1, 90, 92, 89.8, 63.5],
    ("Pb", "reac", 1): [0, 1471.1, 1898.7, 2046.4, 1938, 1637.2, 1640.9, 1797.5, 1773.4, 1639.3],
    ("Pb", "reac", 2): [1754.8, 2840.6, 2833.4, 2618.6, 2303, 1893.5, 1692.8, 1839.5, 1798.2, 1639.3],
}

# General inelastic parametrisation (nizl): momenta, reference nuclei, pion tables (PION+;
# PION- differs on hydrogen only, not used here).
NZ_P = [0.3, 0.4, 0.5, 0.6, 0.8, 1, 1.5, 2, 3, 4, 5, 6, 10, 20, 50, 100, 200, 400, 1000, 10000]
NZ_A = [1.0079, 2.0141, 9.01, 12.01, 26.98, 55.85, 63.55, 112.4, 207.2, 238.03]
NZ_SEGP_CD = {  # columns Be, C, Pb, Cd (the nodes that carbon and lead interpolate between)
    "Be": [290, 264, 212, 190, 189, 197, 190, 185, 180, 175, 170, 168, 164, 155, 145, 145, 148, 150, 155, 172],
    "C": [350, 300, 250, 240, 245, 260, 245, 230, 215, 210, 209, 208, 205, 185, 175, 170, 170, 173, 181, 205],
    "Cd": [1630, 1480, 1310, 1260, 1240, 1220, 1200, 1150, 1115, 1105, 1095, 1080, 1062, 1000, 960, 960, 965, 971, 1000, 1085],
    "Pb": [2500, 2250, 1960, 1850, 1820, 1800, 1780, 1700, 1690, 1685, 1680, 1675, 1660, 1580, 1500, 1480, 1480, 1495, 1530, 1650],
}
# General elastic parametrisation (sigelh): mass nodes, pion elastic table rows of the nodes
# 112.4 and 207.2, total-cross-section nodes and elastic-to-inelastic ratios.
EL_A = [9, 12, 27, 47.9, 55.9, 63.5, 112.4, 207.2, 238.1]
EL_P = [0.13, 0.19, 0.25, 0.3, 0.4, 0.5, 0.6, 0.8, 1, 1.5, 2, 3, 4, 5, 6, 10]
EL_SEG = {
    112.4: [300, 880, 1480, 1550, 1380, 940, 710, 720, 810, 760, 740, 700, 665, 645, 620, 570],
    207.2: [550, 1475, 2250, 2350, 1850, 1500, 1120, 1210, 1480, 1440, 1400, 1320, 1250, 1210, 1170, 1065],
}
STOT = [15, 20, 30, 40, 60, 80, 100, 150, 200]
REA = [
    [0.2, 0.23, 0.27, 0.3, 0.35, 0.4, 0.47, 0.55, 0.6],
    [0.22, 0.26, 0.31, 0.35, 0.4, 0.45, 0.51, 0.59, 0.63],
    [0.24, 0.29, 0.36, 0.42, 0.5, 0.56, 0.6, 0.66, 0.68],
    [0.26, 0.32, 0.42, 0.49, 0.58, 0.63, 0.66, 0.71, 0.72],
    [0.27, 0.33, 0.44, 0.51, 0.61, 0.65, 0.68, 0.72, 0.74],
    [0.28, 0.35, 0.46, 0.53, 0.63, 0.66, 0.69, 0.73, 0.745],
    [0.35, 0.42, 0.53, 0.62, 0.69, 0.72, 0.74, 0.77, 0.78],
    [0.42, 0.51, 0.62, 0.69, 0.75, 0.77, 0.79, 0.81, 0.82],
    [0.44, 0.53, 0.64, 0.7, 0.76, 0.78, 0.8, 0.81, 0.82],
]


def fitrow(a, b, n, c, d, p):
    al = math.log(p)
    return a + b * p ** n + c * al * al + d * al


def pion_proton_total(charge, p):
    # Program's hadron-nucleon fit rows 3 (pi+ p) and 4 (pi- p).
    return fitrow(16.4, 19.3, -0.42, 0.19, 0, p) if charge > 0 else fitrow(33, 14, -1.36, 0.456, -4.03, p)


def nizl_pion(a, p):
    """Inelastic pion-nucleus value of the general parametrisation for p >= 0.3 GeV/c."""
    k = next(i for i, q in enumerate(NZ_P) if q >= p)
    lo, hi, alo, ahi = ("Be", "C", 9.01, 12.01) if a <= 12.01 else ("Cd", "Pb", 112.4, 207.2)

    def v(m):
        t1, t2 = NZ_SEGP_CD[lo][m], NZ_SEGP_CD[hi][m]
        return t1 * (a / alo) ** (math.log(t2 / t1) / math.log(ahi / alo))
    if k == 0:
        return v(0)
    return v(k) + (p - NZ_P[k]) * (v(k - 1) - v(k)) / (NZ_P[k - 1] - NZ_P[k])


def sigelh_high(charge, a, q):
    s = pion_proton_total(charge, q)
    g = 0.02 * (s - 30) if s > 30 else 0.0
    S = s * (1.1 + 4 / s + (0.02 / 7) * a ** (1 / 3) * (40 - s) + g)
    ja = next((i - 1 for i in range(1, 8) if a <= EL_A[i]), 7)
    js = next((i - 1 for i in range(1, 8) if S <= STOT[i]), 7)

    def ra(s_):
        return REA[ja][s_] + (REA[ja + 1][s_] - REA[ja][s_]) * (a - EL_A[ja]) / (EL_A[ja + 1] - EL_A[ja])
    r1, r2 = ra(js), ra(js + 1)
    R = r1 + (S - STOT[js]) * (r2 - r1) / (STOT[js + 1] - STOT[js])
    return R * nizl_pion(a, q)


def sigelh_pion_lead(charge, e):
    if e < 0.02:
        return 0.0
    p = math.sqrt(e * (e + 2 * MPI))
    if p >= 20:
        return sigelh_high(charge, 207.2, p)
    pe = min(p, 10.0)
    k = next((i for i, q in enumerate(EL_P) if q >= pe), 15)
    tab = EL_SEG[207.2]  # A = 207.2 is the node itself
    low = tab[k] if k == 0 else tab[k - 1] + (tab[k] - tab[k - 1]) * (pe - EL_P[k - 1]) / (EL_P[k] - EL_P[k - 1])
    if p <= 10:
        return low
    return low + (sigelh_high(charge, 207.2, 20.0) - low) * (p - 10) / 10


def interp_lin(xs, ys, x):
    for i in range(len(xs) - 1):
        if xs[i] <= x <= xs[i + 1]:
            return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i])
    raise ValueError(x)


def through_c_pb(sc, spb, a):
    if sc > 0 and spb > 0:
        return sc * (a / 12.01) ** (math.log(spb / sc) / math.log(207.2 / 12.01))
    t = math.log(a / 12.01) / math.log(207.2 / 12.01)
    return max(sc + (spb - sc) * t, 0.0)


def pion_rows():
    """reac[ion][nucleus][energy], elas[...] for ion 0 PION+, 1 PION-."""
    out = {}
    for q in ("reac", "elas"):
        out[q] = []
        for ion in (1, 2):
            charge = 1 if ion == 1 else -1
            cpb = {}
            for nuc, a in (("C", 12.01), ("Pb", 207.2)):
                given = GIVEN_PION.get((nuc, q, ion))
                row = [0.0] * len(EPI)
                for ie, e in enumerate(EPI):
                    if ie == 0:
                        continue
                    if e <= 10:
                        if given is None:  # lead elastic
                            row[ie] = sigelh_pion_lead(charge, e)
                        elif e in GE_PI:
                            row[ie] = given[GE_PI.index(e)]
                        else:
                            row[ie] = interp_lin(GE_PI, given, e)
                    else:
                        p = math.sqrt(e * (e + 2 * MPI))
                        row[ie] = nizl_pion(a, p) if q == "reac" else sigelh_high(charge, a, p)
                    if given is not None and e in GE_PI:
                        row[ie] = given[GE_PI.index(e)]
                cpb[nuc] = row
            rows = []
            for a in API:
                if a == 12.01:
                    rows.append(cpb["C"])
                elif a == 207.2:
                    rows.append(cpb["Pb"])
                else:
                    rows.append([0.0] + [through_c_pb(cpb["C"][i], cpb["Pb"][i], a) for i in range(1, len(EPI))])
            out[q].append(rows)
    return out


# ---- Antinucleons ----------------------------------------------------------------------------
EAN = [0.001] + [0.01 * i for i in range(1, 21)] + [0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4, 0.45,
      0.5, 0.55, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 5, 10, 20, 50, 100, 316.228, 1000, 3162.28, 10000,
      31622.8, 100000, 316228, 1000000, 3162280, 10000000]
AAN = [2.0, 3.0, 4.0026, 9.0122, 12.01, 14.007, 15.999, 22.9898, 26.982, 32.06, 40.08, 55.85,
       63.55, 79.904, 95.94, 112.41, 118.71, 137.34, 157.25, 183.85, 207.2, 238.03]
GE_AN = [0.001, 0.01, 0.05, 0.1, 0.5, 1, 10, 100, 10000, 10000000]
GIVEN_ANTI = {
    ("C", "reac", 2): [1460.4, 770.5, 529.1, 468.2, 387.4, 361.8, 322.4, 240.2, 276, 351],
    ("C", "reac", 9): [823.1, 646, 513.4, 468.9, 384.2, 356, 322.4, 240.2, 276, 351],
    ("C", "elas", 2): [1078.8, 536.5, 303.9, 236.6, 158.1, 154.4, 126.1, 91.8, 119.1, 209.6],
    ("C", "elas", 9): [608, 449.8, 294.9, 237, 156.8, 151.9, 126.1, 92, 119.1, 209.6],
    ("Pb", "reac", 2): [19592, 6087.7, 3093, 2647.9, 2256.3, 2113.4, 1923.3, 1859.5, 1945.3, 2080.5],
    ("Pb", "reac", 9): [2777.7, 2789.3, 2472.5, 2353.2, 2138.6, 2070.7, 1923.3, 1859.5, 1945.3, 2080.5],
}
EXTRA_ANTI = {("C", "reac", 2): (0.11, 461.7)}


def lead_elastic_anti(reac_c, elas_c, reac_pb):
    """Lead elastic from the measured carbon elastic-to-reaction ratio carried over to lead by
    sigelh's ratio table: the hadron-nucleon total S at which the carbon row (node 12) gives the
    carbon ratio, then the lead row (node 207.2) at that S, both linear in S and extrapolated
    beyond the end nodes as sigelh does."""
    rc, rpb = REA[1], REA[7]
    ratio = elas_c / reac_c
    js = next((i - 1 for i in range(1, 8) if ratio <= rc[i]), 7)
    S = STOT[js] + (ratio - rc[js]) * (STOT[js + 1] - STOT[js]) / (rc[js + 1] - rc[js])
    ks = next((i - 1 for i in range(1, 8) if S <= STOT[i]), 7)
    ks = max(ks, 0)
    r = rpb[ks] + (S - STOT[ks]) * (rpb[ks + 1] - rpb[ks]) / (STOT[ks + 1] - STOT[ks])
    return round(reac_pb * r, 1)


def anti_rows():
    out = {}
    for q in ("reac", "elas"):
        out[q] = []
        for code in (2, 9):
            cpb = {}
            for nuc in ("C", "Pb"):
                given = GIVEN_ANTI.get((nuc, q, code))
                if given is None:  # lead elastic
                    given = [lead_elastic_anti(GIVEN_ANTI[("C", "reac", code)][i],
                                               GIVEN_ANTI[("C", "elas", code)][i],
                                               GIVEN_ANTI[("Pb", "reac", code)][i]) for i in range(len(GE_AN))]
                xs, ys = list(GE_AN), list(given)
                if (nuc, q, code) in EXTRA_ANTI:
                    e0, v0 = EXTRA_ANTI[(nuc, q, code)]
                    i = next(i for i, x in enumerate(xs) if x > e0)
                    xs.insert(i, e0)
                    ys.insert(i, v0)
                row = []
                for e in EAN:
                    if e in xs:
                        row.append(ys[xs.index(e)])
                    elif e < 100:
                        row.append(interp_lin(xs, ys, e))
                    else:
                        lx = [math.log10(x) for x in xs]
                        row.append(interp_lin(lx, ys, math.log10(e)))
                cpb[nuc] = row
            rows = []
            for a in AAN:
                if a == 12.01:
                    rows.append(cpb["C"])
                elif a == 207.2:
                    rows.append(cpb["Pb"])
                else:
                    rows.append([through_c_pb(cpb["C"][i], cpb["Pb"][i], a) for i in range(len(EAN))])
            out[q].append(rows)
    return out


OLD_GRID1 = [0.0, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1] + [round(0.01 * i, 2) for i in range(11, 21)] + \
    [0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 5, 10, 20, 50,
     100, 500, 1000]
OLD_GRID2 = [0.0, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.25, 0.3,
             0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 5, 10, 20, 50, 100, 500, 1000]
OLD_NUCLEI = ["He", "Be", "C", "N", "O", "Na", "Al", "Ca", "Fe", "Cu", "Mo", "Cd", "Sn", "W", "Pb", "U"]
NEW_NUCLEI = ["He", "Be", "C", "N", "O", "Na", "Al", "S", "Ca", "Fe", "Cu", "Br", "Mo", "Cd", "Sn", "Ba",
              "Gd", "W", "Pb", "U"]
GIVEN_OLD = {  # (nucleus, pion index 0 PION+ / 1 PION-, energy): (total, inelastic)
    ("C", 0, 0.02): (140, 94), ("C", 0, 0.04): (192, 132), ("C", 0, 0.05): (243, 158),
    ("Pb", 1, 0.02): (5890, 1575),
}


def old_rows(pi):
    tot = [[], []]
    ine = [[], []]
    for ion in range(2):
        for k, nuc in enumerate(OLD_NUCLEI):
            grid = OLD_GRID1 if k < 4 else OLD_GRID2
            n = NEW_NUCLEI.index(nuc)
            re, el = pi["reac"][ion][n], pi["elas"][ion][n]
            t_row, i_row = [], []
            for e in grid:
                if e == 0:
                    t, i = 0.0, 0.0
                elif (nuc, ion, e) in GIVEN_OLD:
                    t, i = GIVEN_OLD[(nuc, ion, e)]
                else:
                    r_ = interp_lin(EPI, re, e)
                    t, i = r_ + interp_lin(EPI, el, e), r_
                t_row.append(t)
                i_row.append(i)
            pad = 42 - len(grid)
            tot[ion].append(t_row + [0.0] * pad)
            ine[ion].append(i_row + [0.0] * pad)
    return tot, ine


def emit(name, blocks, comment):
    lines = [f"// {comment}", f"inline constexpr double {name}[2][{len(blocks[0])}][{len(blocks[0][0])}] = {{"]
    for b in blocks:
        lines.append("    {")
        for r in b:
            lines.append("        {" + ", ".join(f"{v:.6g}" for v in r) + "},")
        lines.append("    },")
    lines.append("};")
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    pi = pion_rows()
    an = anti_rows()
    old_t, old_i = old_rows(pi)
    text = [
        "// Generated by data/generators/gen_hadron_nucleus_tables.py: do not edit. Measured carbon and lead",
        "// rows kept verbatim; the other cells by the rules in the generator's header (linear in",
        "// energy between measured energies, power law in mass number through carbon and lead, the",
        "// general parametrisations above 10 GeV for pions and for the pion-lead elastic row).",
        "#pragma once",
        "",
        "namespace voran::hnxs {",
        "",
        emit("kPionReaction", pi["reac"], "Pion reaction cross sections (mb): [PION+, PION-][nucleus][energy]."),
        emit("kPionElastic", pi["elas"], "Pion elastic cross sections (mb), same layout."),
        emit("kOldPionTotal", old_t, "Older pion model, totals (mb): [PION+, PION-][nucleus][energy on its grid]."),
        emit("kOldPionInelastic", old_i, "Older pion model, inelastic cross sections (mb), same layout."),
        emit("kAntiReaction", an["reac"], "Antinucleon reaction cross sections (mb): [antiproton, antineutron][nucleus][energy]."),
        emit("kAntiElastic", an["elas"], "Antinucleon elastic cross sections (mb), same layout."),
        "",
        "} // namespace voran::hnxs",
        "",
    ]
    with open(out, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
