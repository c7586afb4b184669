#!/usr/bin/env bash
# The result files of the boundary-crossing and track-length estimators, read back with a reader
# of their own: every neutrino crosses from the vacuum slab into the target once, at normal
# incidence, so the fluence per primary integrated over energy and solid angle is 1 / area; and
# it runs the 60 cm of the vacuum slab, so the track length per primary integrated over energy
# is 60 / 6000 cm-2; and it is counted once by the yield estimator.  Binary results are single
# precision.
set -u
work=$1
python3 - "$work" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import math, os, struct, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import records
os.chdir(work)

def close(a, b, what, tol=2e-7):
    if abs(a - b) > tol * abs(b):
        sys.exit(f"{what}: {a!r} against {b!r}")

recs = records("fort.31")
if [len(r) for r in recs] != [128, 78, 4]:
    sys.exit("fort.31 record lengths %r" % [len(r) for r in recs])
weight, ncase = struct.unpack_from("<fi", recs[0], 112)
if (weight, ncase) != (100.0, 100):
    sys.exit("fort.31 header %r" % ((weight, ncase),))
(n, name, kind, ident, r1, r2, area, two, flu, grp, elow, ehigh, ne, de,
 alow, ahigh, na, da) = struct.unpack("<i10s4if3i2fif2fif", recs[1])
if (n, name, kind, area, two, flu, grp, ne, na) != (1, b"InFluence ", 1, 100.0, 0, 1, 0, 1, 1):
    sys.exit("fort.31 estimator record %r" % ((n, name, kind, area, two, flu, grp, ne, na),))
(value,) = struct.unpack("<f", recs[2])
close(value * de * da, 1 / area, "fluence x energy width x solid angle")
close(da, 2 * math.pi, "solid angle of the bin")

recs = records("fort.32")
if [len(r) for r in recs] != [128, 50, 20]:
    sys.exit("fort.32 record lengths %r" % [len(r) for r in recs])
(n, name, kind, ident, reg, vol, grp, elow, ehigh, ne, de) = struct.unpack("<i10s3ifi2fif",
                                                                           recs[1])
if (n, name, kind, vol, grp, ne) != (1, b"InTrack   ", 1, 6000.0, 0, 5):
    sys.exit("fort.32 estimator record %r" % ((n, name, kind, vol, grp, ne),))
values = struct.unpack("<5f", recs[2])
close(sum(values) * de, 60 / 6000, "track length x energy width")
if values[2] == 0 or values[0] + values[1] + values[3] + values[4] != 0:
    sys.exit("fort.32 the beam energy is not in the third bin only: %r" % (values,))

# The yield: every neutrino counted once in the one bin, divided by the bin width 10 GeV and
# the window width 10 GeV; the file begins with the header and the projectile record.
recs = records("fort.34")
if [len(r) for r in recs] != [128, 28, 70, 4]:
    sys.exit("fort.34 record lengths %r" % [len(r) for r in recs])
beam, target = struct.unpack_from("<2i", recs[1], 0)
if (beam, target) != (5, 1):
    sys.exit("fort.34 projectile record %r" % ((beam, target),))
(value,) = struct.unpack("<f", recs[3])
close(value * 10 * 10, 1.0, "yield x bin width x window width")

text = open(f"{work}/fort.33").read().split("\n")
try:
    at = text.index("      Data follow in a matrix A(ie,ia), format (1(5x,1p,10(1x,e11.4)))")
except ValueError:
    sys.exit("fort.33 has no data heading")
close(float(text[at + 2]) * 10 * 2 * math.pi, 1 / 100, "printed fluence", 1e-4)
PY
