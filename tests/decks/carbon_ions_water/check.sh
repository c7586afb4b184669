#!/usr/bin/env bash
# Carbon ions stopping in water: the ENERGY total of the region table equals the sum of the
# summary's energy-balance components (see energy_balance.py), the ions range out across the
# first boundary (2 cm) and not into the third slab (from 3 cm; the range of 100 MeV/u carbon in
# water is about 2.6 cm), only a few delta electrons and their photons leave the first two slabs,
# and a second run from the same seeds gives the same final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
from energy_balance import check
regions, _ = check(sys.argv[1])
dep = {name: energy for name, energy, em in regions}
# Delta electrons made near the entrance face may leave backwards into the black hole, and the
# bremsstrahlung and annihilation photons of the delta electrons may reach beyond the second slab.
total = sum(dep.get(r, 0) for r in ("WATER1", "WATER2", "WATER3", "BLKHOLE"))
if abs(total - 1.2) > 1e-6:
    sys.exit("the 1.2 GeV of each ion are not all deposited: %r" % dep)
if dep.get("BLKHOLE", 0) + dep.get("WATER3", 1) > 1e-5:
    sys.exit("more than delta electrons and their photons leave the first two slabs: %r" % dep)
if not dep.get("WATER2", 0) > 0.05:
    sys.exit("the ions do not cross into the second slab: %r" % dep)
PY
exec "$here/rerun_same.sh" "$@"
