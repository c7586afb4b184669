#!/usr/bin/env python3
"""Writes phxsec.bin: total photon mass attenuation coefficients (cm2/g, coherent scattering
included) of the elements Z = 1..100 on a logarithmic energy grid from 1 keV to 100 GeV, 20 points
per decade, for the run-time total photon cross section of shower materials.

Sources:
- up to 800 keV: xraylib 4 (Debian package python3-xraylib), CS_Total(Z, E), whose tables end
  at 800 keV and at Z = 98;
- above 800 keV: ENDF/B-VIII.1 photo-atomic sublibrary (data/sources/endfb81/photoat.tar.xz),
  the sum of MF23 MT 502 (coherent), 504 (incoherent), 516 (pair production, total) and 522
  (photoelectric), interpolated log-log, converted from barns with the standard atomic weights
  of xraylib (AtomicWeight) and Avogadro's number 6.02214076e23 (exact, SI 2019); also below
  800 keV for Z = 99 and 100, whose atomic weight is then the ENDF mass ratio AWR times the
  neutron mass 1.00866491595 u (CODATA 2018).

Layout (sequential unformatted records, 4-byte markers): an 80-character text naming the
sources; the number of grid points n (int32); the n energies in GeV (float64); then one record of
n coefficients (float64) per element, Z = 1..100.
"""
import bisect
import math
import os
import struct
import sys
import tarfile

try:
    import xraylib
except ImportError:  # the Debian package serves the system interpreter
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shower_atomic as sa  # noqa: E402
from gen_gxsect import read_mf23  # noqa: E402

AVOGADRO = 6.02214076e23
XRL_TOP_KEV = 800.0
PER_DECADE = 20
E_LO_GEV, E_HI_GEV = 1e-6, 100.0
TEXT = "xraylib 4 CS_Total to 800 keV; ENDF/B-VIII.1 photoat MT502+504+516+522 above"


def rec(payload):
    return struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))


def loglog(pts, e_ev):
    """Log-log interpolation of (E eV, sigma) pairs; 0 below the first point."""
    es = [p[0] for p in pts]
    if e_ev < es[0]:
        return 0.0
    i = bisect.bisect_right(es, e_ev) - 1
    if i >= len(es) - 1:
        return pts[-1][1]
    (e0, s0), (e1, s1) = pts[i], pts[i + 1]
    if s0 <= 0 or s1 <= 0 or e0 <= 0:
        return s0 + (s1 - s0) * (e_ev - e0) / (e1 - e0)
    return math.exp(math.log(s0) + math.log(s1 / s0) * math.log(e_ev / e0) / math.log(e1 / e0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    photoat = os.path.join(here, "..", "data", "sources", "endfb81", "photoat.tar.xz")
    out = sys.argv[1]
    n = int(round(math.log10(E_HI_GEV / E_LO_GEV) * PER_DECADE)) + 1
    grid = [E_LO_GEV * 10 ** (k / PER_DECADE) for k in range(n)]
    texts = {}
    with tarfile.open(photoat, "r:xz") as tar:
        for m in tar.getmembers():
            name = m.name.rsplit("/", 1)[-1]
            if name.startswith("photoat-") and name.endswith(".endf"):
                texts[int(name[8:11])] = tar.extractfile(m).read().decode()
    blob = rec(TEXT.ljust(80).encode()) + rec(struct.pack("<i", n))
    blob += rec(struct.pack("<%dd" % n, *grid))
    for z in range(1, 101):
        data = read_mf23(texts[z])
        in_xrl = z <= 98
        if in_xrl:
            aw = xraylib.AtomicWeight(z)
        else:
            head = next(l for l in texts[z].splitlines() if l[70:75] == " 1451")
            aw = sa._endf_float(head[11:22]) * 1.00866491595
        vals = []
        for e in grid:
            kev = e * 1e6
            if in_xrl and kev <= XRL_TOP_KEV:
                vals.append(xraylib.CS_Total(z, kev))
            else:
                barns = sum(loglog(data[mt][1], e * 1e9) for mt in (502, 504, 516, 522))
                vals.append(barns * 1e-24 * AVOGADRO / aw)
        blob += rec(struct.pack("<%dd" % n, *vals))
    with open(out + ".tmp", "wb") as f:
        f.write(blob)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
