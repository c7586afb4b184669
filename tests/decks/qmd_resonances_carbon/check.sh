#!/usr/bin/env bash
# Carbon ions of 2 GeV per nucleon on a 2 cm carbon target with the QMD generator: nucleon
# collisions above the pion threshold reach the inelastic final states, so the version reports
# of the baryon final states (cmass), the flavour-changing final states (kmass) and the
# inelastic angles (angin) appear once each on the generator's unit 21; every event passes the
# generator's conservation check (exit 0); the yield estimators of pi+, pi- and K+ leaving the
# target write their results (the pions of the resonances' decays come with the decay step);
# and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import yields
lines = open(f"{work}/fort.21", errors="replace").read().split("\n")
for s in ("-8- module: c m a s s", "-8- k m a s s treats flavor changing channels",
          "-8- module: a n g i n"):
    n = sum(s in l for l in lines)
    if n != 1:
        sys.exit(f"{n} lines with {s!r} on unit 21, expected 1")
for unit, what in ((31, "pi+"), (32, "pi-"), (33, "K+")):
    if any(v < 0 for v in yields(f"{work}/fort.{unit}")):
        sys.exit(f"negative {what} yield")
PY
exec "$here/rerun_same.sh" "$@"
