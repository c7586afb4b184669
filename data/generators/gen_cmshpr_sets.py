#!/usr/bin/env python3
"""Writes src/records/cmshpr_sets.hpp, the built-in shell (S) and pairing (P) table sets by Z
(1-98) and N (1-150) of the evaporation's pairing and shell routines, which no record of the
nuclear data file holds (standard library only; deterministic).  Run by hand after a change of
its sources.

usage: gen_cmshpr_sets.py [OUTPUT]

* Gilbert-Cameron set (szgica, sngica, pzgica, pngica): S and P of A. Gilbert and A.G.W.
  Cameron, Can. J. Phys. 43 (1965) 1446, for Z 11-98 and N 11-150 (P is 0 for odd numbers);
  0 for Z, N <= 10 (no source).  data/sources/shell_pairing/gilbert_cameron_1965.csv.xz.
* Cook set (szcook, sncook, pzcook, pncook): S of J.L. Cook, H. Ferguson and A.R. de L.
  Musgrove, Aust. J. Phys. 20 (1967) 477, for Z 28-95 and N 33-150; P of the same paper for even
  numbers and 0 for odd ones; the program's own P values for Z, N = 2, 4, .., 10 (PZ_LIGHT,
  PN_LIGHT); 0 elsewhere.  data/sources/shell_pairing/cook_1967.csv.xz.
* Myers-Swiatecki shell terms (szmysw by Z 1-130, snmysw by N 1-200): no published table was
  found; they are fitted here to the measured ground-state mass excesses of NUBASE2020
  (data/sources/nubase2020/nubase_4.mas20.txt.xz, Z, N >= 8) as the shell term of the droplet
  formula enrgms, shell = (Z^(2/3) szmysw(Z) + N^(2/3) snmysw(N)) 1.5874 / A^(2/3), by least
  squares with a ridge term RIDGE (sum of squares of the terms) that keeps the near-degenerate
  combinations small; numbers without a fitted nucleus get 0.
* First and second excited levels of the built-in nuclei of the level estimates (eexlvl_derived):
  for the listed nuclei whose rows the program does not give, levels 2 and 3 of the RIPL-3 level
  schemes (data/sources/ripl3/levels_2020.tar.xz; IAEA Nuclear Data Section, R. Capote et al.,
  Nucl. Data Sheets 110 (2009) 3107, 2020 release), eexcon = eex2nd, 0 for odd-odd nuclei;
  nuclei with fewer than three levels there are left out (they take the systematics).
The two further sets (szginw.., szgiex..) are not written here: no source was found for them and
they stay 0.
"""
import os
import math
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shell_pairing  # noqa: E402
import ripl_levels  # noqa: E402
import gen_nuclear_data  # noqa: E402

REPO = shell_pairing.REPO
DEFAULT_OUT = os.path.join(REPO, "src", "records", "cmshpr_sets.hpp")
# Pairing energies of Z, N = 2, 4, 6, 8, 10 (MeV), the program's own values.
PZ_LIGHT = {2: 5.44, 4: 2.76, 6: 3.34, 8: 2.70, 10: 2.50}
PN_LIGHT = {2: 5.98, 4: 2.77, 6: 3.16, 8: 3.01, 10: 2.50}


# Nuclei of the level estimates' built-in table, by mass number with their charges.
EEXLVL_NUCLEI = (
    "6: 2, 3; 7: 3, 4; 8: 3-5; 9: 3-5; 10: 4-6; 11: 4-6; 12: 5-7; 13: 5-7; 14: 5-8; 15: 6-8; "
    "16: 7, 8; 17: 7-9; 18: 8-10; 19: 8-10; 20: 8-10; 21: 9-11; 22: 9-12; 23: 10-12; 24: 10-12; "
    "25: 11-13; 26: 12-14; 27: 12-14; 28: 12-14; 29: 13-15; 36: 16-18; 37: 16-19; 38: 17-19; "
    "39: 17-19; 40: 18-20; 41: 18; 46: 19-23; 47: 20-23; 48: 20-24; 49: 20-24; 50: 20-25; "
    "51: 21-25; 52: 22-26; 53: 23-26; 54: 23-27; 55: 24-27; 56: 24-28; 57: 25-28; 58: 25-29; "
    "59: 26-29; 70: 31, 32; 71: 31, 32; 72: 31, 32; 74: 30-36; 75: 31-35; 76: 32-35; 77: 32-36; "
    "78: 34-36; 79: 34-36; 86: 36-39; 87: 36-40; 88: 36-40; 89: 37-40; 90: 37-42; 91: 37-42; "
    "92: 37-42; 93: 37-43; 94: 39-42; 98: 42; 99: 42; 100: 42; 104: 44-48; 105: 44-47; "
    "106: 44, 46-48; 107: 45-48; 108: 46-48; 109: 46-49; 184: 73-80; 185: 73-79; 186: 74-80; "
    "187: 74-79; 188: 74-80; 189: 75-79; 190: 75, 76, 78-80; 191: 75-79; 192: 76-80; "
    "193: 77-81; 194: 76-82; 195: 77-82; 196: 78-83; 197: 77-82; 198: 78-82; 199: 78-83; "
    "200: 78-82; 201: 78, 80-83; 202: 80-84; 203: 79-85; 204: 80-84; 205: 80-85; 206: 80-84; "
    "207: 81-85; 208: 81-86; 209: 81-86; 220: 86-90; 224: 88-90; 226: 88-90; 228: 88-90, 92")
# The rows the program gives itself (kept verbatim in the code, not derived).
GIVEN_ROWS = {(6, 2), (6, 3), (7, 3), (7, 4), (8, 4), (12, 6), (16, 8), (40, 20), (56, 26),
              (90, 40), (208, 82), (209, 83), (228, 90)}
RIDGE = 1.0  # MeV^-2 ... weight of the sum of squares of the fitted terms


def eexlvl_nuclei():
    out = []
    for group in EEXLVL_NUCLEI.split(";"):
        a, zs = group.split(":")
        for part in zs.split(","):
            lo, _, hi = part.strip().partition("-")
            for z in range(int(lo), int(hi or lo) + 1):
                out.append((int(a), z))
    return out


def eexlvl_rows():
    nuclei = [n for n in eexlvl_nuclei() if n not in GIVEN_ROWS]
    levels = ripl_levels.read_levels([z for _, z in nuclei])
    rows, missing = [], []
    for a, z in nuclei:
        lv = levels.get((a, z), {"levels": []})["levels"]
        if len(lv) < 3:
            missing.append((a, z))
            continue
        # MeV to GeV, rounded to the digits of the source (1 eV)
        e1, e2 = round(lv[1]["energy"] / 1000.0, 9), round(lv[2]["energy"] / 1000.0, 9)
        ec = 0.0 if (z % 2 == 1 and (a - z) % 2 == 1) else e2
        rows.append((a, z, e1, e2, ec))
    return rows, missing


def droplet_without_shell(a, z):
    """The droplet mass excess (MeV) of enrgms without its shell term, and the shell term's
    coefficients of szmysw(Z) and snmysw(N)."""
    n = a - z
    r = a ** (1.0 / 3.0)
    x = 0.59 / r
    bsurf = 1 - 3 * x * x + (1 + 1 / x) * (2 + 3 * x + 3 * x * x) * math.exp(-2 / x)
    y = 0.6 / r
    bcoul = 1 - 5 * y * y * (1 - 1.875 * y + 2.625 * y ** 3
                             - 0.75 * (1 + 4.5 * y + 7 * y * y + 3.5 * y ** 3) * math.exp(-2 / y))
    d = abs((n - z) / a)
    if not d <= 0.5:
        cs, cv, econg = 6.7534191725, -8.408563286200001, -1.5585793377743635
    else:
        cs = 18.96362 * (1 - 2.5755 * d * d)
        cv = -15.97288 * (1 - 1.89429 * d * d)
        econg = -10.83189 * math.exp(-3.877439671193116 * d)
    kf = 1.14938 * (2.25 * z / a) ** (1.0 / 3.0)
    k2 = (0.8 * kf) ** 2
    terms = (cv * a + cs * bsurf * r * r + 15.35912 * r - 13.7039758863
             + z * z * 0.863979103869841 / 1.14938 / r * bcoul
             - 0.6597420658583878 * z ** (4.0 / 3.0) / r + econg - 1.433e-5 * z ** 2.39
             - 0.07586667799944058 * (z * z / a)
             * (3.0208333333333335 - 0.11354166666666667 * k2 + 0.0012624007936507936 * k2 * k2))
    zodd, nodd = z % 2 == 1, n % 2 == 1
    pairing = 0.0
    if zodd and not nodd:
        pairing = 4.8 / z ** (1.0 / 3.0)
    if nodd and not zodd:
        pairing = 4.8 / n ** (1.0 / 3.0)
    if zodd and nodd:
        pairing = 4.8 / z ** (1.0 / 3.0) + 4.8 / n ** (1.0 / 3.0) - 6.6 / (r * r)
        if z == n:
            pairing += 30.0 / a
    h = r * r / 1.5874010519681996
    base = 8.07131 * n + 7.28898906 * z + terms + pairing
    return base, z ** (2.0 / 3.0) / h, n ** (2.0 / 3.0) / h


def solve(m, b):
    """Gaussian elimination with partial pivoting of the dense system m x = b."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(m)]
    for c in range(n):
        p = max(range(c, n), key=lambda i: abs(m[i][c]))
        m[c], m[p] = m[p], m[c]
        piv = m[c][c]
        for i in range(c + 1, n):
            f = m[i][c] / piv
            if f:
                ri, rc = m[i], m[c]
                for k in range(c, n + 1):
                    ri[k] -= f * rc[k]
    x = [0.0] * n
    for i in range(n - 1, -1, -1):
        x[i] = (m[i][n] - sum(m[i][k] * x[k] for k in range(i + 1, n))) / m[i][i]
    return x


def mysw_fit():
    """szmysw (Z 1-130) and snmysw (N 1-200) fitted to the measured ground-state excesses."""
    data = []
    for st in gen_nuclear_data.read_nubase(gen_nuclear_data.DEFAULT_NUBASE):
        a, z = st["a"], st["z"]
        if st["digit"] != "0" or not st["measured"] or z < 8 or a - z < 8:
            continue
        base, cz, cn = droplet_without_shell(a, z)
        data.append((z, a - z, cz, cn, st["excess"] - base))
    zs = sorted({d[0] for d in data})
    ns = sorted({d[1] for d in data})
    iz = {z: i for i, z in enumerate(zs)}
    inn = {n: len(zs) + i for i, n in enumerate(ns)}
    size = len(zs) + len(ns)
    m = [[0.0] * size for _ in range(size)]
    b = [0.0] * size
    for z, n, cz, cn, res in data:
        i, j = iz[z], inn[n]
        m[i][i] += cz * cz
        m[j][j] += cn * cn
        m[i][j] += cz * cn
        m[j][i] += cz * cn
        b[i] += cz * res
        b[j] += cn * res
    for i in range(size):
        m[i][i] += RIDGE
    x = solve(m, b)
    sz = [x[iz[z]] if z in iz else 0.0 for z in range(1, 131)]
    sn = [x[inn[n]] if n in inn else 0.0 for n in range(1, 201)]
    return [round(v, 4) for v in sz], [round(v, 4) for v in sn], len(data)


def fmt(v):
    s = repr(float(v))
    return s


def array(name, values):
    out = [f"inline constexpr double {name}[{len(values)}] = {{"]
    line = "   "
    for v in values:
        item = " " + fmt(v) + ","
        if len(line) + len(item) > 100:
            out.append(line)
            line = "   "
        line += item
    out.append(line)
    out.append("};")
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    gz, gn = shell_pairing.read_sets(shell_pairing.GILBERT_CAMERON)
    cz, cn = shell_pairing.read_sets(shell_pairing.COOK)
    sz, sn, nfit = mysw_fit()
    rows, missing = eexlvl_rows()

    def col(table, top, k):
        return [table[i][k] if i in table else 0.0 for i in range(1, top + 1)]

    def cook_p(table, light, top):
        return [light[i] if i in light else (table[i][1] if i in table and i % 2 == 0 else 0.0)
                for i in range(1, top + 1)]

    lines = [
        "// Generated by data/generators/gen_cmshpr_sets.py: do not edit.",
        "// Built-in shell (s) and pairing (p) table sets by Z = 1..98 and N = 1..150, MeV, element",
        "// [i - 1] for number i.  Gilbert-Cameron: A. Gilbert and A.G.W. Cameron, Can. J. Phys. 43",
        "// (1965) 1446 (Z, N <= 10: 0).  Cook: J.L. Cook, H. Ferguson and A.R. de L. Musgrove,",
        "// Aust. J. Phys. 20 (1967) 477 (shell Z 28-95, N 33-150; pairing of even numbers, odd 0),",
        "// with the program's own pairing of Z, N = 2..10; 0 elsewhere.",
        "// Myers-Swiatecki shell terms szmysw (Z 1-130), snmysw (N 1-200): fitted (ridge "
        f"{RIDGE}) to the",
        f"// {nfit} measured ground-state mass excesses of NUBASE2020 with Z, N >= 8; 0 where no "
        "nucleus",
        "// was fitted.  eexlvl_derived (GeV): levels 2 and 3 of the RIPL-3 level schemes (IAEA",
        "// Nuclear Data Section, RIPL-3, R. Capote et al., Nucl. Data Sheets 110 (2009) 3107,",
        "// 2020 release), eexcon = eex2nd, 0 for odd-odd nuclei: DERIVED rows.",
        "#pragma once",
        "",
        "namespace voran::cmshpr_sets {",
        "",
    ]
    for name, values in (("szgica", col(gz, 98, 0)), ("pzgica", col(gz, 98, 1)),
                         ("sngica", col(gn, 150, 0)), ("pngica", col(gn, 150, 1)),
                         ("szcook", col(cz, 98, 0)), ("pzcook", cook_p(cz, PZ_LIGHT, 98)),
                         ("sncook", col(cn, 150, 0)), ("pncook", cook_p(cn, PN_LIGHT, 150))):
        lines += array(name, values)
    lines += array("szmysw", sz)
    lines += array("snmysw", sn)
    lines += ["", "// Derived rows of the level estimates: A, Z, eex1st, eex2nd, eexcon (GeV).",
              "struct EexlvlRow {", "  int a, z;", "  double e1, e2, ec;", "};",
              f"inline constexpr EexlvlRow eexlvl_derived[{len(rows)}] = {{"]
    for a, z, e1, e2, ec in rows:
        lines.append(f"    {{{a}, {z}, {fmt(e1)}, {fmt(e2)}, {fmt(ec)}}},")
    lines += ["};"]
    lines += ["", "} // namespace voran::cmshpr_sets", ""]
    if missing:
        print("eexlvl rows without three RIPL-3 levels:", missing, file=sys.stderr)
    with open(out, "w") as f:
        f.write("\n".join(lines))
    # The project's formatting, so that the format check passes on the generated file.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", out], check=True,
                       cwd=os.path.dirname(os.path.abspath(out)))


if __name__ == "__main__":
    main()
