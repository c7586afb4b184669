#!/usr/bin/env bash
# The QMD generator's start-up on its own output unit (26; unit 16 is the geometry reader's scratch
# unit): the version reports of the
# generator and of its initial state once each, then one run line per attempt of the first
# event, 101 of them, since no attempt has a collision before the time evolution exists; the
# abort of the event driver then ends the run.
set -u
work=$1
python3 - "$work/fort.26" <<'PY' || exit 1
import sys
lines = open(sys.argv[1], errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
want = {
    "-8- ----------- version number report ------------": 2,
    "-8- relativistic quantum molecular dynamics": 1,
    "-8- i n i t  initializes the particles coordinates": 1,
    " -8- collision of a,z=(  12   6) on a,z=(  12   6); total=  24": 101,
}
for s, n in want.items():
    if count(s) != n:
        sys.exit(f"{count(s)} lines with {s!r} on unit 26, expected {n}")
PY
