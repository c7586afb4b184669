#!/usr/bin/env bash
# Calcium ions of 4 GeV per nucleon on a 2 cm calcium target through the QMD generator with its
# default colour ropes: string runs reach the rope module, whose version report appears once on
# unit 21; no rope module abort and no event fails the conservation check; a second run from
# the same seeds repeats the first.  A third run reads a "devo.file" (DEVO WHAT(4) = 1) that
# switches ropes off: the rope option is not reported, no rope is broken and the run ends well.
set -u
work=$1; exe=$2; deck=$3; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import qmd_listing as q
lines = q.unit_lines(work)
fault = q.once(lines, ("module: t u b e",))
if fault:
    sys.exit(fault)
at = [i for i, l in enumerate(lines) if "module: t u b e" in l][0]
if "version  devo 2.4 -- 30-jan-98" not in lines[at + 1]:
    sys.exit(f"the rope module's version line reads {lines[at + 1]!r}")
if not q.count(lines, "option: string fusion to ropes"):
    sys.exit("the rope option is not reported on unit 21")
for s in ("conservation for final particles", "integer charge sum for final particles",
          "tube:", "strist:", "iroin>mxs in strist", "const. quark cannot be identified"):
    if q.count(lines, s):
        sys.exit(f"{s!r} on unit 21")
PY
mkdir "$work/noropes" && cd "$work/noropes" || exit 1
printf ' &input\n switch(13)=F\n /\n' > devo.file
awk '/^DEVO/ { printf "DEVO      %10s%10s%10s%10s%10s\n", "", "", "", "1.0", "21.0"; next } { print }' \
  "$deck/deck.inp" > deck.inp
"$exe" < deck.inp > stdout.txt 2>&1 || { echo "the run without ropes failed"; exit 1; }
grep -q "strist run successfully finished" fort.21 && { echo "ropes broken with switch(13) = F"; exit 1; }
grep -q "option: string fusion to ropes" fort.21 && { echo "ropes still on with switch(13) = F"; exit 1; }
exec "$here/rerun_same.sh" "$work" "$exe" "$deck"
