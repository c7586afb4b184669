#!/usr/bin/env bash
# Carbon ions of 2 GeV per nucleon on a 2 cm carbon target with the QMD generator: nucleon
# collisions above the pion threshold reach the inelastic final states, so the version reports
# of the baryon final states (cmass), the flavour-changing final states (kmass) and the
# inelastic angles (angin) appear once each on the generator's unit 21 (kmass at most once: its
# channels are rare in this sample); every event passes the generator's conservation check
# (exit 0); the yield estimators of pi+, pi- and K+ leaving the target write their results,
# with pions from the resonances' decays;
# and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import yields
lines = open(f"{work}/fort.21", errors="replace").read().split("\n")
for s, least in (("-8- module: c m a s s", 1), ("-8- k m a s s treats flavor changing channels", 0),
                 ("-8- module: a n g i n", 1)):
    n = sum(s in l for l in lines)
    if not least <= n <= 1:
        sys.exit(f"{n} lines with {s!r} on unit 21, expected {'1' if least else 'at most 1'}")
for unit, what in ((31, "pi+"), (32, "pi-"), (33, "K+")):
    if any(v < 0 for v in yields(f"{work}/fort.{unit}")):
        sys.exit(f"negative {what} yield")
# The resonances' decays give pions that leave the target.
for unit, what in ((31, "pi+"), (32, "pi-")):
    if not sum(yields(f"{work}/fort.{unit}")) > 0:
        sys.exit(f"no {what} leave the target")
PY
exec "$here/rerun_same.sh" "$@"
