#!/usr/bin/python3
"""Writes pointwise_emission_reference.csv beside this file: the neutrons that one collision of a
14 MeV neutron on iron-56 emits, per band of their laboratory energy, and their mean laboratory
cosine to the incident direction, integrated from the evaluation itself (the ENDF/B-VII.1 file of
the library's manifest, data/sources/neutrons-extra/n-026_Fe_056-ENDF7.1.endf.xz, read through
the library's readers), for the point-wise event test (pointwise_events_test.cpp,
EmittedNeutronsAtFourteenMevAreTheEvaluations).

Per reaction at E = 14 MeV (an incident energy of the continua's MF6 tables):
* elastic (MF4 MT2, centre of mass, interpolated between its energies as the library does) and
  the inelastic levels MT51-75 (MF4, centre of mass; isotropic without it): two-body emission,
  each cosine cell of the law taken to the laboratory by the exact relativistic boost of the
  system (target at rest, the level's excitation -QI);
* the continuum MT91, (n,2n) MT16, (n,n alpha) MT22 and (n,np) MT28 (MF6 LAW 1 in the
  laboratory, LCT 1, Legendre coefficients per outgoing energy): the energy density and the mean
  cosine f_1 / f_0 at each outgoing energy, linear between the table's points, times the
  neutron's yield.
Each row: the channel ("all" for the sum over every reaction, "47" the continuum MT91, "4" the
(n,2n) MT16), the band's limits (MeV), the neutrons per collision times the cross section (barn)
and their mean laboratory cosine.

usage: emission_reference.py [output.csv]
"""
import lzma
import math
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "data", "generators", "neutron_library"))
sys.path.insert(0, os.path.join(REPO, "data", "generators"))
import generate  # noqa: E402,F401  (the library's numpy set-up)
import numpy as np  # noqa: E402
import distributions as D  # noqa: E402
import process  # noqa: E402

E = 14.0e6  # eV
MN = process.MN_EV  # neutron mass, eV
BANDS = [(1e6, 2e6), (2e6, 5e6), (5e6, 10e6), (10e6, 13.5e6), (13.5e6, 2e7)]


def two_body(ev, q, pdf):
    """Laboratory kinetic energies (eV) and cosines of the neutron of each centre-of-mass cosine
    cell of MU, for the emission leaving the target excited by -q (eV); None below threshold."""
    mt = ev.awr * MN
    etot = E + MN + mt
    p0 = math.sqrt(E * (E + 2 * MN))
    s = etot * etot - p0 * p0
    w = math.sqrt(s)
    mr = mt - q
    es = (s + MN * MN - mr * mr) / (2 * w)
    if es <= MN:
        return None
    ps = math.sqrt(es * es - MN * MN)
    g, bg = etot / w, p0 / w
    pz = g * ps * D.MU + bg * es
    pt = ps * np.sqrt(1 - D.MU * D.MU)
    el = g * es + bg * ps * D.MU
    return el - MN, pz / np.sqrt(pz * pz + pt * pt), pdf


def bands_of(energy, cosine, weight, scale):
    out = []
    for lo, hi in BANDS:
        m = (energy >= lo) & (energy < hi)
        n = float(weight[m].sum())
        out.append((scale * n, float((weight[m] * cosine[m]).sum()) / n if n > 0 else 0.0))
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "pointwise_emission_reference.csv")
    src = os.path.join(REPO, "data", "sources", "neutrons-extra", "n-026_Fe_056-ENDF7.1.endf.xz")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "fe56.endf")
        with lzma.open(src) as f, open(path, "wb") as g:
            g.write(f.read())
        ev = process.open_evaluation(path)
        sig = lambda mt: float(ev.mf3(mt)(np.array([E]))[0])  # noqa: E731
        parts = {}
        for mt in [2] + list(range(51, 91)):
            if not ev.has(3, mt) or sig(mt) <= 0:
                continue
            pdf = ev.angular(mt).at(np.array([E]))[0] if ev.has(4, mt) else D.MU_W / 2.0
            if ev.has(4, mt) and ev.angular(mt).frame != "cm":
                raise SystemExit("MF4 MT%d not in the centre of mass" % mt)
            got = two_body(ev, ev.mf3(mt).c2, pdf)
            if got is not None:
                parts[mt] = bands_of(*got, sig(mt))
        for mt in (91, 16, 22, 28):
            for p in ev.products(mt):
                if p.zap != 1:
                    continue
                sp = p.spectrum
                if sp.cm is not None:
                    raise SystemExit("MF6 MT%d not in the laboratory" % mt)
                k = list(sp.e).index(E)
                x, f = (np.asarray(v, dtype=float) for v in sp.tables[k])
                mu = sp.angles[k][0] if sp.angles[k] is not None else np.zeros(len(x))
                # the density and the mean cosine linear between the table's points, on a fine
                # grid of midpoints
                xx = np.linspace(x[0], x[-1], 400001)
                mid = 0.5 * (xx[1:] + xx[:-1])
                w = np.interp(mid, x, f) * np.diff(xx)
                # (a histogram table has doubled points: interp takes the right-hand value there,
                # and midpoints never fall on them)
                yld = float(np.atleast_1d(p.yld(np.array([E])))[0])
                parts[mt] = bands_of(mid, np.interp(mid, x, mu), w / w.sum(), sig(mt) * yld)
    rows = []
    for name, mts in (("all", sorted(parts)), ("47", [91]), ("4", [16])):
        for i, (lo, hi) in enumerate(BANDS):
            n = sum(parts[mt][i][0] for mt in mts)
            c = sum(parts[mt][i][0] * parts[mt][i][1] for mt in mts) / n if n > 0 else 0.0
            if n > 0:
                rows.append("%s,%g,%g,%.6f,%.5f" % (name, lo * 1e-6, hi * 1e-6, n, c))
    with open(out, "w") as f:
        f.write("# Neutrons emitted by one collision of a 14 MeV neutron on iron-56 (ENDF/B-VII.1), "
                "per band of laboratory energy: written by tests/lowneutron/emission_reference.py "
                "from the evaluation\n")
        f.write("channel,band_lo_mev,band_hi_mev,neutrons_barn,mean_lab_cosine\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
