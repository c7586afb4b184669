#!/usr/bin/env bash
# Cherenkov light of 10 MeV electrons in 1 cm of index 1.5: the electrons and their delta rays
# radiate along their steps at nearly the yield of beta = 1, alpha/(hbar c) (E_max - E_min)
# (1 - 1/n^2) per cm, over a path of at least the slab's thickness for most of them and at most
# their range (2.2 cm in aluminium); every photon ends absorbed, escaped or time-killed (the
# fates, printed with four digits, add up to the weight generated within their rounding); a
# second run gives the same listing.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
from optical_fates import check
photons, weight = check(sys.argv[1])
# Yield per cm at beta = 1, default Cherenkov range.
crnkc0, emn, emx = 369810071977.6781, 2.0664040668644147e-9, 4.9593697604745835e-9
per_cm = crnkc0 * (emx - emn) * (1 - 1 / 2.25)
per_electron = photons / weight
if not 0.9 * per_cm < per_electron < 2.2 * per_cm:
    sys.exit("photons per electron %.2f, expected between %.2f and %.2f"
             % (per_electron, 0.9 * per_cm, 2.2 * per_cm))
PY
exec "$here/rerun_same.sh" "$@"
