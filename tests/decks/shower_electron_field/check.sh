#!/usr/bin/env bash
# 50 MeV electrons cross a water slab, then a magnetic field of 1 T bends them on a circle of
# about 17 cm into a side block of water that a straight track never reaches; single scattering
# takes over at boundaries. The deposits in all regions (black hole included) add up to the beam
# energy, the summary's balance closes, the slab receives its few MeV and the side block most of
# the beam, the geometry never finds a particle where its safety said no boundary was (no
# complaint on unit 15), and a second run from the same seeds gives the same final seeds and
# summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import re, sys
sys.path.insert(0, sys.argv[2])
from energy_balance import deposits_of_beam
dep = deposits_of_beam(sys.argv[1], 0.05)
# About 2 MeV/cm in the slab; the bent electrons stop in the side block.
if not 0.001 < dep.get("WATER1", 0) < 0.004:
    sys.exit("the water slab does not hold the loss of 1 cm: %r" % dep)
# A straight track never reaches it; about 14 % of the beam leaves as bremsstrahlung photons.
if not dep.get("SIDEBLCK", 0) > 0.7 * 0.05:
    sys.exit("the field did not bend the electrons into the side block: %r" % dep)
text = open(sys.argv[1], errors="replace").read()
single = re.search(r"Total single scatterings: +(\S+) +\)", text)
if not single or not float(single.group(1)) > 0:
    sys.exit("no single scattering at the boundaries")
PY
if grep -q "Wydgeo\|causing trouble" "$work/fort.15"; then
  echo "the tracking complained:"; grep -m 3 "Wydgeo\|causing trouble" "$work/fort.15"; exit 1
fi
exec "$here/rerun_same.sh" "$@"
