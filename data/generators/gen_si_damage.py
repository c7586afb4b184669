#!/usr/bin/env python3
"""Writes the silicon displacement-damage files of the SI1MEVNE weights: "sidan.dat" (neutrons),
"sidap.dat" (protons), "sidae.dat" (electrons) or "sidapi.dat" (pions), the one named on the
command line.

Source
------
The ROSE/RD48 on-line compilation "Displacement damage in silicon" (A. Vasilescu and
G. Lindstroem), D(E)/(95 MeV mb), read from data/sources/si_damage/si-displacement-damage-rd48.tar.xz:
neutrons P.J. Griffin et al., SAND92-0094 (1993, 1996 update) to 19.95 MeV, A. Konobeyev,
J. Nucl. Mater. 186 (1992) 117 from 20 to 800 MeV, M. Huhtinen and P.A. Aarnio, Nucl. Instrum.
Methods A 335 (1993) 580 above; protons G.P. Summers et al., IEEE Trans. Nucl. Sci. 40 (1993)
1372 and Huhtinen and Aarnio; pions Huhtinen and Aarnio; electrons Summers et al.
The compilation's values are per natural silicon.

What is written
---------------
* sidan.dat: three blocks (28Si, 29Si, 30Si, averaged by the loader with the abundances
  0.9223, 0.0467, 0.031), each 6 header lines and 1376 lines "energy (MeV)  damage", energies
  decreasing.  The compilation gives natural silicon only, so the three blocks are the same
  table.  Damage in keV mb: 95000 is the damage of 1 MeV neutrons, so that the loader's ratio
  to 95000 is the compilation's D/(95 MeV mb).  The 1376 energies are the compilation's 1072
  (1.025e-10 to 5525 MeV, each with its value unchanged) and 304 more, added one by one at the
  geometric middle of the widest gap in ln E (the lower gap on a tie), valued by straight-line
  interpolation of ln D in ln E between the neighbouring points of the compilation.  Above
  5525 MeV (where this copy of the compilation ends) the loader holds the last value.
* sidap.dat: 4 header lines, 100 lines "D/(95 MeV mb)  E (MeV)" at log10(E/GeV) = -2.98 +
  0.04 (i - 1) (1.05 MeV to 9.55 GeV); sidae.dat the same at -3.98 + 0.04 (i - 1) (0.105 to
  955 MeV); sidapi.dat: 1 header line, 100 lines "E (MeV)  D/(95 MeV mb)" at 15 + 10 (i - 1)
  MeV, the compilation's own first 100 rows.  Between compilation points ln D is interpolated
  linearly in ln E; outside the compilation's range the value of its nearest end is held, the
  compilation's own rule (protons above 9005 MeV, electrons below 0.3 and above 200 MeV).
* Mended: proton row 744 of the copy reads energy 7.413E+03 MeV between 7.225E+03 and
  7.245E+03, a typing error for 7.235E+03; it is read as 7.235E+03 (the sidap.dat header says so).
Lines after the data (they name the source again) are never read by the loader.

Usage: python3 data/generators/gen_si_damage.py <data directory>/<sidan.dat|sidap.dat|sidae.dat|sidapi.dat>
"""
import bisect
import io
import math
import os
import sys
import tarfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "sources", "si_damage",
                      "si-displacement-damage-rd48.tar.xz")
NEUTRON_POINTS = 1376
DAMAGE_1MEV = 95000.0  # keV mb
COMPILATION = ("ROSE/RD48 compilation \"Displacement damage in silicon\" (Vasilescu, Lindstroem)")


def read_table(tar, member):
    text = tar.extractfile("si-niel/" + member).read().decode()
    rows = []
    for line in text.splitlines():
        if line.strip():
            e, d = line.split()[:2]
            rows.append((float(e), float(d)))
    return rows


def read_sources():
    with tarfile.open(SOURCE, "r:xz") as tar:
        tabs = {k: read_table(tar, "niel_%s.txt" % k)
                for k in ("neutron", "proton", "pion", "electron")}
    p = tabs["proton"]
    # The mistyped energy of row 744 (7.413E+03 between 7.225E+03 and 7.245E+03).
    if p[743] != (7.413e3, 5.316e-1) or p[742][0] != 7.225e3 or p[744][0] != 7.245e3:
        sys.exit("gen_si_damage: proton row 744 is not the known mistyped line")
    p[743] = (7.235e3, p[743][1])
    for k, t in tabs.items():
        if any(not (b[0] > a[0]) for a, b in zip(t, t[1:])) or any(d <= 0 for _, d in t):
            sys.exit("gen_si_damage: %s table not increasing in energy or not positive" % k)
    return tabs


def loglog(table, e):
    """ln D linear in ln E between the table's points; the end values held outside."""
    es = [r[0] for r in table]
    if e <= es[0]:
        return table[0][1]
    if e >= es[-1]:
        return table[-1][1]
    j = bisect.bisect_right(es, e)
    (e0, d0), (e1, d1) = table[j - 1], table[j]
    s = math.log(e / e0) / math.log(e1 / e0)
    return math.exp(math.log(d0) + s * math.log(d1 / d0))


def neutron_grid(table):
    """The compilation's points and added geometric midpoints of the widest ln E gaps."""
    es = [r[0] for r in table]
    extra = NEUTRON_POINTS - len(es)
    if extra < 0:
        sys.exit("gen_si_damage: more neutron points than the file holds")
    gaps = [[math.log(b / a), a, b] for a, b in zip(es, es[1:])]
    points = list(es)
    for _ in range(extra):
        k = max(range(len(gaps)), key=lambda i: (gaps[i][0], -gaps[i][1]))
        _, a, b = gaps[k]
        m = math.sqrt(a * b)
        gaps[k:k + 1] = [[math.log(m / a), a, m], [math.log(b / m), m, b]]
        points.append(m)
    points.sort()
    known = dict(table)
    return [(e, known[e] if e in known else loglog(table, e)) for e in points]


def write_neutrons(path, tab):
    grid = neutron_grid(tab)
    blocks = (("28Si", 0.9223), ("29Si", 0.0467), ("30Si", 0.031))
    with open(path, "w") as f:
        for iso, w in blocks:
            f.write("Silicon displacement damage of neutrons, block %s (weight %g); the source\n"
                    % (iso, w))
            f.write("gives natural silicon, so the three blocks are the same table. Source: %s\n"
                    % COMPILATION)
            f.write("SAND92-0094 (1993, 1996 update) to 19.95 MeV; J. Nucl. Mater. 186 (1992) 117\n")
            f.write("20-800 MeV; Nucl. Instrum. Methods A 335 (1993) 580 above, to 5525 MeV\n")
            f.write("1376 points, decreasing: the compilation's 1072 and 304 log-log midpoints\n")
            f.write("Energy (MeV), damage (keV mb; 95000 = 1 MeV neutrons)\n")
            for e, d in reversed(grid):
                f.write("%.7e %.7e\n" % (e, d * DAMAGE_1MEV))
        f.write("# Written by data/generators/gen_si_damage.py\n")


def write_grid(path, headers, values, trailer):
    with open(path, "w") as f:
        f.writelines(h + "\n" for h in headers)
        f.writelines(v + "\n" for v in values)
        f.writelines("# " + t + "\n" for t in trailer)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_si_damage.py <data directory>/<file>")
    path = sys.argv[1]
    name = os.path.basename(path)
    tabs = read_sources()
    trailer = ["Source: " + COMPILATION + ",",
               "as redistributed with its notes; written by data/generators/gen_si_damage.py."]
    if name == "sidan.dat":
        write_neutrons(path, tabs["neutron"])
    elif name == "sidap.dat":
        rows = []
        for i in range(1, 101):
            e = 1e3 * 10**(-2.98 + 0.04 * (i - 1))
            rows.append("%.7e %.6e" % (loglog(tabs["proton"], e), e))
        write_grid(path, [
            "Silicon displacement damage of protons, D/(95 MeV mb), E (MeV): " + COMPILATION,
            "IEEE Trans. Nucl. Sci. 40 (1993) 1372; Nucl. Instrum. Methods A 335 (1993) 580",
            "Mended: the source's row 744 energy 7.413E+03 MeV is read as 7.235E+03 (typing error)",
            "log10(E/GeV) = -2.98 + 0.04 (i-1); above 9005 MeV the last value of the source"], rows,
            trailer)
    elif name == "sidae.dat":
        rows = []
        for i in range(1, 101):
            e = 1e3 * 10**(-3.98 + 0.04 * (i - 1))
            rows.append("%.7e %.6e" % (loglog(tabs["electron"], e), e))
        write_grid(path, [
            "Silicon displacement damage of electrons, D/(95 MeV mb), E (MeV): " + COMPILATION,
            "IEEE Trans. Nucl. Sci. 40 (1993) 1372 (0.3-200 MeV)",
            "log10(E/GeV) = -3.98 + 0.04 (i-1); outside 0.3-200 MeV the nearest end value",
            "of the source is held"], rows, trailer)
    elif name == "sidapi.dat":
        pions = dict(tabs["pion"])
        rows = []
        for i in range(1, 101):
            e = 15.0 + 10.0 * (i - 1)
            if e not in pions:
                sys.exit("gen_si_damage: no pion value at %g MeV" % e)
            rows.append("%.4e %.4e" % (e, pions[e]))
        write_grid(path, [
            "Pions, E (MeV), D/(95 MeV mb): " + COMPILATION + ", NIM A 335 (1993) 580"], rows,
            trailer)
    else:
        sys.exit("gen_si_damage: unknown file %s" % name)


if __name__ == "__main__":
    main()
