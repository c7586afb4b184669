#!/usr/bin/env bash
# Cherenkov light of 10 GeV muons in 1 cm of index 1.5 (no delta rays, so that the light is the
# muon's own): the photons generated per muon agree
# with the yield alpha/(hbar c) (E_max - E_min) (1 - 1/(beta n)^2) per cm within 2 %; every
# photon ends absorbed, escaped or time-killed (the fates, printed with four digits, add up to
# the weight generated within their rounding); a second run gives the same listing.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
from optical_fates import check
photons, weight = check(sys.argv[1])
# Expected yield per cm: crnkc0 (emxcer - emncer) (1 - 1/(beta n)^2), default Cherenkov range.
crnkc0, emn, emx = 369810071977.6781, 2.0664040668644147e-9, 4.9593697604745835e-9
mass, ekin = 0.1056583755, 10.0
etot = ekin + mass
beta2 = (etot * etot - mass * mass) / (etot * etot)
expected = crnkc0 * (emx - emn) * (1 - 1 / (beta2 * 2.25))
if abs(photons / weight - expected) > 0.02 * expected:
    sys.exit("photons per muon %.2f, expected %.2f" % (photons / weight, expected))
PY
exec "$here/rerun_same.sh" "$@"
