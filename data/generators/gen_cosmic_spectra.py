#!/usr/bin/env python3
"""Writes the galactic cosmic-ray element spectra that the cosmic-ray source reads in its element
mode: one file per element Z = 1..28 and per solar-activity level, named "<ZZ><date>.spc", and a
list of the files written (the file named on the command line).

Model
-----
The local interstellar spectra (LIS) of the ISO 15390 / Moscow State University model,
    phi_LIS(R) = C * beta**alpha * R**(-gamma)   particles/(m2 s sr GV), R rigidity in GV,
modulated at 1 AU as the DLR model does it,
    phi(R, W) = phi_LIS(R) * (R / (R + R0))**delta,  R0 = 0.37 + 0.0003 W**1.45 GV,
    delta = 0.02 W + 4.7,  0 <= W <= 200,
with W the solar-modulation parameter of the DLR model.  Per kinetic energy per nucleon T (GeV/n):
R = (A/Z) sqrt(T (T + 2m)), beta = sqrt(T (T + 2m)) / (T + m), m = 0.938 GeV for hydrogen and
0.939 GeV otherwise, A the model's mean mass number of the element, and the flux per kinetic
energy per nucleon is F(T) = phi(R) (A/Z) / beta particles/(m2 s sr GeV/n).
Publications: Nucl. Tracks Radiat. Meas. 20 (1992) 427 (model); Adv. Space Res. 51 (2013) 329
(DLR model, the modulation and its parameter W); ISO 15390:2004 (standard).  The parameters
A, C, gamma, alpha are read from data/sources/cosmic_rays/iso15390_gcr_lis_parameters.csv.xz.

Dates
-----
The sources give W only through the Oulu neutron-monitor count rate (W = -0.093 N + 638.7), and
no count rate of any calendar date, so the files are named by W instead of a calendar date: the
seven-character date "ISOWnnn" holds W = nnn, for W = 0 (solar minimum), 50, 100, 150 and 200
(solar maximum, the upper end of the model's range).  A run chooses one with the first seven
characters of SDUM of its GCR-SPE card, e.g. "ISOW100" reads "01ISOW100.spc" .. "28ISOW100.spc".
A card without a date (blank SDUM) reads the date "0000000": those files hold W = 100, the middle
of the model's range between solar minimum and maximum, the spectra of a solar-average year (the
same numbers as "ISOW100"; their header says so).

Layout (what the source reads)
------------------------------
100 lines of two numbers: the kinetic energy per nucleon (MeV/n, not used by the reader) and the
differential flux in particles/(m2 s sr MeV/n), at the grid energies T_i = 10**((i-1)/7 - 4)
GeV/n, i = 1..100 (0.1 MeV/n to 1.4e10 MeV/n, seven points a decade; a run reads the first
`nepins` of them, 50 by default).  After them, lines beginning with "#" name the model, its
publications, W and the element; the reader never reaches them.  The model is stated valid
above 10 MeV/n: the points below follow the same formula.

Usage: python3 data/generators/gen_cosmic_spectra.py <data directory>/cosmic_spectra.lst
"""
import csv
import io
import lzma
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "sources", "cosmic_rays",
                      "iso15390_gcr_lis_parameters.csv.xz")
LEVELS = (0, 50, 100, 150, 200)
DEFAULT_DATE = "0000000"  # the date of a GCR-SPE card without one
DEFAULT_LEVEL = 100       # its W: the middle of the range, a solar-average year
POINTS = 100


def read_parameters():
    """Rows (Z, symbol, A, C, gamma, alpha) of the parameter file, Z = 1..28 in order."""
    text = lzma.open(SOURCE, "rt").read()
    rows = [r for r in csv.reader(io.StringIO(text)) if r and not r[0].startswith("#")]
    head, body = rows[0], rows[1:]
    if head != ["Z", "element", "A_mean", "C_per_m2_s_sr_GV", "gamma", "alpha"]:
        sys.exit("gen_cosmic_spectra: unexpected columns %s" % head)
    out = []
    for r in body:
        out.append((int(r[0]), r[1], float(r[2]), float(r[3]), float(r[4]), float(r[5])))
    if [r[0] for r in out] != list(range(1, 29)):
        sys.exit("gen_cosmic_spectra: the parameter file does not list Z = 1..28 in order")
    return out


def flux(t, z, a, c, gamma, alpha, w):
    """Modulated flux at 1 AU per kinetic energy per nucleon, particles/(m2 s sr GeV/n)."""
    m = 0.938 if z == 1 else 0.939
    p = math.sqrt(t * (t + 2 * m))
    r = a / z * p
    beta = p / (t + m)
    r0 = 0.37 + 0.0003 * w**1.45
    delta = 0.02 * w + 4.7
    return c * beta**alpha * r**(-gamma) * (r / (r + r0))**delta * (a / z) / beta


def date(w):
    return "ISOW%03d" % w


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_cosmic_spectra.py <data directory>/cosmic_spectra.lst")
    listing = sys.argv[1]
    outdir = os.path.dirname(os.path.abspath(listing))
    params = read_parameters()
    names = []
    for w, when in [(w, date(w)) for w in LEVELS] + [(DEFAULT_LEVEL, DEFAULT_DATE)]:
        for z, sym, a, c, gamma, alpha in params:
            name = "%02d%s.spc" % (z, when)
            lines = []
            for i in range(1, POINTS + 1):
                t = 10.0**((i - 1) / 7.0 - 4.0)
                f = flux(t, z, a, c, gamma, alpha, w) * 1e-3  # per MeV/n
                if not (f > 0 and math.isfinite(f)):
                    sys.exit("gen_cosmic_spectra: flux of Z=%d at %g GeV/n not positive" % (z, t))
                lines.append("%.6e %.8e\n" % (t * 1e3, f))
            lines += [
                "# Galactic cosmic-ray %s (Z = %d) at 1 AU: ISO 15390 / Moscow State University\n" %
                (sym, z),
                "# local interstellar spectrum, C = %g, gamma = %g, alpha = %g, A = %g, modulated\n" %
                (c, gamma, alpha, a),
                "# as in the DLR model with W = %d (R0 = 0.37 + 0.0003 W^1.45 GV, delta = 0.02 W + 4.7)\n"
                % w,
                "# Columns: kinetic energy per nucleon (MeV/n), flux per m2 s sr MeV/n; 7 points a\n",
                "# decade from 0.1 MeV/n (the model is stated valid above 10 MeV/n).\n",
                "# Nucl. Tracks Radiat. Meas. 20 (1992) 427; Adv. Space Res. 51 (2013) 329;\n",
                "# ISO 15390:2004. Written by data/generators/gen_cosmic_spectra.py.\n",
            ]
            if when == DEFAULT_DATE:
                lines.append("# Date %s, the default of a GCR-SPE card without a date: W = %d, the middle\n"
                             "# of the range (0 solar minimum .. 200 maximum), a solar-average year.\n" %
                             (DEFAULT_DATE, DEFAULT_LEVEL))
            with open(os.path.join(outdir, name), "w") as f:
                f.writelines(lines)
            names.append(name)
    with open(listing, "w") as f:
        f.write("# Galactic cosmic-ray element spectra written by data/generators/gen_cosmic_spectra.py:\n"
                "# ISO 15390 local interstellar spectra (Nucl. Tracks Radiat. Meas. 20 (1992) 427),\n"
                "# modulated with the DLR model (Adv. Space Res. 51 (2013) 329), named by the\n"
                "# solar-modulation parameter W: ISOW000 (solar minimum) .. ISOW200 (maximum);\n"
                "# 0000000, the date of a card without one, holds W = 100 (a solar-average year).\n")
        f.writelines(n + "\n" for n in names)


if __name__ == "__main__":
    main()
