#!/usr/bin/env bash
# Muons of 50 GeV in a metre of iron with photonuclear interactions of muons and photons: the
# bremsstrahlung options are listed once; photons, electrons and positrons, and neutrons (which
# only the photonuclear events of the muons and of their photons make here) leave the iron; the
# energy balance closes (energy_balance.py); a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import yields
lines = open(f"{work}/fort.11", errors="replace").read().split("\n")
if sum("for charged hadron and muon bremmstrahlung" in l for l in lines) != 1:
    sys.exit("the bremsstrahlung option lines are not listed exactly once")

# The yields of the energy bin (for neutrons followed by the low-energy groups).
for unit, what in ((31, "photons"), (32, "electrons and positrons"), (33, "neutrons")):
    values = yields(f"{work}/fort.{unit}")
    if not sum(values) > 0:
        sys.exit(f"no {what} leave the iron: yields {values[:8]}")
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole --em-showers || exit 1
exec "$here/rerun_same.sh" "$@"
