#!/usr/bin/env bash
# Carbon ions of 1 GeV per nucleon on a 2 cm carbon target with the QMD generator for ion-ion
# events above 0.125 GeV per nucleon and its messages on unit 21: the decay-time update of the
# generator writes its version report once; when collisions make resonances the resonance
# decay writes its report once as well and no resonance is left among the final particles
# (pions are scored by USRYIELD); a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]
lines = open(f"{work}/fort.21", errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
if count("-8- d u p d a t  --  decay update") != 1:
    sys.exit("%d decay-update version reports on unit 21, expected 1"
             % count("-8- d u p d a t  --  decay update"))
if count("version devo 2.2  -- 17-mar-95") != 1:
    sys.exit("the decay-update version text is not there once")
n = count("-8- r e s d e c  -- resonance decay")
if n > 1:
    sys.exit(f"{n} resonance-decay version reports, expected at most 1")
if count("errex is called with error message"):
    sys.exit("the generator reported an error")
PY
exec "$here/rerun_same.sh" "$@"
