#!/usr/bin/env bash
# The 2 m concrete wall with point-wise data against a continuous-energy calculation on the same
# evaluations (reference.csv, copied with its source named): H*(10) behind the wall and in each
# 10 cm layer within 5 % (or four combined standard errors, where these are larger).
#
# The deck's own short run must take point-wise data for the concrete; then eight cycles of
# 50000 histories (the deck with that START) give the figures, their errors from the spread of
# the cycles (wall_dose.py: the fluence of each group folded with the ICRP 74 coefficient
# averaged over the group in lethargy).  Measured: H*(10) behind 1.001 +- 0.025 of the
# reference, every layer within 1.1 %.  While copies of point-wise neutrons split at the layers'
# importance boundaries flew their first flight with the group totals, H*(10) fell with depth to
# 0.93 of the reference behind the wall (5-10 MeV 0.91), the deepest layers outside the window.
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
grep -q " \*\*\* START: CONCRETE: medium OXYGEN takes point-wise data" "$work/stdout.txt" ||
  { echo "the concrete's oxygen is not point-wise"; exit 1; }
mkdir "$work/cycles"
sed -e 's/^START .*/START        50000.0/' "$folder/deck.inp" > "$work/cycles/wall.inp"
(cd "$work/cycles" && /usr/bin/python3 "$root/tools/voran-cycles" wall.inp -n 8 -j 4 --voran "$exe" > cycles.log 2>&1) ||
  { echo "the cycles failed:"; tail -5 "$work/cycles/cycles.log"; exit 1; }
/usr/bin/python3 "$here/wall_dose.py" "$work/cycles/wall-cycles" "$here/reference.csv" --tolerance 0.05
