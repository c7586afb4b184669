#!/usr/bin/env bash
# Protons of 20 GeV/c in 10 cm of liquid hydrogen: the collisions on the free protons are
# two-chain or single-diffractive events, so charged pions and positive kaons leave the
# hydrogen; no event reports a conservation failure; the regions, the escaping and discarded
# energy and the summary's missing energy add up to the kinetic energy of the beam; and a second
# run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import math, re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

from binary_records import yields

for unit, what in ((31, "positive pions"), (32, "negative pions"), (33, "positive kaons")):
    values = yields(f"{work}/fort.{unit}")
    if not sum(values) > 0:
        sys.exit("no %s leave the liquid hydrogen: yields %r" % (what, values[:20]))

text = open(f"{work}/fort.11", errors="replace").read()
errors = open(f"{work}/fort.15", errors="replace").read() if __import__("os").path.exists(f"{work}/fort.15") else ""
for bad in (" *** Something not conserved", "conservation failure: "):
    if bad in text or bad in errors:
        sys.exit("a conservation failure is reported: %r" % bad)
available = float(re.search(r"^ +(\S+) +\( *100\.%\) GeV available per beam", text, re.M).group(1))
m = 0.93827231
want = math.sqrt(20.0 ** 2 + m ** 2) - m
if abs(available - want) > 1e-3 * want:
    sys.exit("available energy %g GeV, expected %g" % (available, want))
regions, rows = energy_balance.check(f"{work}/fort.11")
total = sum(energy for name, energy, em in regions)
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
discarded = rows["particles discarded"]
if not -1e-6 * want <= missing < 0.01 * want:
    sys.exit("missing energy %g GeV" % missing)
if abs(total + discarded + missing - want) > 1e-3 * want:
    sys.exit("deposits %.6e, discarded %g and missing %g GeV do not add up to %g GeV"
             % (total, discarded, missing, want))
PY
exec "$here/rerun_same.sh" "$@"
