#!/usr/bin/python3
"""Writes pointwise_continuum_reference.csv beside this file: the shares of the neutrons of the
continuum reactions of iron-56, oxygen-16, silicon-28, nickel-58 and chromium-52 in bands of
their laboratory energy, at the incident energy of each reaction's tabulated spectrum nearest to
14 MeV, integrated from the evaluations of the library's manifest (the library's choice,
data/generators/neutron_library/generate.py unpack) through the library's readers, for the
point-wise event test (pointwise_events_test.cpp, ContinuumNeutronSpectraAreTheEvaluations).

Reactions: the continuum MT91 (channel 47), (n,2n) MT16 (channel 4), (n,np) MT28 (channel 53) and
(n,n alpha) MT22 (channel 49), each with the neutron spectrum of MF6 (else MF5).  A spectrum in
the laboratory is integrated over each band as the library's groups take it (its density linear
between the table's points, a histogram as its steps); one in the centre of mass is taken to the
laboratory by the library's transfer (each outgoing energy and centre-of-mass cosine cell moved
by the velocity of the centre of mass; Spectrum.grouped).  Each row: ZA, channel, the incident
energy (MeV, as single precision holds it), the band's limits (MeV) and the share of the
reaction's neutrons in it; bands holding less than 1 % are left out, and so are reactions whose
nearest table is more than 1 MeV from 14 MeV (oxygen-16's and silicon-28's (n,2n), whose
thresholds lie above).

usage: continuum_reference.py [output.csv]
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "data", "generators", "neutron_library"))
sys.path.insert(0, os.path.join(REPO, "data", "generators"))
import generate  # noqa: E402  (the library's choice of evaluations and its numpy set-up)
from gen_pointwise_library import neutron_spectrum  # noqa: E402
import numpy as np  # noqa: E402
import process  # noqa: E402

NUCLIDES = [(26, 56), (8, 16), (14, 28), (28, 58), (24, 52)]
CHANNELS = [(47, 91), (4, 16), (53, 28), (49, 22)]
EDGES = np.array([0.0, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0]) * 1e6  # eV
E = 14.0e6  # eV
WINDOW = 1.0e6  # eV: reactions without a table within 1 MeV of E (above their thresholds) left out
MIN_SHARE = 0.01


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE,
                                                             "pointwise_continuum_reference.csv")
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        files, _, _ = generate.unpack(tmp)
        for z, a in NUCLIDES:
            ev = process.open_evaluation(files[(z, a)])
            for ch, mt in CHANNELS:
                if not ev.has(3, mt):
                    continue
                sp = neutron_spectrum(ev, mt)
                if sp is None:
                    continue
                k = int(np.argmin(np.abs(sp.e - E)))
                if abs(sp.e[k] - E) > WINDOW:
                    continue
                share = sp.grouped(EDGES)[0][k]
                e32 = float(np.float32(sp.e[k] * 1e-9)) * 1e3
                for lo, hi, s in zip(EDGES[:-1], EDGES[1:], share):
                    if s >= MIN_SHARE:
                        rows.append("%d,%d,%.9g,%g,%g,%.6f" % (z * 10000 + a * 10, ch, e32,
                                                               lo * 1e-6, hi * 1e-6, s))
    with open(out, "w") as f:
        f.write("# Shares of the neutrons of continuum reactions near 14 MeV in bands of laboratory "
                "energy: written by tests/lowneutron/continuum_reference.py from the evaluations\n")
        f.write("za,channel,e_mev,band_lo_mev,band_hi_mev,share\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
