#!/usr/bin/env bash
# 14 MeV neutrons through 30 cm of iron (Fe-56 of ENDF/B-VII.1 for the whole element): the energy
# balance closes, no neutron ends below threshold (every one has group data down to the thermal
# groups), the uncollided beam leaves in the 14 MeV group, and the transmitted current has no
# empty group from 0.1 to 14 MeV.
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/energy_balance.py" "$work/fort.11"
grep -q '^   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles below threshold$' "$work/fort.11" ||
  { grep 'below threshold' "$work/fort.11"; echo "neutrons ended below threshold"; exit 1; }
python3 - "$work/fort.21" <<'PY'
import re, sys
text = open(sys.argv[1]).read().split("Low energy neutron data from group")[1].split("\n", 2)[2]
vals = []
for line in text.split("\n"):
    nums = re.findall(r"-?\d\.\d+E[+-]\d+", line)
    if not nums and vals:
        break
    vals += [float(x) for x in nums]
# groups of the library (1 = top): 5 holds 14 MeV, 64 ends near 0.14 MeV
if not (len(vals) >= 260 and vals[4] > 0 and all(v == 0 for v in vals[:4])):
    sys.exit("the 14 MeV beam not in group 5 alone above it: %s" % vals[:6])
empty = [g + 1 for g in range(4, 64) if vals[g] <= 0]
if empty:
    sys.exit("transmitted current empty in groups %s" % empty)
print("transmitted current in every group from 14 MeV to 0.14 MeV")
PY
