#!/usr/bin/env bash
# The QMD generator on its own output unit (26; unit 16 is the geometry reader's scratch unit)
# and its extra unit 27: the version reports of the generator, of its initial state and of the
# table compression once each, then per attempt of the first event a run line, the table
# reset, the switch listing and, on unit 27, the driver's line after the end of event with no
# collision, 101 attempts, since no attempt has a collision before the collision search
# exists; the abort of the event driver then ends the run.
set -u
work=$1
python3 - "$work/fort.26" <<'PY' || exit 1
import sys
lines = open(sys.argv[1], errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
want = {
    "-8- ----------- version number report ------------": 3,
    "-8- relativistic quantum molecular dynamics": 1,
    "-8- i n i t  initializes the particles coordinates": 1,
    "-8- c o m p r s --- remove absorbed particles": 1,
    " -8- collision of a,z=(  12   6) on a,z=(  12   6); total=  24": 101,
    " -8- reset completed": 101,
    " -8- input complete": 101,
    " -8- switches :": 101,
}
for s, n in want.items():
    if count(s) != n:
        sys.exit(f"{count(s)} lines with {s!r} on unit 26, expected {n}")
PY
python3 - "$work/fort.27" <<'PY' || exit 1
import sys
lines = [l.split() for l in open(sys.argv[1], errors="replace").read().split("\n")
         if "===> after endev()" in l]
got = [tuple(int(w) for w in l[2:5]) for l in lines]
want = [(0, 0, i) for i in range(1, 102)]
if got != want:
    sys.exit(f"unit 27 after-endev lines {got[:3]}... ({len(got)}), expected {want[:3]}... (101)")
PY
