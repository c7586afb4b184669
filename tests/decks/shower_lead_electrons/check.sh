#!/usr/bin/env bash
# 1 GeV electrons into lead: the energy deposited in all regions (black hole included) adds up to
# the beam energy, the summary's balance closes (what is missing is rounding of the sums), the
# lead and the black hole receive energy, and a second run from the same seeds gives the same
# final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import re, sys
sys.path.insert(0, sys.argv[2])
from energy_balance import check
regions, rows = check(sys.argv[1])
dep = {name: energy for name, energy, em in regions}
total = sum(dep.values())
if abs(total - 1.0) > 1e-6:
    sys.exit("the deposits add up to %.9e GeV, not the 1 GeV of the beam: %r" % (total, dep))
for name in ("LEADBLK", "BLKHOLE"):
    if not dep.get(name, 0) > 0:
        sys.exit("nothing deposited in %s: %r" % (name, dep))
text = open(sys.argv[1], errors="replace").read()
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
if abs(missing) > 1e-9:
    sys.exit("energy balance does not close: %g GeV missing" % missing)
PY
exec "$here/rerun_same.sh" "$@"
