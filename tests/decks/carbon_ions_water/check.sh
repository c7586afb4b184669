#!/usr/bin/env bash
# Carbon ions of 100 MeV/u in water: the ions range out across the first boundary (2 cm) and not
# into the third slab (the range of 100 MeV/u carbon in water is about 2.6 cm), and some of them
# interact with the oxygen and hydrogen nuclei on the way (master-equation events on oxygen, the
# target proton hitting the ion on hydrogen): neutrons and protons leave the slabs, backwards from
# the first and forwards from the third (USRYIELD on units 34 to 37); the energy balance of the
# summary closes with what escapes; no warning line of the master-equation event conversion is
# written; and a second run from the same seeds gives the same final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
DECKS=$here python3 - "$work" <<'PY' || exit 1
import os, sys
work = sys.argv[1]
sys.path.insert(0, os.environ["DECKS"])
from binary_records import yields
from energy_balance import check
os.chdir(work)
regions, _ = check("fort.11")
dep = {name: energy for name, energy, em in regions}
if not dep.get("WATER2", 0) > 0.05:
    sys.exit("the ions do not cross into the second slab: %r" % dep)
for kind, units in (("neutrons", (34, 35)), ("protons", (36, 37))):
    if not sum(sum(yields(f"fort.{u}")) for u in units) > 0:
        sys.exit(f"no {kind} leave the slabs")
for unit in ("fort.11", "fort.15"):
    for line in open(unit, errors="replace"):
        if line.startswith(" *** EVEBME:"):
            sys.exit(f"conversion warning on {unit}: " + line.rstrip())
PY
exec "$here/rerun_same.sh" "$@"
