#!/usr/bin/env bash
# 50 MeV electrons through water, lead and water: the energy deposited in all regions (black hole
# included) adds up to the beam energy, the summary's balance closes (what is missing is rounding
# of the sums), both water slabs and the lead receive energy, and a second run from the same
# seeds gives the same final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
from energy_balance import deposits_of_beam
dep = deposits_of_beam(sys.argv[1], 0.05)
for name in ("WATER1", "LEADSLAB", "WATER2", "BLKHOLE"):
    if not dep.get(name, 0) > 0:
        sys.exit("nothing deposited in %s: %r" % (name, dep))
PY
exec "$here/rerun_same.sh" "$@"
