#!/usr/bin/env python3
"""Writes "allnucok.dat", the all-nucleon flux and neutron-to-proton ratio of the primary cosmic
rays that the cosmic-ray source reads in its all-nucleon mode (SPECSOUR GCR-ALLF).

Model
-----
The five mass groups of Gaisser and Honda, Annu. Rev. Nucl. Part. Sci. 52 (2002) 153 (Table 1):
    phi_A(T) = K (T + b exp(-c sqrt(T)))**(-alpha)  nuclei of group A per (m2 s sr GeV/n),
T the kinetic energy per nucleon in GeV, as the publication writes its fit.  In the superposition
picture a nucleus of mass number A and charge Z is A nucleons of the same energy per nucleon,
Z protons and A - Z neutrons, so that
    phi_N(T) = sum over groups of A phi_A(T)           (all nucleons),
    phi_n(T) = sum over groups of (A - Z) phi_A(T)     (neutrons),
    ratio(T) = phi_n / (phi_N - phi_n)                 (neutrons per proton, free and bound).
The unshifted parameters of data/sources/cosmic_rays/gaisser_honda_2002_parameters.csv.xz are
used (A, Z the representative nuclei of the groups, as its header says).  The fit is tuned to
balloon and satellite data below about 100 TeV per nucleon; the table stops there.

Layout (what the source reads)
------------------------------
Three header lines, then 79 lines of seven numbers in order of increasing energy:
    E   E phi_N   E phi_N   E phi_N   ratio   ratio   ratio
E the total energy per nucleon in GeV (T + 0.93827231, the proton mass the reader subtracts),
phi_N in nucleons per (cm2 s sr GeV/n), so that E phi_N is per (cm2 s sr); the three flux and
ratio columns are the source's average, maximum and minimum of solar activity: the model gives
one spectrum, so the three are the same.  The kinetic energies are T = 10**(k/13 - 1) GeV/n,
k = 0..78 (0.1 GeV/n to 100 TeV/n, thirteen points a decade: 10 GeV/n, 100 GeV/n and 1 TeV/n are
grid points).  After the data, lines beginning with "#" name the model; the reader never reaches
them.

Usage: python3 data/generators/gen_allnucleon_flux.py <data directory>/allnucok.dat
"""
import csv
import io
import lzma
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "sources", "cosmic_rays",
                      "gaisser_honda_2002_parameters.csv.xz")
PROTON_MASS = 0.93827231  # GeV, the mass the source takes for the total energy per nucleon
POINTS = 79
PER_DECADE = 13


def read_groups():
    """Rows (name, A, Z, alpha, K, b, c) of the parameter file, the five groups p .. Fe."""
    text = lzma.open(SOURCE, "rt").read()
    rows = [r for r in csv.reader(io.StringIO(text)) if r and not r[0].startswith("#")]
    head, body = rows[0], rows[1:]
    if head[:7] != ["group", "A", "Z", "alpha", "K_per_m2_s_sr_GeV", "b_GeV", "c_per_sqrtGeV"]:
        sys.exit("gen_allnucleon_flux: unexpected columns %s" % head)
    out = []
    for r in body:
        a, z = int(r[1]), int(r[2])
        if not (1 <= z <= a):
            sys.exit("gen_allnucleon_flux: group %s has A = %d, Z = %d" % (r[0], a, z))
        out.append((r[0], a, z, float(r[3]), float(r[4]), float(r[5]), float(r[6])))
    if [g[0] for g in out] != ["p", "He", "CNO", "Mg-Si", "Fe"]:
        sys.exit("gen_allnucleon_flux: the parameter file does not list the five groups p .. Fe")
    return out


def group_flux(t, alpha, k, b, c):
    """Nuclei of one group per (m2 s sr GeV/n) at kinetic energy per nucleon t (GeV)."""
    return k * (t + b * math.exp(-c * math.sqrt(t)))**(-alpha)


def nucleon_flux(t, groups):
    """All-nucleon and neutron flux per (m2 s sr GeV/n) at kinetic energy per nucleon t."""
    total = neutrons = 0.0
    for _, a, z, alpha, k, b, c in groups:
        f = group_flux(t, alpha, k, b, c)
        total += a * f
        neutrons += (a - z) * f
    return total, neutrons


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_allnucleon_flux.py <data directory>/allnucok.dat")
    groups = read_groups()
    lines = [
        "All-nucleon flux of the primary cosmic rays (Gaisser-Honda 2002, five mass groups).\n",
        "E (GeV/n, total), E*flux (nucleons/cm2/s/sr) average, maximum, minimum (equal),\n",
        "neutron-to-proton ratio average, maximum, minimum (equal).\n",
    ]
    for k in range(POINTS):
        t = 10.0**(k / PER_DECADE - 1)
        total, neutrons = nucleon_flux(t, groups)
        e = t + PROTON_MASS
        f = e * total * 1e-4  # per cm2
        r = neutrons / (total - neutrons)
        if not (f > 0 and math.isfinite(f) and r > 0 and math.isfinite(r)):
            sys.exit("gen_allnucleon_flux: flux or ratio at %g GeV/n not positive" % t)
        lines.append("%.9e %.9e %.9e %.9e %.9e %.9e %.9e\n" % (e, f, f, f, r, r, r))
    lines += [
        "# T.K. Gaisser and M. Honda, Annu. Rev. Nucl. Part. Sci. 52 (2002) 153, Table 1:\n",
        "# phi_A(T) = K (T + b exp(-c sqrt(T)))^-alpha per group (p, He, CNO, Mg-Si, Fe), T the\n",
        "# kinetic energy per nucleon; all nucleons sum A phi_A, neutrons sum (A - Z) phi_A.\n",
        "# 0.1 GeV/n to 100 TeV/n, 13 points a decade; one spectrum, so the average, maximum and\n",
        "# minimum columns are the same. Written by data/generators/gen_allnucleon_flux.py.\n",
    ]
    with open(sys.argv[1], "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
