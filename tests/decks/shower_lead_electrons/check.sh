#!/usr/bin/env bash
# 1 GeV electrons into lead: the energy deposited in all regions (black hole included) adds up to
# the beam energy, the summary's balance closes (what is missing is rounding of the sums), the
# lead and the black hole receive energy, and a second run from the same seeds gives the same
# final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
from energy_balance import deposits_of_beam
dep = deposits_of_beam(sys.argv[1], 1.0)
for name in ("LEADBLK", "BLKHOLE"):
    if not dep.get(name, 0) > 0:
        sys.exit("nothing deposited in %s: %r" % (name, dep))
PY
exec "$here/rerun_same.sh" "$@"
