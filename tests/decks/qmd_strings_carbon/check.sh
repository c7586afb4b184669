#!/usr/bin/env bash
# Carbon ions of 4 GeV per nucleon on a 2 cm carbon target through the QMD generator: its
# collisions make strings, which decay at their decay times through the string package.  The
# string decay's version report appears once on the generator's unit 21 and the string
# package's banner once on its unit 15; no event fails the generator's conservation check of
# particle number, baryon number, charge, energy and momentum; the pion and kaon yields are
# written; and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import qmd_listing as q
lines = q.unit_lines(work)
at = [i for i, l in enumerate(lines) if "module: s t r i n g" in l]
if len(at) != 1:
    sys.exit(f"{len(at)} string-decay version reports on unit 21, expected 1")
if "version  devo 2.4 -- 30-jan-98" not in lines[at[0] + 1]:
    sys.exit(f"the string-decay version line reads {lines[at[0] + 1]!r}")
for s in ("conservation for final particles", "integer charge sum for final particles"):
    if q.count(lines, s):
        sys.exit(f"an event failed the conservation check: {s!r} on unit 21")
banner = open(f"{work}/fort.15", errors="replace").read().lower()
if banner.count("kelset version 6.2") != 1:
    sys.exit(f"{banner.count('kelset version 6.2')} string-package banners on unit 15, expected 1")
fault = q.named_yields(work, ((34, "PiPlus"), (35, "PiMinus"), (36, "KPlus"), (37, "KMinus")))
if fault:
    sys.exit(fault)
PY
exec "$here/rerun_same.sh" "$@"
