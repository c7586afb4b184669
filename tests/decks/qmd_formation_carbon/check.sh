#!/usr/bin/env bash
# Carbon ions of 1 GeV per nucleon on a 2 cm carbon target with the QMD threshold set on the
# PHYSICS card: these ion-ion events go to the QMD generator (its version report and those of
# the resonance formation absorb and the in-medium absorption piweg appear once each on its
# unit 21), every event passes the generator's conservation check (no attempt is reported
# for a failed check), the pion yields are written, and a second run from the same seeds
# repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]
lines = open(f"{work}/fort.21", errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
for s in ("-8- relativistic quantum molecular dynamics", "a b s o r b  -- resonance formation",
          "version  devo 2.3 -- 23-sep-96", "p i w e g"):
    if count(s) != 1:
        sys.exit(f"{count(s)} lines with {s!r} on unit 21, expected 1")
if count("errex is called with error message"):
    sys.exit("the generator reported a failure")
for unit, name in ((34, b"PiPlus"), (35, b"PiMinus")):
    try:
        data = open(f"{work}/fort.{unit}", "rb").read()
    except OSError:
        sys.exit(f"no yield file on unit {unit}")
    if name not in data:
        sys.exit(f"unit {unit} holds no yield {name.decode()}")
PY
exec "$here/rerun_same.sh" "$@"
