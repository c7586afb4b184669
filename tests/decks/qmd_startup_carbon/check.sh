#!/usr/bin/env bash
# The QMD generator on its own output unit (26; unit 16 is the geometry reader's scratch unit)
# and its extra unit 27: the version reports of the generator, of its initial state and of the
# table compression once each; per attempt the table reset, the switch listing and, on unit
# 27, the driver's line after the end of event with the attempt's collision counts and its
# running number 1, 2, ...; an attempt with a collision that was not Pauli-blocked is
# accepted, the others are repeated; an attempt abandoned through the error exit is reset too.
set -u
work=$1
python3 - "$work/fort.26" "$work/fort.27" <<'PY' || exit 1
import sys
lines = open(sys.argv[1], errors="replace").read().split("\n")
ends = [l.split() for l in open(sys.argv[2], errors="replace").read().split("\n")
        if "===> after endev()" in l]
got = [tuple(int(w) for w in l[3:6]) for l in ends]
n = len(got)
if n < 100 or [g[2] for g in got] != list(range(1, n + 1)):
    sys.exit(f"unit 27: {n} after-endev lines, attempts {[g[2] for g in got][:5]}...")
if any(g[0] < g[1] for g in got):
    sys.exit("unit 27: more Pauli-blocked collisions than collisions")
accepted = sum(g[0] > g[1] for g in got)
if accepted < 100:
    sys.exit(f"unit 27: {accepted} accepted attempts for 100 primaries")
def count(s):
    return sum(s in l for l in lines)
# An attempt the generator abandons through its error exit (resampling) is reset and listed
# too, but never reaches the end of event.
resampled = count("-8- errex is called with error message")
n += resampled
want = {
    "-8- relativistic quantum molecular dynamics": 1,
    "-8- i n i t  initializes the particles coordinates": 1,
    "-8- c o m p r s --- remove absorbed particles": 1,
    " -8- reset completed": n,
    " -8- input complete": n,
    " -8- switches :": n,
}
for s, k in want.items():
    if count(s) != k:
        sys.exit(f"{count(s)} lines with {s!r} on unit 26, expected {k}")
PY
