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

Methods
-------
* Electrons, T <= 100 GeV (the end of the evaluation): chi = beta^2 sigma(T) k p(k|T) / Z^2,
  sigma(T) the ENDF bremsstrahlung cross section (MF23 MT527, lin-lin in T as its ranges say)
  and p(k|T) the ENDF photon spectrum (MF26 MT527, LAW 1, probability per eV, lin-lin in k).
  Between the incident energies of the spectra the spectrum is interpolated in kappa = k/T at
  equal kappa (unit base), lin-lin in T as the evaluation's interpolation code says.  At
  kappa = 0 the limit k p(k) is taken at the lowest tabulated photon energy.
* Electrons, T > 100 GeV: the Bethe-Heitler cross section with complete screening (Tsai, Rev.
  Mod. Phys. 46 (1974) 815, eq. 3.83): k dsigma/dk = 4 alpha r_e^2 {(4/3 - 4/3 y + y^2)
  [Z^2 (L_rad - f_c) + Z L'_rad] + (1 - y)(Z^2 + Z)/9}, y = k/E (E total energy), with Tsai's
  radiation logarithms (tabulated for Z <= 4, L_rad = ln(184.15 Z^-1/3),
  L'_rad = ln(1194 Z^-2/3) above) and the Coulomb correction f_c of Davies, Bethe and Maximon.
* Positrons (not evaluated in ENDF): the electron values times the ratio of positron to
  electron bremsstrahlung of L. Kim, R.H. Pratt, S.M. Seltzer and M.J. Berger, "Ratio of
  positron to electron bremsstrahlung energy loss: an approximate scaling law", Phys. Rev. A 33
  (1986) 3002, which depends on Z and T through t = ln(1 + 1e6 T / (Z^2 m c^2)) alone, in its
  published seventh-order analytic representation R = 1 - exp(sum_j c_j t^j) (POSITRON_RATIO
  below); the ratio of the radiative energy losses is applied at every kappa.
  R is taken as 1 where the representation exceeds 1 or beyond t = 25 (T / Z^2 above about
  36 GeV), where the ratio has reached 1.

Source: ENDF/B-VIII.1 electro-atomic sublibrary (EEDL, D.E. Cullen et al.), MF23 and MF26 of
MT527 with the MF1 descriptions, data/sources/endfb81/electrons_brems.txt.xz (sections
extracted unchanged from the release archive).
"""
import argparse
import lzma
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shower_atomic as sa  # noqa: E402

NKTL = 17
NEBIN = 140
IMRB0, IMRBE, IMRBR = 1, -3, 10
KAPPA = [0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 0.97, 0.99, 0.995,
         1.0]
EMASS = 0.51099906  # MeV, the shower package's electron mass
ALPHA = 0.00729735307917286
RE2_MB = 79.40787799  # classical electron radius squared, millibarn
ENDF_TMAX = 1e5  # MeV, the last incident energy of the evaluation
POSITRON_RATIO = [-1.2359e-1, 6.1274e-2, -3.1516e-2, 7.7446e-3, -1.0595e-3, 7.0568e-5,
                  -1.8080e-6]
POSITRON_TMAX = 25.0
# Tsai's radiation logarithms of the light elements.
LRAD = [5.31, 4.79, 4.74, 4.71]
LRADP = [6.144, 5.621, 5.805, 5.924]


def energies():
    return [IMRB0 * 10.0 ** IMRBE * 10.0 ** ((i - 1) / IMRBR) for i in range(1, NEBIN + 1)]


def read_sections(path):
    """{Z: {(MF, MT): [lines]}} of the source file."""
    out = {}
    with lzma.open(path, "rt") as f:
        for line in f:
            line = line.rstrip("\n")
            if len(line) < 75 or not line[66:70].strip():
                continue
            mat, mf, mt = int(line[66:70]), int(line[70:72]), int(line[72:75])
            if mat <= 0 or mt == 0:
                continue
            out.setdefault(mat, {}).setdefault((mf, mt), []).append(line)
    # Keyed by Z of the material's ZA (the material numbers are 100 Z up to Z = 99 only).
    return {int(sa._endf_float(m[(1, 451)][0][0:11])) // 1000: m for m in out.values()}


def fields(line, n=6):
    return [line[k * 11:(k + 1) * 11] for k in range(n)]


class Reader:
    def __init__(self, lines):
        self.lines, self.i = lines, 0

    def cont(self):
        f = fields(self.lines[self.i])
        self.i += 1
        return [sa._endf_float(f[0]), sa._endf_float(f[1])] + [int(v) if v.strip() else 0
                                                              for v in f[2:]]

    def ints(self, n):
        out = []
        while len(out) < n:
            out += [int(v) for v in fields(self.lines[self.i]) if v.strip()]
            self.i += 1
        return out[:n]

    def reals(self, n):
        out = []
        while len(out) < n:
            out += [sa._endf_float(v) for v in fields(self.lines[self.i]) if v.strip()]
            self.i += 1
        return out[:n]

    def tab1(self):
        c = self.cont()
        nr, np_ = c[4], c[5]
        r = self.ints(2 * nr)
        v = self.reals(2 * np_)
        return c, [(r[2 * k], r[2 * k + 1]) for k in range(nr)], [(v[2 * k], v[2 * k + 1])
                                                                   for k in range(np_)]


def linlin(pts, x):
    """Lin-lin interpolation in the (x, y) pairs; the end values outside."""
    if x <= pts[0][0]:
        return pts[0][1]
    if x >= pts[-1][0]:
        return pts[-1][1]
    lo, hi = 0, len(pts) - 1
    while lo + 1 < hi:
        m = (lo + hi) // 2
        if pts[m][0] <= x:
            lo = m
        else:
            hi = m
    (xa, ya), (xb, yb) = pts[lo], pts[hi]
    return ya + (yb - ya) * (x - xa) / (xb - xa)


class Element:
    """The ENDF bremsstrahlung data of one element: cross section and photon spectra."""

    def __init__(self, z, secs):
        self.z = z
        rd = Reader(secs[(23, 527)])
        rd.cont()  # HEAD
        _, ranges, self.sigma = rd.tab1()
        if any(law != 2 for _, law in ranges):
            raise SystemExit("Z=%d: MF23 MT527 not lin-lin" % z)
        rd = Reader(secs[(26, 527)])
        rd.cont()  # HEAD
        c, _, _ = rd.tab1()  # first subsection: the photon (yield 1)
        if c[0] != 0 or c[3] != 1:
            raise SystemExit("Z=%d: MF26 MT527 does not begin with the photon spectrum" % z)
        t2 = rd.cont()
        nr, ne = t2[4], t2[5]
        r = rd.ints(2 * nr)
        if t2[2] != 1 or any(r[2 * k + 1] != 2 for k in range(nr)) or t2[3] != 2:
            raise SystemExit("Z=%d: MF26 MT527 spectra not lin-lin" % z)
        self.spectra = []
        for _ in range(ne):
            h = rd.cont()
            e, nw, nep = h[1], h[4], h[5]
            v = rd.reals(nw)
            if nw != 2 * nep:
                raise SystemExit("Z=%d: MF26 MT527 spectrum of more than one value per point" % z)
            self.spectra.append((e, [(v[2 * k], v[2 * k + 1]) for k in range(nep)]))

    def kp(self, spectrum, kappa):
        """k p(k) of one tabulated spectrum at k = kappa E."""
        e, pts = spectrum
        k = kappa * e
        if k <= pts[0][0]:
            return pts[0][0] * pts[0][1]
        return k * linlin(pts, k)

    def chi(self, kappa, t_mev):
        t = t_mev * 1e6
        sp = self.spectra
        if t <= sp[0][0]:
            h = self.kp(sp[0], kappa)
        else:
            j = 0
            while j + 2 < len(sp) and sp[j + 1][0] < t:
                j += 1
            (ea, _), (eb, _) = sp[j], sp[j + 1]
            w = (t - ea) / (eb - ea)
            h = (1 - w) * self.kp(sp[j], kappa) + w * self.kp(sp[j + 1], kappa)
        return beta2(t_mev) * h * linlin(self.sigma, t) * 1000.0 / (self.z * self.z)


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


def tables(z, el):
    ele, pos = [], []
    for t in energies():
        for kappa in KAPPA:
            c = el.chi(kappa, t) if t <= ENDF_TMAX * (1 + 1e-9) else bethe_heitler(z, kappa, t)
            ele.append(c)
            pos.append(c * positron_ratio(z, t))
    return ele, pos


def record(payload):
    return struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", default=os.path.join(here, "..", "data", "sources", "endfb81",
                                                     "electrons_brems.txt.xz"))
    ap.add_argument("output")
    args = ap.parse_args()
    secs = read_sections(args.source)
    out = [record(struct.pack("<7i", 1, 1, NKTL, NEBIN, IMRB0, IMRBE, IMRBR)),
           record(struct.pack("<%df" % NKTL, *KAPPA))]
    for z in range(1, 101):
        ele, pos = tables(z, Element(z, secs[z]))
        if any(not (v >= 0 and math.isfinite(v)) for v in ele + pos):
            raise SystemExit("Z=%d: negative or undefined chi" % z)
        out.append(record(struct.pack("<2i", 1, z)))
        out.append(record(struct.pack("<%df" % len(ele), *ele)))
        out.append(record(struct.pack("<%df" % len(pos), *pos)))
    with open(args.output + ".tmp", "wb") as f:
        f.write(b"".join(out))
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
