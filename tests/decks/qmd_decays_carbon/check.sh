#!/usr/bin/env bash
# Carbon ions of 1 GeV per nucleon on a 2 cm carbon target with the QMD generator for ion-ion
# events above 0.125 GeV per nucleon and its messages on unit 21: the decay-time update writes
# its version report once (collisions give their products decay times), the resonance decay
# at most once (once collisions make resonances), no error is reported, the pion yield is
# written, and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]
lines = open(f"{work}/fort.21", errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
n = count("-8- d u p d a t  --  decay update")
if n != 1 or count("version devo 2.2  -- 17-mar-95") != 1:
    sys.exit(f"{n} decay-update version reports on unit 21, expected 1")
n = count("-8- r e s d e c  -- resonance decay")
if n > 1 or count("version devo 2.4 -- 22-nov-96") != n:
    sys.exit(f"{n} resonance-decay version reports, expected at most 1")
if sum("-8-" in l for l in lines) == 0:
    sys.exit("no messages of the generator on unit 21")
if count("errex is called with error message"):
    sys.exit("the generator reported an error")
import os
if not os.path.exists(f"{work}/fort.34") or os.path.getsize(f"{work}/fort.34") == 0:
    sys.exit("no pion yield on unit 34")
PY
exec "$here/rerun_same.sh" "$@"
