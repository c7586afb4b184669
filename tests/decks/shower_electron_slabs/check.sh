#!/usr/bin/env bash
# 50 MeV electrons through water, lead and water: the energy deposited in all regions (black hole
# included) adds up to the beam energy, the summary's balance closes (what is missing is rounding
# of the sums), both water slabs and the lead receive energy, and a second run from the same
# seeds gives the same final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work/fort.11" "$here" <<'PY' || exit 1
import re, sys
sys.path.insert(0, sys.argv[2])
from energy_balance import check
regions, rows = check(sys.argv[1])
dep = {name: energy for name, energy, em in regions}
total = sum(dep.values())
if abs(total - 0.05) > 1e-6 * 0.05:
    sys.exit("the deposits add up to %.9e GeV, not the 0.05 GeV of the beam: %r" % (total, dep))
for name in ("WATER1", "LEADSLAB", "WATER2", "BLKHOLE"):
    if not dep.get(name, 0) > 0:
        sys.exit("nothing deposited in %s: %r" % (name, dep))
text = open(sys.argv[1], errors="replace").read()
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
if abs(missing) > 1e-9 * 0.05:
    sys.exit("energy balance does not close: %g GeV missing" % missing)
PY
exec "$here/rerun_same.sh" "$@"
