#!/usr/bin/env python3
"""Writes "brems_fin.bin", the scaled bremsstrahlung cross sections of electrons and positrons in
the field of every element Z = 1..100 (standard library only; deterministic: the same inputs give
the same bytes).

usage: gen_brems.py [--source FILE] OUTPUT

Layout (read by src/emshower/bremsstrahlung_data.cpp, bersel): sequential unformatted records,
4-byte integers, logicals (1 true) and reals:
1. header: lbrslf = 1, lpored = 1, 17 photon-energy points, 140 electron energies,
   imrb0 = 1, imrbe = -3, imrbr = 10: kinetic energies T(i) = 1e-3 MeV * 10^((i-1)/10),
   i = 1..140 (1 keV to 7.94e10 MeV);
2. the 17 reduced photon energies kappa = k/T (KAPPA below, ending at 1);
3. per element Z = 1..100: a record (logical 1, Z), then the electron table and the positron
   table, 17 x 140 reals each, kappa fastest: chi = beta^2 k dsigma/dk / Z^2 in millibarn.

Where each table comes from
---------------------------
* Electrons, 1 keV <= T <= 10 GeV (file points 1..71): the scaled cross sections of Seltzer and
  Berger, which tabulate this same chi at 57 kinetic energies (1 keV to 10 GeV) and 30 values of
  kappa.  Every one of the 17 kappa points of the file is a kappa point of the tables (checked
  below), so no interpolation in kappa is made: the values are those of the tables' own columns.
  In T, ln chi is interpolated in ln T, within each interval of the tables, by the linear blend
  across the interval of the parabola through its two ends and the point before and the parabola
  through its two ends and the point after (a single parabola in the first and last interval): a
  local cubic through every tabulated point.  At the file energies that are tabulated energies
  (1 keV, 10 keV, ..., 10 GeV) the tabulated value is taken unchanged.
* Electrons, T > 10 GeV (points 72..140): the Bethe-Heitler cross section with complete
  screening (Tsai, Rev. Mod. Phys. 46 (1974) 815, eq. 3.83): k dsigma/dk = 4 alpha r_e^2
  {(4/3 - 4/3 y + y^2) [Z^2 (L_rad - f_c) + Z L'_rad] + (1 - y)(Z^2 + Z)/9}, y = k/E (E total
  energy), with Tsai's radiation logarithms (tabulated for Z <= 4, L_rad = ln(184.15 Z^-1/3),
  L'_rad = ln(1194 Z^-2/3) above) and the Coulomb correction f_c of Davies, Bethe and Maximon.
  The join: at each kappa point the analytic form is multiplied by r(kappa)^(1 - f), with
  r(kappa) = chi_table(kappa, 10 GeV) / chi_BH(kappa, 10 GeV) and f = log10(T / 10 GeV) fading
  from 0 at 10 GeV to 1 at 100 GeV.  At 10 GeV the joined form equals the tables at every kappa,
  so chi and the radiative loss are continuous there (the analytic form alone lies 0.7-3.2 %
  above the tables in radiative loss at 10 GeV, up to 5 % in chi for kappa <= 0.97, and far
  above them at the tip, where the tables fall off); from 100 GeV on it is the analytic form
  alone.
* Positrons: the electron values times the ratio of positron to electron bremsstrahlung of
  L. Kim, R.H. Pratt, S.M. Seltzer and M.J. Berger, "Ratio of positron to electron
  bremsstrahlung energy loss: an approximate scaling law", Phys. Rev. A 33 (1986) 3002, which
  depends on Z and T through t = ln(1 + 1e6 T / (Z^2 m c^2)) alone, in its published
  seventh-order analytic representation R = 1 - exp(sum_j c_j t^j) (POSITRON_RATIO below); the
  ratio of the radiative energy losses is applied at every kappa.  R is taken as 1 where the
  representation exceeds 1 or beyond t = 25 (T / Z^2 above about 36 GeV), where the ratio has
  reached 1.

Source: S.M. Seltzer and M.J. Berger, Atomic Data and Nuclear Data Tables 35 (1986) 345 and Nucl.
Instrum. Methods B12 (1985) 95, the scaled bremsstrahlung cross sections of electrons in the field
of the screened nucleus and of the atomic electrons, Z = 1-100 (National Bureau of Standards, 1984),
data/sources/brems/seltzer_berger_breme.dat.xz (unchanged).  The ENDF/B-VIII.1 electro-atomic
bremsstrahlung sections that earlier tables came from (data/sources/endfb81/electrons_brems.txt.xz)
are not read: their photon spectra exist at too few electron energies above a few MeV.
"""
import argparse
import lzma
import math
import os
import struct
import finite_pack  # noqa: E402  (every real of a record finite)

NKTL = 17
NEBIN = 140
IMRB0, IMRBE, IMRBR = 1, -3, 10
KAPPA = [0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 0.97, 0.99, 0.995,
         1.0]
EMASS = 0.51099906  # MeV, the shower package's electron mass
ALPHA = 0.00729735307917286
RE2_MB = 79.40787799  # classical electron radius squared, millibarn
JOIN_LO, JOIN_HI = 1e4, 1e5  # MeV: the fade from the tables to the analytic form
POSITRON_RATIO = [-1.2359e-1, 6.1274e-2, -3.1516e-2, 7.7446e-3, -1.0595e-3, 7.0568e-5,
                  -1.8080e-6]
POSITRON_TMAX = 25.0
# Tsai's radiation logarithms of the light elements.
LRAD = [5.31, 4.79, 4.74, 4.71]
LRADP = [6.144, 5.621, 5.805, 5.924]


def energies():
    return [IMRB0 * 10.0 ** IMRBE * 10.0 ** ((i - 1) / IMRBR) for i in range(1, NEBIN + 1)]


class Tables:
    """The scaled cross sections of the source: energies (MeV), kappa points and, per Z, one row
    of chi over the energies for each kappa point."""

    def __init__(self, path):
        with lzma.open(path, "rt") as f:
            lines = f.read().split("\n")
        try:
            ne, nk = (int(v) for v in lines[1].split())
            grid, i = [], 2
            while len(grid) < ne + nk:
                grid += [float(v) for v in lines[i].split()]
                i += 1
            if len(grid) != ne + nk or lines[i].strip() != "BREMX.DAT":
                raise ValueError("grid")
            values = [float(v) for line in lines[i + 1:] for v in line.split()]
        except (ValueError, IndexError) as e:
            raise SystemExit("%s: not the layout of the scaled cross sections (%s)" % (path, e))
        if len(values) != 100 * nk * ne:
            raise SystemExit("%s: %d values, %d expected" % (path, len(values), 100 * nk * ne))
        self.energies, self.kappa = grid[:ne], grid[ne:]
        if any(b <= a for a, b in zip(self.energies, self.energies[1:])) or self.energies[0] <= 0:
            raise SystemExit("%s: energies not increasing" % path)
        if any(not (v > 0 and math.isfinite(v)) for v in values):
            raise SystemExit("%s: a value that is not positive" % path)
        self.lnt = [math.log(t) for t in self.energies]
        self.rows = {z: [values[((z - 1) * nk + k) * ne:((z - 1) * nk + k + 1) * ne]
                         for k in range(nk)] for z in range(1, 101)}
        self.lnrows = {z: [[math.log(v) for v in row] for row in rows]
                       for z, rows in self.rows.items()}
        self.column = []  # the source kappa point of each file kappa point
        for kappa in KAPPA:
            hit = [k for k, v in enumerate(self.kappa) if abs(v - kappa) < 1e-9]
            if not hit:
                raise SystemExit("%s: kappa = %g is not a tabulated point" % (path, kappa))
            self.column.append(hit[0])

    def weights(self, t):
        """The interpolation at kinetic energy t <= the last tabulated energy as weights of the
        tabulated points: ("exact", i) at a tabulated energy, else ("log", {i: weight of ln chi})."""
        x, xs = math.log(t), self.lnt
        for i, v in enumerate(xs):
            if abs(x - v) < 1e-9:
                return "exact", i
        n = len(xs)
        i = 0
        while i + 2 < n and xs[i + 1] < x:
            i += 1

        def parabola(a, scale, out):
            for p in range(3):
                out[a + p] = out.get(a + p, 0.0) + scale * math.prod(
                    (x - xs[a + q]) / (xs[a + p] - xs[a + q]) for q in range(3) if q != p)

        out = {}
        if i == 0:
            parabola(0, 1.0, out)
        elif i == n - 2:
            parabola(n - 3, 1.0, out)
        else:
            w = (x - xs[i]) / (xs[i + 1] - xs[i])
            parabola(i - 1, 1 - w, out)
            parabola(i, w, out)
        return "log", out

    def chi(self, z, j, weights):
        """chi of element z at file kappa point j (0-based) with the weights of an energy."""
        kind, w = weights
        col = self.column[j]
        if kind == "exact":
            return self.rows[z][col][w]
        ys = self.lnrows[z][col]
        return math.exp(sum(c * ys[i] for i, c in w.items()))


def beta2(t):
    g = (t + EMASS) / EMASS
    return 1 - 1 / (g * g)


def bethe_heitler(z, kappa, t):
    """chi of complete screening."""
    y = kappa * t / (t + EMASS)
    a = ALPHA * z
    a2 = a * a
    fc = a2 * (1 / (1 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2)
    if z <= 4:
        lrad, lradp = LRAD[z - 1], LRADP[z - 1]
    else:
        lrad = math.log(184.15 / z ** (1 / 3))
        lradp = math.log(1194.0 / z ** (2 / 3))
    k_dsdk = 4 * ALPHA * RE2_MB * ((4 / 3 - 4 / 3 * y + y * y) * (z * z * (lrad - fc) + z * lradp) +
                                   (1 - y) * (z * z + z) / 9)
    return beta2(t) * k_dsdk / (z * z)


def positron_ratio(z, t):
    tt = math.log(1 + 1e6 / (z * z) * t / EMASS)
    if tt > POSITRON_TMAX:
        return 1.0
    s = sum(c * tt ** (j + 1) for j, c in enumerate(POSITRON_RATIO))
    return min(1.0, 1 - math.exp(s))


def tables(z, src, weights):
    if abs(src.energies[-1] / JOIN_LO - 1) > 1e-9:
        raise SystemExit("the tables end at %g MeV, the join is made at %g" %
                         (src.energies[-1], JOIN_LO))
    # The ratio of the tables to the analytic form at the join, per kappa point.
    ratio = [src.chi(z, j, src.weights(JOIN_LO)) / bethe_heitler(z, kappa, JOIN_LO)
             for j, kappa in enumerate(KAPPA)]
    ele, pos = [], []
    for t, w in zip(energies(), weights):
        fade = min(1.0, math.log(t / JOIN_LO) / math.log(JOIN_HI / JOIN_LO))
        for j, kappa in enumerate(KAPPA):
            if w is not None:
                c = src.chi(z, j, w)
            else:
                c = bethe_heitler(z, kappa, t) * ratio[j] ** (1 - fade)
            ele.append(c)
            pos.append(c * positron_ratio(z, t))
    return ele, pos


def record(payload):
    return struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", default=os.path.join(here, "..", "..", "data", "sources", "brems",
                                                     "seltzer_berger_breme.dat.xz"))
    ap.add_argument("output")
    args = ap.parse_args()
    src = Tables(args.source)
    # The interpolation weights of each file energy within the tables (None above them).
    weights = [src.weights(t) if t <= JOIN_LO * (1 + 1e-9) else None for t in energies()]
    out = [record(finite_pack.pack("<7i", 1, 1, NKTL, NEBIN, IMRB0, IMRBE, IMRBR)),
           record(finite_pack.pack("<%df" % NKTL, *KAPPA))]
    for z in range(1, 101):
        ele, pos = tables(z, src, weights)
        if any(not (v >= 0 and math.isfinite(v)) for v in ele + pos):
            raise SystemExit("Z=%d: negative or undefined chi" % z)
        out.append(record(finite_pack.pack("<2i", 1, z)))
        out.append(record(finite_pack.pack("<%df" % len(ele), *ele)))
        out.append(record(finite_pack.pack("<%df" % len(pos), *pos)))
    with open(args.output + ".tmp", "wb") as f:
        f.write(b"".join(out))
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
