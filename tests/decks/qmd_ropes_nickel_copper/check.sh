#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345; in the QMD event a rope of strings from different collisions
# is broken ("-8- strist run successfully finished" on unit 21) after the rope module's version
# report; the event passes the generator's conservation check of particle number, baryon
# number, charge, energy and momentum, and the generator's failure exit is not called.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
python3 - "$PWD" "$decks" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[2])
import qmd_listing as q
lines = q.unit_lines(sys.argv[1])
fault = q.once(lines, ("module: t u b e",)) or q.failed(lines)
if fault:
    sys.exit(fault)
if not q.count(lines, "-8- strist run successfully finished"):
    sys.exit("no rope was broken in the seeded event")
for s in ("conservation for final particles", "integer charge sum for final particles"):
    if q.count(lines, s):
        sys.exit(f"the event failed the conservation check: {s!r} on unit 21")
PY
